// Word counts: the entry and item forms of the counts file, and the
// serial-number lists made from them.
#include "corpus/wcnts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "base/tlgmem.h"
#include "corpus/init.h"
#include "corpus/snlist.h"
#include "corpus/wcnts_fixture.h"

namespace {

// A counts entry with its length field in the short or the long form.
Bytes Entry(const Bytes& items) {
  const std::size_t len = items.size();
  Bytes entry = len < 128 ? Bytes{0x00, static_cast<std::uint8_t>(len)}
                          : Bytes{0x00, static_cast<std::uint8_t>(0x80 | (len >> 8)),
                                  static_cast<std::uint8_t>(len & 0xFF)};
  entry.insert(entry.end(), items.begin(), items.end());
  return entry;
}

using Counters = std::map<int, int>;  // serial number -> counter, nonzero only

class WordCountsTest : public CdromTest {
 protected:
  void SetUp() override {
    CdromTest::SetUp();
    if (CINXbuf != nullptr) {
      TLGfree(CINXbuf);
    }
    CINXbuf = static_cast<std::uint32_t*>(TLGmalloc(kCinxCount * sizeof(std::uint32_t)));
  }
  void TearDown() override {
    TLGwcnts.reset();
    CdromTest::TearDown();
  }

  // Writes the counts of word-list blocks 0, 1, ... and their offsets.
  void LoadCounts(const std::vector<Bytes>& blocks) {
    Bytes file;
    for (std::size_t b = 0; b < kCinxCount; ++b) {
      CINXbuf[b] = static_cast<std::uint32_t>(file.size());
      if (b < blocks.size()) {
        file.insert(file.end(), blocks[b].begin(), blocks[b].end());
      }
    }
    WriteFile("TLGWCNTS.INX", file);
    TLGwcnts = OpenTLG("TLGWCNTS.INX");
    ASSERT_TRUE(TLGwcnts);
  }

  static Counters Nonzero(const std::uint16_t* slist) {
    Counters found;
    for (std::size_t i = 0; i < kSerialCount; ++i) {
      if (slist[i] != 0) {
        found[static_cast<int>(i + 1)] = slist[i];
      }
    }
    return found;
  }

