// The author/work list: decoding the index, the three ways of making the
// list, and its cursors.
#include "corpus/awlst.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "base/tlgmem.h"
#include "corpus/init.h"
#include "corpus/wcnts.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;  // author, work

std::array<std::uint8_t, 3> Encode(int author, int work) {
  return {static_cast<std::uint8_t>(author >> 6),
          static_cast<std::uint8_t>(((author & 0x3F) << 2) | (work >> 8)),
          static_cast<std::uint8_t>(work & 0xFF)};
}

// An author/work index whose first entries are `pairs`; the remaining slots
// are unused (author 0), as in a corpus smaller than the disc.
void LoadIndex(const Pairs& pairs) {
  if (AWLSTbuf != nullptr) {
    TLGfree(AWLSTbuf);
  }
  AWLSTbuf = static_cast<std::uint8_t*>(TLGmalloc(kAwlstSize));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto entry = Encode(pairs[i].first, pairs[i].second);
    std::copy(entry.begin(), entry.end(), AWLSTbuf + 3 * i);
  }
}

Pairs ListPairs() {
  Pairs got;
  for (std::uint16_t i = 0; i < AWSize(); ++i) {
    got.emplace_back(AWAuthor(i), AWWork(i));
  }
  return got;
}

std::uint16_t* SerialList(std::initializer_list<std::pair<std::size_t, std::uint16_t>> counters) {
  auto* list = static_cast<std::uint16_t*>(TLGmalloc(kSerialCount * sizeof(std::uint16_t)));
  for (const auto& [index, value] : counters) {
    list[index] = value;
  }
  return list;
}

class AuthorWorkListTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeAWList(); }
};

TEST(AWEntry, DecodesAuthorAndWork) {
  const std::uint8_t first[] = {0x00, 0x04, 0x01};
  const std::uint8_t second[] = {0x02, 0x0B, 0xFF};
  const std::uint8_t highest[] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(GetAuthNum(first), 1);
  EXPECT_EQ(GetWorkNum(first), 1);
  const AWnums e = DecodeAWEntry(second);
  EXPECT_EQ(e.AuthorNumber, 130);
  EXPECT_EQ(e.WorkNumber, 1023);
  EXPECT_EQ(e.count, 0);
  EXPECT_EQ(GetAuthNum(highest), 16383);
  EXPECT_EQ(GetWorkNum(highest), 1023);
}

TEST_F(AuthorWorkListTest, FromASerialListKeepsTheNonzeroCounters) {
  Pairs full(kSerialCount, {3, 1});
  full.back() = {9, 2};
  LoadIndex(full);
  EXPECT_EQ(CreateAWList(SerialList({{0, 4}, {kSerialCount - 1, 3}})), 2);
  EXPECT_EQ(ListPairs(), (Pairs{{3, 1}, {9, 2}}));
  EXPECT_EQ(MatchTotal(), 7u);
  EXPECT_EQ(AWCount(0), 4);
  EXPECT_EQ(AWCount(1), 3);
  EXPECT_EQ(AWCount(2), 0);  // past the list

  EXPECT_EQ(CreateAWList(SerialList({})), 0);  // the list is freed either way
  EXPECT_EQ(AWSize(), 0);
  EXPECT_EQ(MatchTotal(), 0u);
}

TEST_F(AuthorWorkListTest, UnusedSlotsAreInNoList) {
  LoadIndex({{1, 1}, {0, 0}, {2, 5}});
  EXPECT_EQ(CreateAWList(SerialList({{1, 6}, {2, 1}, {4000, 9}})), 1);
  EXPECT_EQ(ListPairs(), (Pairs{{2, 5}}));
  EXPECT_EQ(MatchTotal(), 1u);

  EXPECT_EQ(CreateFullAWList(), 1);
  EXPECT_EQ(ListPairs(), (Pairs{{1, 1}, {2, 5}}));

  const int asked[] = {0, 2};
  EXPECT_EQ(CreateAWListFromAuth(asked, 2), 1);
  EXPECT_EQ(ListPairs(), (Pairs{{2, 5}}));
}

