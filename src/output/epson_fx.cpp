// EPSON_FX: the driver for the Epson FX dot-matrix printer.
#include "output/epson_fx.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "base/tlgmem.h"
#include "output/print.h"
#include "platform/dosfile.h"
#include "platform/printer.h"

std::uint8_t* FX_font_buf = nullptr;

namespace {

constexpr std::uint8_t kEsc = 0x1B;

void Send(std::initializer_list<std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) {
    FX_PrintChar(b);
  }
}

// The printer bytes of one letter record, at most kLetterBytesMax.
constexpr int kLetterBytesMax = 1 + 3 * 8;

int LetterBytes(const BETALETTER& letter, char* out) {
  int n = 0;
  out[n++] = static_cast<char>(letter.charcode);
  if (letter.dc_num == kPlainCharacter) {
    return n;
  }
  const int codes = letter.dc_num < letter.dc_codes.size()
                        ? letter.dc_num
                        : static_cast<int>(letter.dc_codes.size());
  for (int i = 0; i < codes; ++i) {
    const char code = letter.dc_codes[static_cast<std::size_t>(i)];
    if (code == '|') {
      // Subscript and condensed on, the bar, condensed and subscript off.
      for (const char b : {'\x1B', 'S', '\x01', '\x0F', '|', '\x12', '\x1B', 'T'}) {
        out[n++] = b;
      }
    } else {
      out[n++] = '\x08';
      out[n++] = code;
    }
  }
  return n;
}

}  // namespace

std::int16_t FX_PrintChar(std::uint8_t c) {
  plat::printer::write(c);
  return 0;
}

std::int16_t FX_Setup() {
  if (FX_font_buf != nullptr) {
    TLGfree(FX_font_buf);
  }
  FX_font_buf = static_cast<std::uint8_t*>(TLGmalloc(kFxFontBufSize));
  const std::unique_ptr<plat::dos::File> file =
      plat::dos::File::open(kFxFontFile, plat::dos::Mode::ReadBinary);
  if (file != nullptr) {
    file->read(FX_font_buf, kFxFontBytes);
  }
  return 0;
}

std::int16_t FX_PrintStr(const char* str, int len) {
  for (int i = 0; i < len; ++i) {
    const char c = str[i];
    if (c == '&') {
      FX_SelectFont(latin);
    } else if (c == '$') {
      FX_SelectFont(greek);
    } else {
      FX_PrintChar(static_cast<std::uint8_t>(c));
    }
  }
  return 0;
}

std::int16_t FX_InitPrinter() {
  Send({kEsc, '@'});
  Send({kEsc, 'l', 0x05, 0x00});
  return 0;
}

std::int16_t FX_HomePrinter() {
  Send({0x0D, 0x0A});
  return 0;
}

std::int16_t FX_SelectFont(int font) {
  if (font == latin) {
    Send({kEsc, '%', 0x00, 0x00});
    return 0;
  }
  if (font != greek) {
    return -1;
  }
  for (int r = 0; r < kFxRecords; ++r) {
    // Without a font read the records are all zero, and so print blank.
    static const std::uint8_t kNoFont[kFxRecordSize] = {};
    const std::uint8_t* record = FX_font_buf != nullptr
                                     ? FX_font_buf + static_cast<std::ptrdiff_t>(r) * kFxRecordSize
                                     : kNoFont;
    Send({kEsc, '&', 0x00, record[0], record[0]});
    for (int i = 1; i < kFxRecordSize; ++i) {
      FX_PrintChar(record[i]);
    }
  }
  Send({kEsc, '%', 0x01, 0x00});
  return 0;
}

std::int16_t FX_FormFeed() {
  Send({0x0C, 0x00});
  return 0;
}

std::int16_t FX_LineFeed() {
  Send({0x0D, 0x0A, 0x00});
  return 0;
}

std::int16_t FX_FlushPrinter() {
  Send({kEsc, 'f', 0x01, 0x00});
  return 0;
}

std::int16_t FX_XlateBetaLine(const BETALETTER* letters, char* out, int count) {
  constexpr int kLineEnd = 3;  // 0A 0D and the NUL
  int n = 0;
  for (int i = 0; i < count; ++i) {
    char bytes[kLetterBytesMax];
    const int len = LetterBytes(letters[i], bytes);
    if (n + len + kLineEnd > kPrintLineBuffer) {
      break;
    }
    std::memcpy(out + n, bytes, static_cast<std::size_t>(len));
    n += len;
  }
  out[n++] = '\x0A';
  out[n++] = '\x0D';
  out[n] = '\0';
  return static_cast<std::int16_t>(n);
}
