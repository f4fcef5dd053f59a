// The text window over works of built corpora: filling around the current
// line, scrolling both ways (the drawing position stays on the rows), the
// sideways view, Ctrl-N after the last match, the frame with and without
// the focus, and the sample corpus shown with its matches.
#include "ui/txtwin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pattern/ptree.h"
#include "pattern/strsrch.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "search/text.h"
#include "search/work.h"
#include "search/work_fixture.h"
#include "support/scoped_swap.h"
#include "tlgbuild/source.h"
#include "ui/golden.h"
#include "ui/greek.h"
#include "ui/notice.h"
#include "ui/screen_objects.h"
#include "ui/win.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(PELMAR_SOURCE_DIR) / "tests/ui/golden";

auto& kept_objects = *new std::vector<Handle>;  // screen objects live on
int citations_shown = 0;
void countCitation() { ++citations_shown; }

// Line n of the test work: a few words and its number, so that every line
// draws differently.
std::string LineText(int n) {
  static const char* const kWords[] = {"KAI\\", "LO/GOS", "E)GE/NETO", "TOU=", "QEOU=", "H)=N"};
  std::string text;
  for (int i = 0; i < 5; ++i) {
    text += kWords[(n + i) % 6];
    text += ' ';
  }
  return text + std::to_string(n);
}

// The text of line n of the work.
std::string TextOf(int n) {
  if (n == 3) return "KAI\\ QEO/S";  // shorter than the sideways view
  if (n == 4) {
    std::string text;
    for (int k = 0; k < 10; ++k) text += k == 0 ? "ABGDEZHQIK" : " ABGDEZHQI";  // 100 letters
    return text;
  }
  if (n == 30 || n == 33) return "O( QEO/S TOU= LO/GOU " + std::to_string(n);
  return LineText(n);
}

tlgbuild::Corpus TestCorpus() {
  tlgbuild::Corpus corpus;
  std::vector<std::pair<std::string, std::string>> lines;
  for (int n = 1; n <= 60; ++n) lines.emplace_back(std::to_string(n), TextOf(n));
  corpus.authors.push_back(
      worktest::MakeAuthor(7, "Testus", {worktest::MakeWork(1, "Opus", {"line"}, lines)}));
  return corpus;
}

// The screen with the main screen's text window.
class WindowOnScreen : public testing::Test {
 protected:
  testsupport::ScopedSwap<std::uint16_t> latin_mode_{latin_mode, 0};
  testsupport::ScopedSwap<int> searchtype_{searchtype, 0};
  void SetUp() override {
    plat::headless::reset();
    initWin();
    citations_shown = 0;
    TxtWinSetCitationProc(countCitation);
    win_ = createOb(nullptr, TxtWinObject, {W_X, 1, W_Y, 51, T_COLUMNS, 70, T_ROWS, 11, END_LIST});
    kept_objects.push_back(win_);
  }
  void TearDown() override {
    TxtWinSetCitationProc(nullptr);
    uitest::LetGoOfObjects();
  }

  void press(std::uint16_t key, std::uint16_t shift = 0) {
    plat::headless::pushKey(key, shift);
    keyLoopStep();
  }
  TxtWin& win() { return *HandleRecord<TxtWin>(win_); }
  // The text of the line on screen row r.
  std::string rowLine(int r) {
    const int line = WorkLineIndex() - win().cur_row + r;
    const std::uint8_t* text = WorkTextLine(line);
    if (text == nullptr) return "";
    return std::string(reinterpret_cast<const char*>(text),
                       reinterpret_cast<const char*>(TextLineEnd(text)));
  }
  // Draws what the window should show, row by row from the open work, on a
  // fresh screen, and answers it; the screen is put back.
  std::vector<std::uint8_t> expectedScreen() {
    const auto now = plat::gfx::snapshot();
    std::vector<std::uint8_t> saved(plat::gfx::imageSize(0, 0, 639, 199));
    plat::gfx::getImage(0, 0, 639, 199, saved);
    const TxtWin& t = win();
    clearWindow(&t.window);
    for (int r = 0; r < t.rows; ++r) {
      const int line = WorkLineIndex() - t.cur_row + r;
      const std::uint8_t* text = WorkTextLine(line);
      if (text == nullptr) continue;
      const std::uint8_t* end = TextLineEnd(text);
      // The sideways view skips whole letters, each with its marks.
      const char* p = reinterpret_cast<const char*>(text);
      for (int k = 0; k < t.h_offset && p < reinterpret_cast<const char*>(end); ++k) {
        BETALETTER skipped{};
        p = GetBetaLetter(p, &skipped);
      }
      int x = t.window.left + 1;
      for (int k = 0; k < 70 && p < reinterpret_cast<const char*>(end); ++k) {
        BETALETTER b{};
        p = GetBetaLetter(p, &b);
        x += PrintGreekChar(x, t.window.top + 13 * r + 4, b);
      }
    }
    HighLightLine(t.window, t.cur_row);
    const auto expected = plat::gfx::snapshot();
    plat::gfx::putImage(0, 0, saved, plat::gfx::PutOp::Copy);
    EXPECT_EQ(plat::gfx::snapshot(), now);
    return expected;
  }

