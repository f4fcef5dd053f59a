// The word-list blocks a pattern selects through the index.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "corpus/init.h"
#include "corpus/inxfile.h"
#include "corpus/wlist.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "support/scoped_swap.h"

namespace {

// An index in which the groups of A and B start in these blocks:
//   A alone 1, AA 2, AB 3 (AG in the same block), AK 5, AW 6, BA 8;
// everything after BA starts in block 8 as well.
class BlockExtentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.fill(0);
    table_[27] = 1;  // A
    table_[29] = 1;  // AA
    table_[30] = 1;  // AB
    table_[39] = 2;  // AK
    table_[53] = 1;  // AW
    table_[56] = 2;  // BA
    plat::headless::reset();
    plat::gfx::open();
  }

  struct Extent {
    std::uint16_t answer;
    std::uint16_t first;
    std::uint16_t last;
  };
  static Extent Of(const char* pattern) {
    WORDTEXT text{};
    std::strcpy(text.text.data(), pattern);
    MassageWord(text.text.data(), text.m_text.data());
    WORD word{};
    word.word_text = &text;
    const std::uint16_t answer = BlockExtent(&word);
    return {answer, word.word_loc.start_wlblock, word.word_loc.end_wlblock};
  }

  std::array<std::uint8_t, kLinxSize> table_{};
  testsupport::ScopedSwap<std::uint8_t*> linx_{LINXbuf, table_.data()};
  // No word list is open here, whatever an earlier test left: the last block
  // then is the last a full list has.
  testsupport::ScopedSwap<std::unique_ptr<plat::dos::File>> wlist_{TLGwlist, nullptr};
};

TEST_F(BlockExtentTest, SumsIncludeTheirLastEntry) {
  EXPECT_EQ(SumBytes(26), 0);
  EXPECT_EQ(SumBytes(27), 1);
  EXPECT_EQ(SumBytes(30), 3);
  EXPECT_EQ(SumBytes(700), 8);
  EXPECT_EQ(SumBytes(701), 8);  // past the index: nothing more
  EXPECT_EQ(SumBytes(65535), 8);
}

TEST_F(BlockExtentTest, TwoLetterPatternsRunToTheNextGroupThatStartsABlock) {
  struct Case {
    const char* pattern;
    std::uint16_t first, last;
  };
  const Case cases[] = {
      {"AB", 3, 5},
      {"ab", 3, 5},
      {"AB.#", 3, 5},
      {"A)/B#", 3, 5},
      {"AG", 3, 5},
      {"AK", 5, 6},
      {"AA", 2, 3},
      {"A)", 1, 2},  // A followed only by diacritics: the group of A alone
      {"A)/", 1, 2},
      {"BA", 8, kLastWordListBlock},  // no group after it starts a block
      {"WW", 8, kLastWordListBlock},  // value 701, past the index: the blocks of W
  };
  for (const Case& c : cases) {
    const Extent e = Of(c.pattern);
    EXPECT_EQ(e.answer, 1) << c.pattern;
    EXPECT_EQ(e.first, c.first) << c.pattern;
    EXPECT_EQ(e.last, c.last) << c.pattern;
  }
}

TEST_F(BlockExtentTest, OneLetterPatternsCoverEveryGroupOfTheirLetter) {
  // From the group of the letter alone (its words such as A or A') to
  // where the first group after the letter's last pair begins.
  struct Case {
    const char* pattern;
    std::uint16_t first, last;
  };
  const Case cases[] = {
      {"A", 1, 8},
      {"a", 1, 8},
      {"A#", 1, 8},
      {"A.#", 1, 8},
      {"A)#", 1, 8},
      {"A.", 1, 8},
      {"B", 6, kLastWordListBlock},
      {"W", 8, kLastWordListBlock},
      {"'", 0, 1},
  };
  for (const Case& c : cases) {
    const Extent e = Of(c.pattern);
    EXPECT_EQ(e.answer, 1) << c.pattern;
    EXPECT_EQ(e.first, c.first) << c.pattern;
    EXPECT_EQ(e.last, c.last) << c.pattern;
  }
}

TEST_F(BlockExtentTest, PatternsThatCannotSelectBlocksSelectNone) {
  for (const char* pattern : {"*A", ")A", "/A", "1", " A", "[AB]C", ""}) {
    EXPECT_EQ(Of(pattern).answer, 0) << pattern;
  }
  EXPECT_EQ(plat::headless::pendingItems(), 0U);
}

TEST_F(BlockExtentTest, WildcardStartAsksForTheWholeList) {
  struct Case {
    const char* pattern;
    std::uint16_t key;
    std::uint16_t answer;
  };
  const Case cases[] = {
      {".OGOS", 0x1579, 1},  // y
      {"#OGOS", 0x1559, 1},  // Y
      {".OGOS", 0x316E, 0},  // n
      {".OGOS", 0x011B, 0},  // Escape
      {".OGOS", 0x1C0D, 0},  // Enter
  };
  for (const Case& c : cases) {
    plat::headless::pushKey(c.key);
    const Extent e = Of(c.pattern);
    EXPECT_EQ(e.answer, c.answer) << c.pattern << " key " << c.key;
    if (c.answer == 1) {
      EXPECT_EQ(e.first, 0);
      EXPECT_EQ(e.last, kLastWordListBlock);
    }
  }
}

}  // namespace
