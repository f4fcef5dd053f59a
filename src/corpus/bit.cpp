// BIT: the bit readers.
#include "corpus/bit.h"

namespace {

struct Pair {
  unsigned b0;
  unsigned b1;
};

Pair Bytes(const std::uint8_t* b, int reverse) {
  if (reverse != 0) {
    return {b[0], b[1]};
  }
  return {b[1], b[0]};
}

}  // namespace

std::uint16_t BitVal2(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] & 0x03); }

std::uint16_t BitVal5(const std::uint8_t* b) {
  return static_cast<std::uint16_t>((b[0] & 0x7C) >> 2);
}

std::uint16_t BitVal7(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] & 0x7F); }

std::uint16_t BitVal13(const std::uint8_t* b, int reverse) {
  const Pair p = Bytes(b, reverse);
  return static_cast<std::uint16_t>(((p.b0 & 0x7C) << 6) | p.b1);
}

std::uint16_t BitVal14(const std::uint8_t* b, int reverse) {
  const Pair p = Bytes(b, reverse);
  return static_cast<std::uint16_t>(((p.b0 & 0x7F) << 7) | (p.b1 & 0x7F));
}

std::uint16_t BitVal15(const std::uint8_t* b, int reverse) {
  const Pair p = Bytes(b, reverse);
  return static_cast<std::uint16_t>(((p.b0 & 0x7F) << 8) | p.b1);
}

std::uint16_t BitVal16(const std::uint8_t* b, int reverse) {
  const Pair p = Bytes(b, reverse);
  return static_cast<std::uint16_t>((p.b0 << 8) | p.b1);
}

std::uint32_t BitVal7xN(const std::uint8_t* b, std::uint16_t N) {
  std::uint32_t value = 0;
  for (unsigned i = 0; i < N; ++i) {
    // Distance from the last byte, in bits; groups entirely above bit 31
    // are lost, and a group straddling bit 31 keeps its low bits.
    const unsigned shift = 7U * (N - 1U - i);
    if (shift < 32U) {
      value |= static_cast<std::uint32_t>(b[i] & 0x7F) << shift;
    }
  }
  return value;
}