  Handle win_ = nullptr;
};

class TextWindow : public WindowOnScreen {
 protected:
  static void SetUpTestSuite() { corpus_ = new worktest::WorkCorpus(TestCorpus()); }
  static void TearDownTestSuite() {
    delete corpus_;
    corpus_ = nullptr;
  }
  static worktest::WorkCorpus* corpus_;
};

worktest::WorkCorpus* TextWindow::corpus_ = nullptr;

TEST_F(TextWindow, ItsFrameAndHotKey) {
  const Window& w = **win_;
  EXPECT_EQ(w.left, 1);
  EXPECT_EQ(w.top, 51);
  EXPECT_EQ(w.right, 631);
  EXPECT_EQ(w.bottom, 195);
  EXPECT_EQ(w.AltKey, 'R');
  // Solid with the focus, dotted without.
  EXPECT_EQ(plat::gfx::getPixel(100, 51), 1);
  EXPECT_EQ(plat::gfx::getPixel(101, 51), 1);
  TxtWinBorderOff(win_);
  EXPECT_NE(plat::gfx::getPixel(100, 51), plat::gfx::getPixel(101, 51));
  EXPECT_EQ(plat::gfx::getPixel(1, 51), 1);
  TxtWinBorderOn(win_);
  EXPECT_EQ(plat::gfx::getPixel(101, 51) + plat::gfx::getPixel(100, 51), 2);
}

TEST_F(TextWindow, WithNoWorkOpenEveryKeyBeeps) {
  Parse("");
  ASSERT_EQ(corpus_->Open(7, 1, true), 0u) << "searching for nothing opens nothing";
  const auto before = plat::gfx::snapshot();
  press(plat::key::kDown);
  press(plat::key::kCtrlN, plat::kbd::kCtrl);
  EXPECT_EQ(plat::headless::beepCount(), 2);
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(citations_shown, 0);
}

TEST_F(TextWindow, AWorkOpenedAtItsBeginningShowsItsFirstLineOnTop) {
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  displayText(win_);
  EXPECT_EQ(win().cur_row, 0);
  EXPECT_EQ(rowLine(0), TextOf(1));
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  EXPECT_EQ(citations_shown, 1);
  // At a citation further on: the current line on the sixth row.
  ASSERT_EQ(WorkGotoCit("20"), 1u);
  displayText(win_);
  EXPECT_EQ(win().cur_row, 5);
  EXPECT_EQ(rowLine(5), TextOf(20));
  EXPECT_EQ(rowLine(0), TextOf(15));
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
}

