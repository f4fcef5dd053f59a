// Cutting a text block into lines.
#include "search/text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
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

// The cut one byte at a time: ID bytes, then text up to an ID byte or NUL,
// while the position is inside the block and not at a NUL.
int PlainCut(const Block& block, std::vector<const std::uint8_t*>* text,
             std::vector<const std::uint8_t*>* cit) {
  std::size_t p = 0;
  int count = 0;
  while (p < kTextBlockSize && block[p] != 0) {
    cit->push_back(block.data() + p);
    while (p < kTextBlockSize && block[p] >= 0x80) ++p;
    text->push_back(block.data() + p);
    while (p < kTextBlockSize && block[p] != 0 && block[p] < 0x80) ++p;
    ++count;
  }
  return count;
}

// Random blocks: lines of every length (many bytes at a step, and the
// rest), text bytes of every value below 0x80, a NUL inside a line's text,
// a NUL at either edge of 64 bytes of the block with or without an ID byte
// just before it, blocks that begin with text, lines that run to the
// block's very end, and tables shorter than the block's lines.
TEST(IndexBlock, CutsRandomBlocksAsAPlainCutDoes) {
  std::mt19937 rng(6301);
  std::uniform_int_distribution<int> text_byte(1, 0x7F);
  std::uniform_int_distribution<int> id_byte(0x80, 0xFF);
  for (int round = 0; round < 400; ++round) {
    Block block(kTextBlockSize, 'X');  // exactly the block, so that a look past it is caught
    std::size_t at = 0;
    const int max_len = std::uniform_int_distribution<int>(1, 120)(rng);
    const bool text_first = round % 5 == 2;
    while (at < kTextBlockSize) {
      for (int n = std::uniform_int_distribution<int>(1, 5)(rng);
           n > 0 && at < kTextBlockSize && !(text_first && at == 0); --n)
        block[at++] = static_cast<std::uint8_t>(id_byte(rng));
      for (int n = std::uniform_int_distribution<int>(0, max_len)(rng); n > 0 && at < kTextBlockSize; --n)
        block[at++] = static_cast<std::uint8_t>(text_byte(rng));
      if (round % 3 == 0 && std::uniform_int_distribution<int>(0, 200)(rng) == 0) break;
    }
    if (round % 3 == 0 && at < kTextBlockSize) std::fill(block.begin() + static_cast<long>(at), block.begin() + kTextBlockSize, 0);
    if (round % 7 == 1) block[std::uniform_int_distribution<std::size_t>(0, kTextBlockSize - 1)(rng)] = 0;
    if (round % 7 == 4) {
      const std::size_t nul =
          64 * std::uniform_int_distribution<std::size_t>(1, kTextBlockSize / 64 - 1)(rng) -
          round / 7 % 2;
      block[nul] = 0;
      if (round / 14 % 2 == 0) block[nul - 1] = static_cast<std::uint8_t>(id_byte(rng));
    }

    std::vector<const std::uint8_t*> want_text;
    std::vector<const std::uint8_t*> want_cit;
    const int want = PlainCut(block, &want_text, &want_cit);
    const int room = round % 4 == 0 ? want / 2 : want + 1;
    std::vector<const std::uint8_t*> text(static_cast<std::size_t>(room) + 1, nullptr);
    std::vector<const std::uint8_t*> cit(static_cast<std::size_t>(room) + 1, nullptr);
    ASSERT_EQ(IndexBlock(block.data(), text.data(), cit.data(), room), want) << "round " << round;
    for (int k = 0; k < room; ++k) {
      const auto i = static_cast<std::size_t>(k);
      ASSERT_EQ(text[i], k < want ? want_text[i] : nullptr) << "round " << round << " line " << k;
      ASSERT_EQ(cit[i], k < want ? want_cit[i] : nullptr) << "round " << round << " line " << k;
    }
    ASSERT_EQ(text[static_cast<std::size_t>(room)], nullptr);
  }
}

// The plain backward scan: byte by byte from at to the line's or the
// block's start.
const std::uint8_t* PlainLastShift(const Block& block, std::size_t at) {
  for (std::size_t p = at; p > 0 && block[p - 1] < 0x80; --p) {
    if (block[p - 1] == '&' || block[p - 1] == '$') return block.data() + p - 1;
  }
  return nullptr;
}

// Random buffers, from shorter than one step to many steps long, where the
// codes and ID bytes are rare or common, asked from every place: the answer
// is the plain scan's, and no byte before the buffer is read.
TEST(LastScriptShift, FindsTheNearestShiftInTheLineAsAPlainScanDoes) {
  std::mt19937 rng(2417);
  for (int round = 0; round < 300; ++round) {
    Block block(std::uniform_int_distribution<std::size_t>(0, 200)(rng));
    const int rare = std::uniform_int_distribution<int>(2, 120)(rng);
    for (auto& byte : block) {
      const int pick = std::uniform_int_distribution<int>(0, rare)(rng);
      byte = static_cast<std::uint8_t>(pick == 0   ? '&'
                                       : pick == 1 ? '$'
                                       : pick == 2 ? 0x80 + round % 0x80
                                       : pick == 3 ? 0
                                                   : 'A' + pick % 26);
    }
    for (std::size_t at = 0; at <= block.size(); ++at) {
      ASSERT_EQ(LastScriptShift(block.data(), block.data() + at), PlainLastShift(block, at))
          << "round " << round << " at " << at;
    }
  }
}

}  // namespace
