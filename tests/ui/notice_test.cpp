// Notices: geometry to the pixel, prompts, answers, and the screen put back.
#include "ui/notice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "ui/win.h"

namespace {

constexpr std::uint16_t kKeyY = 0x1559;
constexpr std::uint16_t kKeyLowerY = 0x1579;
constexpr std::uint16_t kKeyN = 0x314E;
constexpr std::uint16_t kKeyZ = 0x2C7A;

struct Box {
  int left, top, right, bottom;
};

// The box of a notice of `width` characters and `lines` lines in all.
Box boxFor(int width, int lines) {
  const int half_width = 4 * width + 10;
  const int half_height = 6 * lines + 5;
  return {320 - half_width, 100 - half_height, 320 + half_width, 100 + half_height};
}

int at(const std::vector<std::uint8_t>& screen, int x, int y) {
  return screen[static_cast<std::size_t>(y * 640 + x)];
}

class Notices : public testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    initWin();
    // A busy screen, so that anything left behind or not restored shows.
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        if ((x * 7 + y * 3) % 5 == 0) plat::gfx::putPixel(x, y, 1);
      }
    }
    plat::gfx::outTextXY(200, 95, "text under the notice");
    background_ = plat::gfx::snapshot();
  }
  void TearDown() override { noticeDown(); }

  // The screen must be the background outside `box`, the frame on its edge,
  // and inside exactly the text lines at their places (line k top at
  // 100 - half height + 12 k, centred on x = 320).
  void expectNotice(const Box& box, const std::vector<std::string>& lines) {
    const auto now = plat::gfx::snapshot();
    // The text alone, drawn where the lines belong, on an empty screen.
    plat::gfx::clearDevice();
    plat::gfx::setColor(1);
    const int half_height = (box.bottom - box.top) / 2;
    for (std::size_t k = 1; k <= lines.size(); ++k) {
      const auto& text = lines[k - 1];
      plat::gfx::outTextXY(320 - 4 * static_cast<int>(text.size()),
                           100 - half_height + 12 * static_cast<int>(k), text);
    }
    const auto text_only = plat::gfx::snapshot();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool outside = x < box.left || x > box.right || y < box.top || y > box.bottom;
        const bool edge =
            !outside && (x == box.left || x == box.right || y == box.top || y == box.bottom);
        const int want = outside ? at(background_, x, y) : edge ? 1 : at(text_only, x, y);
        ASSERT_EQ(at(now, x, y), want) << "pixel " << x << "," << y;
      }
    }
    // Put the notice's screen back for whatever the test does next.
    plat::gfx::clearDevice();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (at(now, x, y) != 0) plat::gfx::putPixel(x, y, 1);
      }
    }
  }

  void expectBackground() { EXPECT_EQ(plat::gfx::snapshot(), background_); }

  std::vector<std::uint8_t> background_;
};

TEST_F(Notices, AProgressNoticeWithAddedLines) {
  EXPECT_EQ(makeNotice("Making Work List", 3, 0), 0);
  addToNotice("line two");
  addToNotice("3");
  expectNotice(boxFor(16, 3), {"Making Work List", "line two", "3"});
  noticeDown();
  expectBackground();
}

TEST_F(Notices, AShortMessageIsAsWideAsItsPromptAndWaitsForOneKey) {
  plat::headless::pushKey(0x4800);  // Up: both codes are taken
  plat::headless::pushKey(kKeyZ);
  EXPECT_EQ(makeNotice("No Text Retrieved Yet", 1, 1), 0);
  const Box box = boxFor(24, 2);
  EXPECT_EQ(box.left, 214);
  EXPECT_EQ(box.bottom, 117);
  expectNotice(box, {"No Text Retrieved Yet", "Type any key to continue"});
  EXPECT_EQ(plat::kbd::getch(), 'z');
  noticeDown();
  expectBackground();
}

TEST_F(Notices, AQuestionOfSeveralLinesHasItsPromptOnLineTwo) {
  plat::headless::pushKey(kKeyN);
  EXPECT_EQ(makeNotice("Do you really want to quit", 3, 2), 0);
  // 3 lines and the prompt: 12 (3 + 1) + 10 pixels high.
  const Box box = boxFor(26, 4);
  EXPECT_EQ(box.bottom - box.top + 1, 12 * 4 + 10 + 1);
  expectNotice(box, {"Do you really want to quit", "Press Y for yes, N for no"});
  noticeDown();
  expectBackground();
}