TEST_F(TextWindow, ScrollingKeepsTheRowsInPlace) {
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  displayText(win_);
  // Down to the last row, then once more: the window scrolls by a line.
  for (int i = 0; i < 10; ++i) press(plat::key::kDown);
  EXPECT_EQ(win().cur_row, 10);
  press(plat::key::kDown);
  EXPECT_EQ(win().cur_row, 10);
  EXPECT_EQ(rowLine(10), TextOf(12));
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  // Up to row 8, PgDn: five new lines on rows 6 to 10, the current on row 8.
  press(plat::key::kUp);
  press(plat::key::kUp);
  ASSERT_EQ(win().cur_row, 8);
  press(plat::key::kPgDn);
  EXPECT_EQ(win().cur_row, 8);
  EXPECT_EQ(rowLine(8), TextOf(15));
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  // Then Down three times stays inside the window.
  for (int i = 0; i < 3; ++i) press(plat::key::kDown);
  EXPECT_EQ(win().cur_row, 10);
  EXPECT_EQ(rowLine(10), TextOf(18));
  EXPECT_EQ(win().ypos, 51 + 13 * 11 + 4);
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  // Back: Up to row 0, then PgUp scrolls down by five.
  for (int i = 0; i < 10; ++i) press(plat::key::kUp);
  ASSERT_EQ(win().cur_row, 0);
  press(plat::key::kPgUp);
  EXPECT_EQ(win().cur_row, 0);
  EXPECT_EQ(rowLine(0), TextOf(3));
  EXPECT_EQ(win().ypos, 51 + 13 + 4);
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  press(plat::key::kDown);
  press(plat::key::kUp);
  press(plat::key::kUp);
  EXPECT_EQ(rowLine(0), TextOf(2));
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  // At the work's first line nothing moves, and each key that would move
  // past it beeps.
  press(plat::key::kUp);
  EXPECT_EQ(plat::headless::beepCount(), 0);
  const auto at_start = plat::gfx::snapshot();
  press(plat::key::kUp);
  press(plat::key::kPgUp);
  EXPECT_EQ(plat::gfx::snapshot(), at_start);
  EXPECT_EQ(plat::headless::beepCount(), 2);
  EXPECT_EQ(citations_shown, 1 + 34) << "after every key";
}

TEST_F(TextWindow, TheSidewaysView) {
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  displayText(win_);
  // Line 4 holds 100 letters and shows its first 70.
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  for (int i = 0; i < 3; ++i) press(plat::key::kRight);
  EXPECT_EQ(win().h_offset, 60);
  const auto at_60 = plat::gfx::snapshot();
  EXPECT_EQ(at_60, expectedScreen());
  // Line 3 is shorter than the offset: an empty row (only the current
  // line's band is inverted, on row 0).
  for (int x = 2; x < 631; ++x) {
    for (int y = 51 + 26 + 1; y <= 51 + 39; ++y)
      ASSERT_EQ(plat::gfx::getPixel(x, y), 0) << x << "," << y;
  }
  press(plat::key::kRight);
  EXPECT_EQ(win().h_offset, 60);
  EXPECT_EQ(plat::gfx::snapshot(), at_60);
  press(plat::key::kLeft);
  EXPECT_EQ(win().h_offset, 40);
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  press(plat::key::kHome);
  EXPECT_EQ(win().h_offset, 0);
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  press(plat::key::kLeft);
  EXPECT_EQ(win().h_offset, 0);
}

TEST_F(TextWindow, CtrlNStepsThroughTheMatchesAndSaysWhenTheyEnd) {
  ASSERT_GT(Parse("QEOS"), 0u);
  ASSERT_EQ(corpus_->Open(7, 1, true), 1u);
  displayText(win_);
  EXPECT_EQ(worktest::CurrentCit(), "3");
  EXPECT_EQ(win().cur_row, 2);
  press(plat::key::kCtrlN, plat::kbd::kCtrl);
  EXPECT_EQ(worktest::CurrentCit(), "30");
  EXPECT_EQ(win().cur_row, 5);
  EXPECT_EQ(plat::gfx::snapshot(), expectedScreen());
  press(plat::key::kCtrlN, plat::kbd::kCtrl);
  EXPECT_EQ(worktest::CurrentCit(), "33");
  EXPECT_EQ(plat::headless::beepCount(), 0);

  // After the last match: a beep and the notice, then the screen as it was.
  const auto last = plat::gfx::snapshot();
  const auto shot = std::filesystem::path(PELMAR_BINARY_DIR) / "txtwin_no_more.png";
  ASSERT_TRUE(
      plat::headless::addScript("key 0x310E shift 0x04\nshot " + shot.string() + "\nEnter\n"));
  keyLoopStep();
  EXPECT_EQ(plat::headless::pendingItems(), 0u);
  EXPECT_EQ(plat::headless::beepCount(), 1);
  EXPECT_EQ(worktest::CurrentCit(), "33");
  EXPECT_EQ(plat::gfx::snapshot(), last);
  // The notice as it was shown: "No more matches in this work" with its prompt.
  makeNotice("No more matches in this work", 3, 0);  // two lines and the prompt
  addToNotice("Type any key to continue");
  const auto with_notice = plat::gfx::snapshot();
  noticeDown();
  const auto shown = golden::readPng(shot);
  ASSERT_EQ(shown.size(), with_notice.size());
  for (std::size_t i = 0; i < shown.size(); ++i)
    ASSERT_EQ(shown[i], with_notice[i]) << i % 640 << "," << i / 640;
  Parse("");
}

