// BIT: small unsigned numbers packed into corpus bytes.
//
// The one-byte readers look at the byte at `b`. The two-byte readers read
// b0 = b[0] and b1 = b[1] when `reverse` is nonzero (the corpus files'
// order, first byte high); when it is zero the two bytes swap roles. Bit 7
// of the bytes read by BitVal5, BitVal7, BitVal13, BitVal14 and BitVal15 is
// a field marker and is ignored.
#pragma once

#include <cstdint>

// Bits 1..0 of b0.
std::uint16_t BitVal2(const std::uint8_t* b);
// Bits 6..2 of b0, shifted down: 0..31.
std::uint16_t BitVal5(const std::uint8_t* b);
// Bits 6..0 of b0.
std::uint16_t BitVal7(const std::uint8_t* b);
// Bits 6..2 of b0 as bits 12..8, b1 as bits 7..0: 0..8191.
std::uint16_t BitVal13(const std::uint8_t* b, int reverse);
// Bits 6..0 of b0 as bits 13..7, bits 6..0 of b1 as bits 6..0: 0..16383.
std::uint16_t BitVal14(const std::uint8_t* b, int reverse);
// Bits 6..0 of b0 as bits 14..8, b1 as bits 7..0: 0..32767.
std::uint16_t BitVal15(const std::uint8_t* b, int reverse);
// b0 high, b1 low.
std::uint16_t BitVal16(const std::uint8_t* b, int reverse);
// The 7-bit groups of the N bytes at b joined, the first most significant;
// bits that would land above bit 31 are lost. N = 0 gives 0.
std::uint32_t BitVal7xN(const std::uint8_t* b, std::uint16_t N);