TEST_F(AuthorWorkListTest, FullListOfADiscThatUsesEverySlot) {
  Pairs full;
  for (std::size_t i = 0; i < kSerialCount; ++i) {
    full.emplace_back(1 + static_cast<int>(i / 10), 1 + static_cast<int>(i % 10));
  }
  LoadIndex(full);
  EXPECT_EQ(CreateFullAWList(), 1);
  EXPECT_EQ(ListPairs(), full);
}

TEST_F(AuthorWorkListTest, FromAuthorsInTheOrderAsked) {
  LoadIndex({{2, 1}, {2, 3}, {7, 1}, {7, 2}, {5, 1}, {7, 4}});
  const int asked[] = {7, 2};
  EXPECT_EQ(CreateAWListFromAuth(asked, 2), 5);
  EXPECT_EQ(ListPairs(), (Pairs{{7, 1}, {7, 2}, {7, 4}, {2, 1}, {2, 3}}));
  EXPECT_EQ(CurrentAWIndex(), 0);
  EXPECT_EQ(AuthorAWIndex(), 0);

  const int nobody[] = {8};
  EXPECT_EQ(CreateAWListFromAuth(nobody, 1), 0);
  EXPECT_EQ(AWSize(), 0);
}

// The list with authors 1, 1, 1, 5, 5, 9 (works 1, 2, 3, 1, 4, 2).
class CursorTest : public AuthorWorkListTest {
 protected:
  void SetUp() override {
    LoadIndex({{1, 1}, {1, 2}, {1, 3}, {5, 1}, {5, 4}, {9, 2}});
    const int asked[] = {1, 5, 9};
    ASSERT_EQ(CreateAWListFromAuth(asked, 3), 6);
  }
  void ExpectCursors(int author_index, int current_index) {
    EXPECT_EQ(AuthorAWIndex(), author_index);
    EXPECT_EQ(CurrentAWIndex(), current_index);
  }
};

TEST_F(CursorTest, SetAuthorIndexGoesToTheStartOfARun) {
  SetAuthorIndex(1);
  ExpectCursors(3, 3);
  SetAuthorIndex(2);
  ExpectCursors(5, 5);
  SetAuthorIndex(0);
  ExpectCursors(0, 0);
  SetAuthorIndex(1);
  SetAuthorIndex(3);  // past the last run: nothing changes
  ExpectCursors(3, 3);
  SetAuthorIndex(-1);
  ExpectCursors(3, 3);
}

TEST_F(CursorTest, SetWorkIndexStaysWithinTheCurrentAuthor) {
  SetAuthorIndex(1);
  SetWorkIndex(4);
  ExpectCursors(3, 4);
  SetWorkIndex(2);  // author 5 has no work 2 (author 9 does): nothing changes
  ExpectCursors(3, 4);
  SetAuthorIndex(0);
  SetWorkIndex(3);
  ExpectCursors(0, 2);
}

TEST_F(CursorTest, SetAWIndexFollowsTheAuthor) {
  ASSERT_EQ(SetAWIndex(2), 1);
  ExpectCursors(0, 2);
  EXPECT_EQ(SetAWIndex(3), 1);  // into the next author's run
  ExpectCursors(3, 3);
  EXPECT_EQ(SetAWIndex(4), 1);
  ExpectCursors(3, 4);
  EXPECT_EQ(SetAWIndex(6), 0);
  EXPECT_EQ(SetAWIndex(-1), 0);
  ExpectCursors(3, 4);
}

TEST_F(CursorTest, CursorsOfALongerListAreSafeOnAShorterOne) {
  SetAuthorIndex(2);                                         // index 5
  EXPECT_EQ(CreateAWList(SerialList({{0, 1}, {3, 1}})), 2);  // cursors kept
  ExpectCursors(5, 5);
  EXPECT_EQ(SetAWIndex(1), 1);
  ExpectCursors(1, 1);
  EXPECT_EQ(AWAuthor(7), 0);  // past the list
  EXPECT_EQ(AWWork(7), 0);
  FreeAWList();
  EXPECT_EQ(AWSize(), 0);
  SetAuthorIndex(0);
  SetWorkIndex(1);
  EXPECT_EQ(SetAWIndex(0), 0);
}

}  // namespace