TEST_F(TextWindow, BothMatchesOfALineAreInvertedWhateverTheirOrderInTheList) {
  // Line 30 reads O( QEO/S TOU= LO/GOU 30. The or-list is sorted by line
  // only and holds the left pattern's match of a line first: LO/GOU before
  // QEO/S, which stands before it in the text.
  ASSERT_GT(Parse("LOGOU % QEOS"), 0u);
  ASSERT_EQ(corpus_->Open(7, 1, true), 1u);
  displayText(win_);
  press(plat::key::kCtrlN, plat::kbd::kCtrl);
  ASSERT_EQ(worktest::CurrentCit(), "30");
  ASSERT_EQ(win().cur_row, 5);
  const std::uint8_t* line = WorkTextLine(WorkLineIndex());
  int qeos = -1;
  int logou = -1;
  for (int i = 0; i < WorkMatchCount(); ++i) {
    if (WorkMatchBegin(i) == line + 3) qeos = i;
    if (WorkMatchBegin(i) == line + 14) logou = i;
  }
  ASSERT_GE(logou, 0);
  ASSERT_GT(qeos, logou);
  press(plat::key::kDown);  // so that line 30's row is not the highlighted one
  ASSERT_EQ(win().cur_row, 6);
  // An inverted letter's cell is mostly lit; a letter drawn normally is not.
  auto inverted = [&](int letter) {
    const int x0 = win().window.left + 1 + 9 * letter;
    const int y0 = win().window.top + 13 * 5 + 4;
    int lit = 0;
    for (int y = y0; y < y0 + 8; ++y) {
      for (int x = x0; x < x0 + 8; ++x) lit += plat::gfx::getPixel(x, y);
    }
    return lit > 32;
  };
  std::string shown;
  for (int letter = 0; letter < 17; ++letter) shown += inverted(letter) ? '#' : '.';
  // O, blank, QEOS, blank, TOU, blank, LOGOU, blank.
  EXPECT_EQ(shown, "..####.....#####.");
  Parse("");
}

using SampleWindow = WindowOnScreen;

TEST_F(SampleWindow, AWorkWithItsMatchesHighlighted) {
  const worktest::WorkCorpus corpus(
      tlgbuild::LoadSourceDir(std::filesystem::path(PELMAR_SOURCE_DIR) / "samples/texts"));
  ASSERT_GT(Parse("ATREIDHS"), 0u);
  ASSERT_EQ(corpus.Open(12, 1, true), 1u);
  displayText(win_);
  EXPECT_EQ(worktest::CurrentCit(), "1.7");
  EXPECT_EQ(win().cur_row, 5);
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "txtwin_iliad_atreidhs"));
  Parse("");
}

TEST_F(SampleWindow, TheSidewaysViewKeepsEachLetterWithItsMarks) {
  // The 21st Beta Code character of Iliad 1.4, 1.6 and 1.10 is a mark (the
  // grave of AU)TOU\S, the circumflex of PRW=TA, the grave of STRATO\N):
  // the view skips twenty whole letters and starts at a letter, never at a
  // mark alone.
  const worktest::WorkCorpus corpus(
      tlgbuild::LoadSourceDir(std::filesystem::path(PELMAR_SOURCE_DIR) / "samples/texts"));
  ASSERT_EQ(corpus.Open(12, 1), 1u);
  displayText(win_);
  press(plat::key::kRight);
  ASSERT_EQ(win().h_offset, 20);
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "txtwin_iliad_sideways"));
}

}  // namespace
