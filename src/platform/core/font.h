// The 8 by 8 font of the text output: printable ASCII 32 to 126.
#pragma once

#include <array>
#include <cstdint>

namespace plat::detail {

// Eight rows, top first; bit 7 of a row is the leftmost pixel. Characters
// outside 32..126 have an empty glyph.
const std::array<std::uint8_t, 8>& glyph(unsigned char c);

}  // namespace plat::detail