  // The counters of the words at the given places.
  static Counters CountsOf(const std::vector<WORDLOC>& locs) {
    std::vector<WORD> words(locs.size());
    std::vector<WORD*> ptrs;
    for (std::size_t i = 0; i < locs.size(); ++i) {
      words[i].word_loc = locs[i];
      ptrs.push_back(&words[i]);
    }
    std::uint16_t* slist = CreateSNList(ptrs.data(), static_cast<int>(ptrs.size()));
    Counters found = Nonzero(slist);
    TLGfree(slist);
    return found;
  }
};

TEST_F(WordCountsTest, EveryItemAndCountForm) {
  LoadCounts({Entry({
      0x0D,                    // step 3, count 1
      0x84, 0x02, 0x05,        // two-byte step 258, count in one byte: 5
      0x04, 0x00, 0x01, 0x2C,  // step 1, count in three bytes: 300
      0x08, 0x81, 0x00,        // step 2, count in two bytes: 256
      0x83, 0x10,              // two-byte step 16, small count 3
      0x06,                    // step 1, small count 2
  })});
  EXPECT_EQ(CountsOf({{0, 0, 1}}),
            (Counters{{3, 1}, {261, 5}, {262, 300}, {264, 256}, {280, 3}, {281, 2}}));
}

TEST_F(WordCountsTest, StepsOverTheEntriesOfEarlierWords) {
  const Bytes third = Entry({0x0D, 0x0A});
  LoadCounts({Entry({0x05}), Concat({Entry({0x09}), Entry({0x84, 0x02, 0x7F}), third})});
  std::uint8_t* entry = GetWCEntry({1, 0, 3}, TLGwcnts.get());
  ASSERT_EQ(WCEntrySize(entry), third.size());
  EXPECT_EQ(Bytes(entry, entry + third.size()), third);
  TLGfree(entry);
  EXPECT_EQ(CountsOf({{1, 0, 3}}), (Counters{{3, 1}, {5, 2}}));
  EXPECT_EQ(CountsOf({{1, 0, 2}}), (Counters{{258, 127}}));
  EXPECT_EQ(CountsOf({{0, 0, 1}}), (Counters{{1, 1}}));
}

TEST_F(WordCountsTest, LongLengthField) {
  const Bytes entry = Concat({{0x00, 0x85, 0x10}, Bytes(1296, 0x05)});  // 1296 items of step 1
  LoadCounts({Concat({entry, Entry({0x0D})})});
  std::uint8_t* got = GetWCEntry({0, 0, 1}, TLGwcnts.get());
  EXPECT_EQ(WCEntrySize(got), 1299u);
  TLGfree(got);
  const Counters counts = CountsOf({{0, 0, 1}});
  EXPECT_EQ(counts.size(), 1296u);
  EXPECT_EQ(counts.begin()->first, 1);
  EXPECT_EQ(counts.rbegin()->first, 1296);
  EXPECT_EQ(CountsOf({{0, 0, 2}}), (Counters{{3, 1}}));
}

TEST_F(WordCountsTest, SeveralWordsAddUpModulo65536) {
  LoadCounts({Concat({Entry({0x0C, 0x00, 0xFF, 0xFF}), Entry({0x0E}), Entry({0x0D})})});
  EXPECT_EQ(CountsOf({{0, 0, 2}, {0, 0, 3}}), (Counters{{3, 3}}));
  EXPECT_EQ(CountsOf({{0, 0, 1}, {0, 0, 2}}), (Counters{{3, 1}}));  // 65535 + 2
}

TEST_F(WordCountsTest, SerialNumbersOutsideTheListArePassedOver) {
  LoadCounts({Concat({
      Entry({0x01, 0x05, 0xFF, 0xFF, 0x05}),  // serial 0, 1, 8192, 8193
      Entry({0xC9, 0xAA, 0x05}),              // 4778 (0x12AA), then 4779
  })});
  EXPECT_EQ(CountsOf({{0, 0, 1}}), (Counters{{1, 1}}));
  EXPECT_EQ(CountsOf({{0, 0, 2}}), (Counters{{4778, 1}}));
}

TEST_F(WordCountsTest, DamagedItemsInsideAnEntryNeverReadPastItsBytes) {
  LoadCounts({
      Entry({0x80}),              // block 0: a two-byte item cut by the data end
      Entry({0x04, 0x00, 0x01}),  // block 1: a three-byte count cut short
  });
  EXPECT_EQ(CountsOf({{0, 0, 1}}), Counters{});
  EXPECT_EQ(CountsOf({{1, 0, 1}}), Counters{});
}

TEST_F(WordCountsTest, AWordWhoseEntryItsBlockDoesNotHoldIsFatal241) {
  // The word list lists the word; counts that cannot say where it occurs
  // would answer "in no work".
  LoadCounts({
      Concat({Entry({0x05}), Entry({0x09})}),  // block 0: two words
      Bytes{0x00, 0x0A, 0x05, 0x09},           // block 1: an entry cut by the block's end
      Bytes{0x00},                             // block 2: no room for a length field
  });
  const std::vector<WORDLOC> cases = {
      {0, 0, 3},     // no third word in block 0
      {0, 0, 0},     // no word 0
      {1, 0, 1},     // cut by the block's end
      {2, 0, 1},     // no length field
      {1535, 0, 1},  // the index's last block: its counts have no end
  };
  for (const WORDLOC& at : cases) {
    EXPECT_EXIT(CountsOf({at}), ::testing::ExitedWithCode(241),
                "^Fatal error number 241 in wcnts at line [0-9]+\n$")
        << at.start_wlblock << " " << at.WordNum;
  }
  CINXbuf[7] = 50;  // an index that runs backwards: no counts for block 7
  CINXbuf[8] = 10;
  EXPECT_EXIT(CountsOf({{7, 0, 1}}), ::testing::ExitedWithCode(241),
              "^Fatal error number 241 in wcnts");
}

TEST_F(WordCountsTest, CountsOfABlockOver64KAreReadWhole) {
  const Bytes big = Concat({{0x00, 0xFF, 0xFF}, Bytes(0x7FFF, 0x01)});  // items of serial 0
  LoadCounts({Concat({big, big, Entry({0x0D})})});
  ASSERT_GT(CINXbuf[1], 65535u);
  EXPECT_EQ(CountsOf({{0, 0, 3}}), (Counters{{3, 1}}));
}

TEST_F(WordCountsTest, ACountsBlockReadShortIsFatal) {
  LoadCounts({Entry({0x0D})});
  CINXbuf[1] = 500;
  EXPECT_EXIT(CountsOf({{0, 0, 1}}), ::testing::ExitedWithCode(1),
              "Could not read 500 bytes in wcnts at line 45");
}

}  // namespace
