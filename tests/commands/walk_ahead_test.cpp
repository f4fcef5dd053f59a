// The walk's look-ahead and the author's text file read through its view:
// All Matches in All Text stops at the same matches, in the same order,
// with the same citations, whatever the number of threads and whether the
// blocks come out of the view or out of the file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "citation/citation.h"
#include "commands/output.h"
#include "commands/walk.h"
#include "commands/workstation_fixture.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "pattern/strsrch.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "search/ahead.h"
#include "search/text.h"
#include "search/work.h"
#include "ui/entry.h"

namespace {

using workstation::Workstation;

class WalkAhead : public Workstation {
 protected:
  void TearDown() override {
    SetWalkThreads(0);
    SetWorksBeforeLookahead(8);
    SetAuthorTextViews(true);
    if (searchtype != 0) ChangeIgnoreSet();
    Workstation::TearDown();
  }

  // Where the walk stands: its entry of the list, the author's and work's
  // places, the match's block and offset, the citation.
  static std::string Stop() {
    const WalkPlace place = CurrentWalkPlace();
    const citation_t& c = *WorkCitStruct();
    std::string cit;
    for (int level = kLevelV; level <= kLevelZ; ++level) cit += std::string(c[level].level_val) + ".";
    return std::to_string(place.aw_index) + " " + std::to_string(place.author) + " " +
           std::to_string(place.work) + " " + std::to_string(place.block) + ":" +
           std::to_string(place.offset) + " " + cit;
  }

  // Every stop of All Matches in All Text for the pattern (its entry of
  // the list, the author's and work's places, the match's block and
  // offset, the citation), then where the walk ended.
  std::vector<std::string> Stops(const char* pattern) {
    StartAllText(pattern);
    std::vector<std::string> stops;
    for (std::uint16_t found = work_is_open; found == 1 && stops.size() < 100000;
         found = GoToNextMatchCitation()) {
      stops.push_back(Stop());
    }
    stops.push_back(End());
    return stops;
  }

  // All Matches in All Text chosen from the Find menu for the pattern: the
  // walk stands on its first match.
  void StartAllText(const char* pattern) {
    workstation::ClearSelection();
    key("Alt-P");
    EntrySetValue(word_entry, pattern);
    key("Alt-F");
    // The menu keeps its cursor where it was last: from its top.
    for (int i = 0; i < 6; ++i) key("Up");
    choose(2);  // All Matches in All Text
  }

