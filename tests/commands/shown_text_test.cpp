// What the workstation shows of the open work on the sample corpus: a
// capital's match inverted whole, only the open work's lines in the window,
// in its scrolling, in a save and in a print, the window following every
// command that changes the work or its line, and the sideways view keeping
// each letter with its marks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/callback.h"
#include "commands/output.h"
#include "commands/textcmd.h"
#include "commands/workstation_fixture.h"
#include "search/work.h"
#include "ui/golden.h"

namespace {

using workstation::Workstation;

class ShownText : public Workstation {
 protected:
  // The pattern, F2, its first author, its first work, F4.
  void openFirstMatch(const char* pattern) {
    type(pattern);
    keyAnswering("F2", 1);
    key("Enter");
    key("Enter");
    key("F4");
  }
};

TEST_F(ShownText, AMatchBeginningWithACapitalIsInvertedWhole) {
  // Iliad 1.1 holds MH=NIN and the capital *)AXILH=OS: both words are
  // inverted, the capital with its breathing.
  openFirstMatch("mhnin%axilhos");
  ASSERT_EQ(cit(), "1.1");
  EXPECT_TRUE(golden::ScreenMatches(mainscreen::kGolden, "iliad_capital_and_small_match"));
}

}  // namespace
