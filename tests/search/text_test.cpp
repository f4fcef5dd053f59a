// Cutting a text block into lines.
#include "search/text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Block = std::vector<std::uint8_t>;

// A block of lines given as (ID bytes, text), then the end-of-block byte
// and NUL padding.
Block MakeBlock(const std::vector<std::pair<Block, std::string>>& lines) {
  Block block;
  for (const auto& [ids, text] : lines) {
    block.insert(block.end(), ids.begin(), ids.end());
    block.insert(block.end(), text.begin(), text.end());
  }
  block.push_back(0xFE);
  block.resize(kTextBlockSize, 0);
  return block;
}

std::string Text(const std::uint8_t* start) {
  return std::string(reinterpret_cast<const char*>(start),
                     reinterpret_cast<const char*>(TextLineEnd(start)));
}

TEST(IndexBlock, CutsLinesAtTheirIdBytesAndCountsTheEndOfBlockLine) {
  const Block block = MakeBlock({{{0xE7, 0x80, 0xE1, 0x81, 0x81}, "KAI\\ LO/GOS"},
                                 {{0x80}, "E)N A)RXH=|"},
                                 {{0x80, 0x9A}, ""},
                                 {{0x80}, "O("}});
  std::array<const std::uint8_t*, 10> text{};
  std::array<const std::uint8_t*, 10> cit{};
  ASSERT_EQ(IndexBlock(block.data(), text.data(), cit.data(), 10), 4);
  EXPECT_EQ(cit[0], block.data());
  EXPECT_EQ(text[0], block.data() + 5);
  EXPECT_EQ(Text(text[0]), "KAI\\ LO/GOS");
  EXPECT_EQ(Text(text[1]), "E)N A)RXH=|");
  // A run of ID bytes with no text runs on into the next line's ID bytes:
  // both make one line.
  EXPECT_EQ(cit[2], text[1] + 11);
  EXPECT_EQ(Text(text[2]), "O(");
  EXPECT_EQ(*cit[3], 0xFE);
  EXPECT_EQ(Text(text[3]), "") << "the end-of-block line ends at the padding";
  EXPECT_EQ(text[3], cit[3] + 1);
  EXPECT_EQ(text[4], nullptr);
}

TEST(IndexBlock, WritesNoMoreLinesThanItsTablesHold) {
  std::vector<std::pair<Block, std::string>> lines(30, {{0x80}, "A"});
  const Block block = MakeBlock(lines);
  std::array<const std::uint8_t*, 12> text{};
  std::array<const std::uint8_t*, 12> cit{};
  EXPECT_EQ(IndexBlock(block.data(), text.data(), cit.data(), 10), 31);
  EXPECT_NE(text[9], nullptr);
  EXPECT_EQ(text[10], nullptr);
  EXPECT_EQ(cit[10], nullptr);
}

TEST(IndexBlock, ABlockWithoutPaddingEndsAtItsLastByte) {
  Block block(kTextBlockSize + 16, 'A');
  block[0] = 0x80;
  block[kTextBlockSize - 1] = 0x80;  // an ID run cut by the block's end
  block[kTextBlockSize] = 'B';
  std::array<const std::uint8_t*, 4> text{};
  std::array<const std::uint8_t*, 4> cit{};
  EXPECT_EQ(IndexBlock(block.data(), text.data(), cit.data(), 4), 2);
  EXPECT_EQ(text[1], block.data() + kTextBlockSize);
}

TEST(IndexBlock, AnEmptyBlockHasNoLines) {
  const Block block(kTextBlockSize, 0);
  std::array<const std::uint8_t*, 1> text{};
  std::array<const std::uint8_t*, 1> cit{};
  EXPECT_EQ(IndexBlock(block.data(), text.data(), cit.data(), 1), 0);
}

}  // namespace