  // Where the walk ended: its entry, the author's place, the author's first entry.
  static std::string End() {
    return "end " + std::to_string(CurrentAWIndex()) + " " + std::to_string(auth_index) + " " +
           std::to_string(AuthorAWIndex());
  }
};

TEST_F(WalkAhead, EveryWayStopsAtTheMatchesOfThePlainWalk) {
  struct Case {
    const char* pattern;
    int search_type;
  };
  // A common word, a rare one, a capital under the type that keeps
  // breathings, two patterns together, a wildcard.
  const Case cases[] = {{"lo/gos", 0}, {"a)/ndra", 0}, {"a)/ndra", 1}, {"zeus", 0},
                        {"mhnin%axilhos", 0}, {"kai", 0}, {"qeo.", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    if (searchtype != c.search_type) ChangeIgnoreSet();
    // The plain walk: one thread, every block read from the file.
    SetWalkThreads(1);
    SetAuthorTextViews(false);
    const std::vector<std::string> plain = Stops(c.pattern);
    ASSERT_GT(plain.size(), 1u);
    EXPECT_EQ(Stops(c.pattern), plain) << "the plain walk again";
    SetAuthorTextViews(true);
    for (int threads : {1, 2, 4}) {
      SCOPED_TRACE(threads);
      SetWalkThreads(threads);
      // The look-ahead from the walk's first step on, and as the walk
      // starts it.
      for (int before : {0, 8}) {
        SetWorksBeforeLookahead(before);
        EXPECT_EQ(Stops(c.pattern), plain);
      }
    }
  }
}

TEST_F(WalkAhead, EscapeStopsTheWalkAtOnceWithWorkersAhead) {
  SetWalkThreads(1);
  const std::vector<std::string> plain = Stops("zeus");
  ASSERT_GT(plain.size(), 4u);
  SetWalkThreads(4);
  SetWorksBeforeLookahead(0);
  // Escape typed while the third match is put out: the walk stops after it,
  // having put out the plain walk's first three.
  Stops("zeus");
  static std::vector<std::string> put;
  put.clear();
  const int count = WalkMatches(
      RewindToFirstMatch(),
      [] {
        put.push_back(Stop());
        if (put.size() == 3) plat::headless::pushKey(plat::key::kEscape);
        return true;
      },
      "     Saving ALL Citations     ");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(put, std::vector<std::string>(plain.begin(), plain.begin() + 3));
  EXPECT_EQ(plat::headless::pendingItems(), 0u);
}

// The rows of WalkRows: each match as the plain walk stands on it, with
// the texts of a row, whatever the number of threads searching ahead; a
// walk stopped at a row stands where the plain walk stands at that match,
// and goes on from there as it does.
class WalkRowsTest : public WalkAhead {
 protected:
  // The row of the match the walk stands on, from the open work.
  static std::string RowHere() {
    const WalkPlace place = CurrentWalkPlace();
    SetNewCit();
    std::array<char, kCitStrSize> full{};
    CitStrfromStruc(WorkCitStruct(), full.data(), full.size());
    const std::uint8_t* text = WorkTextLine(WorkLineIndex());
    return Row(place.aw_index, place.work, place.block, place.offset, EntryText(cit_entry),
               full.data(),
               std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(TextLineEnd(text) - text)));
  }
  static std::string Row(int entry, int work, int block, int offset, std::string_view cit,
                         std::string_view full, std::string_view text) {
    return std::to_string(entry) + " " + std::to_string(work) + " " + std::to_string(block) + ":" +
           std::to_string(offset) + " " + std::string(cit) + " " + std::string(full) + " " +
           std::string(text);
  }
  static std::string EntryText(Handle entry) {
    std::array<char, 128> value{};
    EntryGetValue(entry, value);
    return value.data();
  }

  // Every row of the plain walk, then where it ended.
  std::vector<std::string> PlainRows(const char* pattern) {
    SetWalkThreads(1);
    StartAllText(pattern);
    std::vector<std::string> rows;
    for (std::uint16_t found = work_is_open; found == 1; found = GoToNextMatchCitation()) {
      rows.push_back(RowHere());
    }
    rows.push_back(End());
    return rows;
  }

  // The first row, then WalkRows's, then where it ended (or, stopped after
  // `stop` rows, the row it stands on and the plain walk's rows after it).
  std::vector<std::string> Rows(const char* pattern, int threads, int stop = -1) {
    SetWalkThreads(threads);
    StartAllText(pattern);
    std::vector<std::string> rows;
    if (work_is_open == 0) return {End()};
    rows.push_back(RowHere());
    const std::uint16_t stopped = WalkRows([&](const WalkFind& f) {
      rows.push_back(
          Row(f.entry, f.work_index, f.block, f.offset, f.citation, f.full_citation, f.text));
      return static_cast<int>(rows.size()) != stop;
    });
    if (stopped == 1) {
      EXPECT_EQ(RowHere(), rows.back()) << "where the walk stands";
      while (GoToNextMatchCitation() == 1) rows.push_back(RowHere());
    }
    rows.push_back(End());
    return rows;
  }
};

TEST_F(WalkRowsTest, EveryRowAndEveryStopIsThePlainWalks) {
  struct Case {
    const char* pattern;
    int search_type;
  };
  const Case cases[] = {{"kai", 0}, {"a)/ndra", 1}, {"zeus", 0}, {"mhnin%axilhos", 0}, {"qeo.", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    if (searchtype != c.search_type) ChangeIgnoreSet();
    const std::vector<std::string> plain = PlainRows(c.pattern);
    for (int threads : {1, 2, 4}) {
      SCOPED_TRACE(threads);
      EXPECT_EQ(Rows(c.pattern, threads), plain);
      // Stopped at the second row, in the middle and at the last.
      const int n = static_cast<int>(plain.size()) - 1;
      for (int stop : {2, n / 2, n}) {
        if (stop < 2) continue;
        SCOPED_TRACE(stop);
        EXPECT_EQ(Rows(c.pattern, threads, stop), plain);
      }
    }
  }
}

TEST(MatchSieve, SaysNoOnlyWhereNoOccurrenceCanStand) {
  struct Case {
    const char* text;
    const char* pattern;
    unsigned char type;
    const char* ignore;
    bool may;
  };
  const Case cases[] = {
      {"A PLA/STHS B", "PLASTHS", kWordPattern, diacrit, true},
      {"A PLASTH B", "PLASTHS", kWordPattern, diacrit, false},
      // Inside a longer word: not a whole word, but a string.
      {"A EMPLASTHS B", "PLASTHS", kWordPattern, diacrit, false},
      {"A PLASTHSI B", "PLASTHS", kWordPattern, diacrit, false},
      {"A EMPLASTHS B", "PLASTHS", kStringPattern, diacrit, true},
      // A capital with its breathing before the letter.
      {"*)AXILH=OS", "A)XILH=OS", kWordPattern, "\\/=", true},
      {"A)XILH=OS", "A)XILH=OS", kWordPattern, "\\/=", true},
      {"A)XILH=O", "A)XILH=OS", kWordPattern, "\\/=", false},
      // A wildcard is left to the search.
      {"NOTHING", "QEO.", kWordPattern, diacrit, true},
      // An elided word ends at its apostrophe.
      {"D'E)GW", "D'", kWordPattern, diacrit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    std::string word = c.pattern;
    TREENODE node{};
    node.type = c.type;
    node.elem.word = word.data();
    const MatchSieve sieve(&node, c.ignore);
    const std::string text = c.text;
    EXPECT_EQ(sieve.MayHold(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), c.may);
  }
  // A word at a block's start begins a word whatever stands before it in
  // the file.
  std::string word = "LOGOS";
  TREENODE node{};
  node.type = kWordPattern;
  node.elem.word = word.data();
  const MatchSieve sieve(&node, diacrit);
  std::string blocks(8192, 'A');
  blocks += "LOGOS ";
  EXPECT_TRUE(sieve.MayHold(reinterpret_cast<const std::uint8_t*>(blocks.data()), blocks.size()));
  blocks[8191] = 'X';
  blocks.insert(8192, "X");
  EXPECT_FALSE(sieve.MayHold(reinterpret_cast<const std::uint8_t*>(blocks.data()), blocks.size()));
}

}  // namespace
