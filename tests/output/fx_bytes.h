// The bytes the Epson FX driver sends that the output tests expect again and
// again: its set switches, line and form ends, and the download of the Greek
// set from a font file.
#pragma once

#include <string>

#include "output/epson_fx.h"

namespace outputtest {

inline const std::string kLatin("\x1b%\0\0", 4);
inline const std::string kLineFeed("\r\n\0", 3);
inline const std::string kFormFeed("\x0c\0", 2);
inline const std::string kInit("\x1b@\x1bl\x05\0", 6);
inline const std::string kFlush("\x1b\x66\x01\0", 4);

// What selecting the Greek set sends for the font `font` (kFxFontBytes
// bytes, or fewer: the rest counts as zero): each record defined by its
// code twice and its attribute and columns, then the switch to the set.
inline std::string GreekFor(std::string font) {
  font.resize(kFxFontBytes, '\0');
  std::string bytes;
  for (int r = 0; r < kFxRecords; ++r) {
    const std::string record =
        font.substr(static_cast<std::size_t>(r * kFxRecordSize), kFxRecordSize);
    bytes += std::string("\x1b&\0", 3) + record[0] + record[0] + record.substr(1);
  }
  return bytes + std::string("\x1b%\x01\0", 4);
}

}  // namespace outputtest
