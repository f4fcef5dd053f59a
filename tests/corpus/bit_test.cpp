// The bit readers over packed corpus bytes.
#include "corpus/bit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct TwoByteCase {
  std::uint16_t (*reader)(const std::uint8_t*, int);
  const char* name;
  std::uint8_t b0, b1;
  int reverse;
  std::uint16_t expected;
};

TEST(BitReaders, TwoByteReaders) {
  const TwoByteCase cases[] = {
      {BitVal15, "BitVal15", 0x81, 0x02, 1, 258},
      {BitVal14, "BitVal14", 0x81, 0x02, 1, 130},
      {BitVal13, "BitVal13", 0xFF, 0x01, 1, 0x1F01},
      {BitVal13, "BitVal13", 0x83, 0xFF, 1, 0x00FF},  // bits 1..0 of b0 are not part of it
      {BitVal14, "BitVal14", 0xFF, 0xFF, 1, 16383},
      {BitVal15, "BitVal15", 0xFF, 0xFF, 1, 32767},
      {BitVal16, "BitVal16", 0x12, 0x34, 1, 0x1234},
      {BitVal16, "BitVal16", 0x12, 0x34, 0, 0x3412},
      {BitVal15, "BitVal15", 0x02, 0x81, 0, 258},
      {BitVal14, "BitVal14", 0x02, 0x81, 0, 130},
      {BitVal13, "BitVal13", 0x01, 0xFF, 0, 0x1F01},
  };
  for (const auto& c : cases) {
    const std::uint8_t bytes[] = {c.b0, c.b1};
    EXPECT_EQ(c.reader(bytes, c.reverse), c.expected)
        << c.name << " " << int{c.b0} << " " << int{c.b1} << " reverse " << c.reverse;
  }
}

TEST(BitReaders, OneByteReaders) {
  const std::uint8_t ff = 0xFF;
  EXPECT_EQ(BitVal5(&ff), 31);
  EXPECT_EQ(BitVal2(&ff), 3);
  EXPECT_EQ(BitVal7(&ff), 127);
  const std::uint8_t b = 0xA6;  // 1 01001 10
  EXPECT_EQ(BitVal5(&b), 9);
  EXPECT_EQ(BitVal2(&b), 2);
  EXPECT_EQ(BitVal7(&b), 0x26);
}

TEST(BitReaders, SevenBitGroups) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {{0x81, 0x80, 0x85}, 16389},
      {{}, 0},
      {{0x85}, 5},
      {{0x7F, 0x7F}, 16383},                          // bit 7 plays no part
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFU},  // 35 bits: the top three are lost
      {{0x81, 0x80, 0x80, 0x80, 0x80}, 1U << 28},     // the first group starts at bit 28
      {{0x85, 0x80, 0x80, 0x80, 0x80, 0x80}, 0U},     // a group past bit 31 is lost whole
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(BitVal7xN(c.bytes.data(), static_cast<std::uint16_t>(c.bytes.size())), c.expected)
        << "case " << i;
  }
}

}  // namespace
