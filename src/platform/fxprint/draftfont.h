// The character patterns of the virtual printer.
#pragma once

#include <array>
#include <cstdint>

namespace plat::fxprint {

inline constexpr int kPins = 9;
inline constexpr int kGlyphColumns = 11;

// A character as the head prints it: its dot columns, leftmost first, bit p
// the dot of pin p (0 the top pin).
struct Glyph {
  std::array<std::uint16_t, kGlyphColumns> columns{};
  bool defined = false;  // false: the printer has no such character and prints a blank
};

// The printer's built-in draft set, indexed by character code (0x20 to 0x7E
// defined).
const std::array<Glyph, 128>& draftFont();

}  // namespace plat::fxprint
