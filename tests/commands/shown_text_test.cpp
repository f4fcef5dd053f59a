// What the workstation shows of the open work on the sample corpus: a
// capital's match inverted whole, only the open work's lines in the window,
// in its scrolling, in a save and in a print, the window following every
// command that changes the work or its line, and the sideways view keeping
// each letter with its marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/output.h"
#include "commands/walk.h"
#include "commands/workstation_fixture.h"
#include "corpus/awlst.h"
#include "platform/headless.h"
#include "search/work.h"
#include "ui/golden.h"
#include "ui/txtwin.h"

namespace {

using workstation::Workstation;

class ShownText : public Workstation {
 protected:
  static const TxtWin& window() { return *HandleRecord<TxtWin>(txtwin); }
  // Chooses the item of the shown pick list that reads `name`.
  void chooseNamed(Handle entry, const std::string& name) {
    const std::vector<std::string> names = items(entry);
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << name;
    choose(static_cast<int>(at - names.begin()));
  }
  // The works of A)/NDRA, Homer's Odyssey opened at its first match, its
  // first line.
  void openOdysseyFirstLine() {
    type("a)/ndra");
    keyAnswering("F2", 1);
    chooseNamed(author_entry, "Homerus");
    chooseNamed(work_entry, "Odyssea");
    key("F4");
    ASSERT_EQ(value(work_entry), "Odyssea");
    ASSERT_EQ(cit(), "1.1");
  }
  // The pattern, F2, its first author, its first work, F4.
  void openFirstMatch(const char* pattern) {
    type(pattern);
    keyAnswering("F2", 1);
    key("Enter");
    key("Enter");
    key("F4");
  }
};

TEST_F(ShownText, TheWindowShowsOnlyTheOpenWorksLines) {
  // The Odyssey begins in the block where the Iliad ends: at its first
  // line the window shows it on the top row, with no Iliad line above.
  openOdysseyFirstLine();
  EXPECT_EQ(window().cur_row, 0);
  EXPECT_TRUE(golden::ScreenMatches(mainscreen::kGolden, "odyssey_first_line"));
  // Up from there moves nothing and beeps, as at the top of any text.
  const int beeps = plat::headless::beepCount();
  const auto shown = plat::gfx::snapshot();
  key("Up");
  key("PgUp");
  EXPECT_EQ(cit(), "1.1");
  EXPECT_EQ(plat::headless::beepCount(), beeps + 2);
  EXPECT_EQ(plat::gfx::snapshot(), shown);

  // All Matches in All Text: John begins in the block where Matthew ends,
  // and its first match, John 1.1, stands on the top row.
  key("Alt-P");
  EntrySetValue(word_entry, "lo/gos");
  key("Alt-F");
  for (int i = 0; i < 6; ++i) key("Up");
  choose(2);
  ASSERT_EQ(value(work_entry), "Evangelium secundum Ioannem");
  EXPECT_EQ(cit(), "1.1");
  EXPECT_EQ(window().cur_row, 0);
}

TEST_F(ShownText, AMatchBeginningWithACapitalIsInvertedWhole) {
  // Iliad 1.1 holds MH=NIN and the capital *)AXILH=OS: both words are
  // inverted, the capital with its breathing.
  openFirstMatch("mhnin%axilhos");
  ASSERT_EQ(cit(), "1.1");
  EXPECT_TRUE(golden::ScreenMatches(mainscreen::kGolden, "iliad_capital_and_small_match"));
}

TEST_F(ShownText, TheWalkVisitsAWordAsOftenAsTheWorksSearchCountsIt) {
  // Common words stand far more than 25 times in a window of three blocks;
  // the walk over the works F2 lists visits every occurrence.
  for (const char* word : {"kai", "de", "te", "zeus", "logos"}) {
    SCOPED_TRACE(word);
    workstation::ClearSelection();
    key("Alt-P");
    EntrySetValue(word_entry, word);
    keyAnswering("F2", 1);
    const std::uint32_t total = MatchTotal();
    ASSERT_GT(total, 0u);
    std::uint32_t visits = 0;
    for (std::uint16_t found = RewindToFirstMatch(); found == 1 && visits <= total;
         found = GoToNextMatchCitation()) {
      ++visits;
    }
    EXPECT_EQ(visits, total);
  }
}

}  // namespace