TEST_F(Notices, OnlyYAndLowerYAnswerYes) {
  struct Case {
    std::uint16_t key;
    int answer;
  };
  const std::vector<Case> cases = {{kKeyY, 1},  {kKeyLowerY, 1}, {kKeyN, 0},  {0x316E, 0},
                                   {0x1C0D, 0}, {0x011B, 0},     {0x4800, 0}, {0x3B00, 0},
                                   {0x5000, 0}, {0x1E61, 0}};
  for (const auto& c : cases) {
    plat::headless::pushKey(c.key);
    plat::headless::pushKey(kKeyZ);
    EXPECT_EQ(makeNotice("Overwrite?", 1, 2), c.answer) << std::hex << c.key;
    // The second code of a key without a character is gone, the next key stays.
    EXPECT_EQ(plat::kbd::getch(), 'z') << std::hex << c.key;
    EXPECT_FALSE(plat::kbd::kbhit());
  }
  noticeDown();
  expectBackground();
}

TEST_F(Notices, ANewNoticeFirstPutsBackWhatTheOldOneCovered) {
  makeNotice("               Opening files for:              ", 4, 0);
  addToNotice("Homer");
  makeNotice("Searching", 1, 0);
  expectNotice(boxFor(9, 1), {"Searching"});
  noticeDown();
  expectBackground();
  noticeDown();  // none up: nothing changes
  expectBackground();
}

TEST_F(Notices, AfterNoticeDownTheNextFirstLineIsAgainOnLineOne) {
  makeNotice("first", 3, 0);
  addToNotice("a");
  addToNotice("b");
  noticeDown();
  addToNotice("stray");  // no notice up: the count starts over anyway
  plat::gfx::clearDevice();
  background_ = plat::gfx::snapshot();
  makeNotice("second", 2, 0);
  addToNotice("c");
  expectNotice(boxFor(6, 2), {"second", "c"});
}

TEST_F(Notices, AFirstLineLongerThanTheScreenIsCutTo77Characters) {
  const std::string long_line(90, 'W');
  makeNotice(long_line.c_str(), 1, 0);
  const Box box = boxFor(77, 1);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 638);
  expectNotice(box, {std::string(77, 'W')});
  noticeDown();
  expectBackground();
}

TEST_F(Notices, WaitForKeyTakesOneKeyWithBothItsCodes) {
  plat::headless::pushKey(0x3B00);  // F1
  plat::headless::pushKey(kKeyZ);
  WaitForKey();
  EXPECT_EQ(plat::kbd::getch(), 'z');
}

// The observer is told each notice's first line, cut as drawn, and its wait
// before the notice waits: a key it gives then is the answer. The screen
// is what it is without an observer.
std::vector<std::string> told;
std::vector<int> told_waits;
void Observe(const char* text, int wait) {
  told.emplace_back(text);
  told_waits.push_back(wait);
  if (wait == 2) plat::headless::pushKey(kKeyY);
  if (wait == 1) plat::headless::pushKey(kKeyZ);
}

TEST_F(Notices, AnObserverIsToldEachNoticeBeforeItWaitsAndCanAnswerIt) {
  told.clear();
  told_waits.clear();
  setNoticeObserver(Observe);
  makeNotice("Making Work List", 2, 0);
  addToNotice("not told");
  EXPECT_EQ(makeNotice("Overwrite?", 1, 2), 1);
  noticeDown();
  makeNotice(std::string(90, 'W').c_str(), 1, 1);
  noticeDown();
  EXPECT_FALSE(plat::kbd::kbhit());
  makeNotice("No Text Retrieved Yet", 1, 1);
  expectNotice(boxFor(24, 2), {"No Text Retrieved Yet", "Type any key to continue"});
  setNoticeObserver(nullptr);
  noticeDown();
  makeNotice("after", 1, 0);
  noticeDown();
  expectBackground();
  EXPECT_EQ(told, (std::vector<std::string>{"Making Work List", "Overwrite?", std::string(77, 'W'),
                                            "No Text Retrieved Yet"}));
  EXPECT_EQ(told_waits, (std::vector<int>{0, 2, 1, 1}));
}

// A picture to look at: a notice over a busy screen, written to notice.png
// in the build directory.
TEST_F(Notices, Picture) {
  plat::gfx::clearDevice();
  plat::gfx::rectangle(0, 0, 639, 199);
  for (int row = 0; row < 14; ++row) {
    plat::gfx::outTextXY(8, 8 + 13 * row,
                         "MHNIN AEIDE QEA PHLHIADEW AXILHOS OULOMENHN H MURI AXAIOIS ALGE EQHKE");
  }
  plat::headless::pushKey(kKeyN);
  makeNotice("Do you really want to quit", 1, 2);
  ASSERT_TRUE(plat::gfx::savePng(PELMAR_BINARY_DIR "/notice.png"));
  noticeDown();
}

}  // namespace
