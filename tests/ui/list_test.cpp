// Buttons and pick lists: geometry, dropping and taking down, the keys at
// both ends, scrolling and paging, the screen and focus put back, and a
// list emptied while it is shown.
#include "ui/list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "support/scoped_swap.h"
#include "ui/button.h"
#include "ui/greek.h"
#include "ui/screen_objects.h"
#include "ui/win.h"

namespace {

constexpr std::uint16_t kAltF = 0x2100;
constexpr std::uint16_t kAltT = 0x1400;
constexpr std::uint16_t kAltQ = 0x1000;

// An object that only takes the focus and counts the keys it gets.
struct Holder {
  Window window;
  int keys;
};
Holder holder_record{};
Window* holder_cell = &holder_record.window;
int focus_on = 0;
void holderKey(Handle, std::uint16_t, std::uint16_t) { ++holder_record.keys; }
void holderOn(Handle) { ++focus_on; }

std::vector<std::pair<int, std::string>> chosen;
bool focus_back_when_chosen = false;
void onItem(std::int16_t item, const char* text) {
  Window* core = nullptr;
  Handle handle = nullptr;
  getFocus(&core, &handle);
  focus_back_when_chosen = handle == &holder_cell;
  chosen.emplace_back(item, text);
}
int quit_calls = 0;
std::vector<std::uint8_t> screen_in_quit;
int onQuit() {
  ++quit_calls;
  screen_in_quit = plat::gfx::snapshot();
  return 1;
}

// Screen objects live to the end of the program; these keep them reachable
// from one test to the next.
// (Never destroyed, so that they stay reachable also at the program's end.)
auto& kept_objects = *new std::vector<Handle>;

std::array<std::string, 25> words;
std::array<const char*, 26> word_ptrs{};

class Lists : public testing::Test {
 protected:
  testsupport::ScopedSwap<std::uint16_t> latin_mode_{latin_mode, 0};
  void SetUp() override {
    plat::headless::reset();
    initWin();
    chosen.clear();
    quit_calls = 0;
    focus_on = 0;
    holder_record = Holder{};
    holder_record.window.keyproc = holderKey;
    holder_record.window.FocusOnProc = holderOn;
    for (char ch = ' '; ch <= '~'; ++ch) {
      plat::gfx::clearDevice();
      plat::gfx::outTextXY(0, 0, std::string(1, ch));
      std::array<std::uint8_t, 64> bits{};
      for (int i = 0; i < 64; ++i) bits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(plat::gfx::getPixel(i % 8, i / 8));
      font_.emplace_back(ch, bits);
    }
    plat::gfx::clearDevice();
    // A busy background, so that a screen not put back shows.
    for (int y = 0; y < 200; y += 9) plat::gfx::outTextXY(0, y, std::string(80, 'o'));
    find_ = createOb(nullptr, ButtonObject,
                     {W_X, 60, W_Y, 1, B_LABEL, "[F]ind", W_ALTKEY, 'F', L_TYPE, 1, L_ITEMS,
                      "Works that contain pattern [F2]", "Pattern in word list       [F1]",
                      "Ignore Diacriticals", nullptr, L_PROC, onItem, END_LIST});
    text_ = createOb(nullptr, ButtonObject,
                     {W_X, 119, W_Y, 1, B_LABEL, "[T]ext", W_ALTKEY, 'T', L_ITEMS, "Get current work",
                      "Search", nullptr, L_PROC, onItem, END_LIST});
    quit_ = createOb(nullptr, ButtonObject,
                     {W_X, 200, W_Y, 1, B_LABEL, "[Q]uit", W_ALTKEY, 'Q', B_PROC, onQuit, END_LIST});
    kept_objects.insert(kept_objects.end(), {find_, text_, quit_});
    setFocus(holder_cell, &holder_cell);
    for (std::size_t i = 0; i < words.size(); ++i) {
      words[i] = "item number " + std::to_string(i);
      word_ptrs[i] = words[i].c_str();
    }
    word_ptrs[25] = nullptr;
  }
  void TearDown() override { uitest::LetGoOfObjects(); }

  void press(std::uint16_t key, std::uint16_t shift = 0) {
    plat::headless::pushKey(key, shift);
    keyLoopStep();
  }
  void alt(std::uint16_t key) { press(key, plat::kbd::kAlt); }
  List& listOf(Handle button) {
    return *HandleRecord<List>(ButtonListHandle(HandleRecord<Button>(button)));
  }
  Handle focus() {
    Window* core = nullptr;
    Handle handle = nullptr;
    getFocus(&core, &handle);
    return handle;
  }
  // Whether row k of a shown list is inverted (the pixel just inside its
  // band's left end).
  bool rowInverted(const List& l, int k) {
    return plat::gfx::getPixel(l.x1 + 1, l.y1 + 13 * k + 13) == 1;
  }
  // The text drawn on row k of a shown Latin list, read back by comparing
  // with the font.
  std::string rowText(const List& l, int k) {
    std::string found;
    const auto screen = plat::gfx::snapshot();
    const int y = l.y1 + 13 * k + 3;
    const int flip = rowInverted(l, k) ? 1 : 0;
    for (int c = 0; c < 48; ++c) {
      const int x = l.x1 + 5 + 8 * c;
      if (x + 8 > l.x2) break;
      char best = '?';
      for (const auto& [ch, bits] : font_) {
        bool same = true;
        for (int dy = 0; dy < 8 && same; ++dy) {
          for (int dx = 0; dx < 8 && same; ++dx) {
            same = screen[static_cast<std::size_t>((y + dy) * 640 + x + dx)] ==
                   (bits[static_cast<std::size_t>(dy * 8 + dx)] ^ flip);
          }
        }
        if (same) {
          best = ch;
          break;
        }
      }
      found += best;
    }
    while (!found.empty() && found.back() == ' ') found.pop_back();
    return found;
  }

  // The 8 by 8 pictures of the printable characters in the text font.
  std::vector<std::pair<char, std::array<std::uint8_t, 64>>> font_;
  Handle find_ = nullptr;
  Handle text_ = nullptr;
  Handle quit_ = nullptr;
};

TEST_F(Lists, ButtonsAreSizedByTheirLabelsAndMenusDropUnderThem) {
  const Window& b = **find_;
  EXPECT_EQ(b.left, 60);
  EXPECT_EQ(b.top, 1);
  EXPECT_EQ(b.right, 112);
  EXPECT_EQ(b.bottom, 13);
  alt(kAltF);
  const List& l = listOf(find_);
  EXPECT_EQ(l.x1, 60);
  EXPECT_EQ(l.y1, 14);
  EXPECT_EQ(l.x2, 60 + 9 * 31);
  // Three rows of 13 inside the frame.
  EXPECT_EQ(l.y2, 14 + 13 * 3 + 1);
  EXPECT_NE(l.screenMap, nullptr);
  EXPECT_EQ(focus(), ButtonListHandle(HandleRecord<Button>(find_)));
  EXPECT_TRUE(rowInverted(l, 0));
  EXPECT_EQ(rowText(l, 1), "Pattern in word list       [F1]");
  // The button is drawn normal again while its list is down.
  EXPECT_EQ(plat::gfx::getPixel(60, 1), 1);
  EXPECT_EQ(plat::gfx::getPixel(61, 2), 0);
}

TEST_F(Lists, EscapePutsTheScreenAndTheFocusBack) {
  const auto before = plat::gfx::snapshot();
  alt(kAltF);
  EXPECT_NE(plat::gfx::snapshot(), before);
  press(plat::key::kEscape);
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(focus(), &holder_cell);
  EXPECT_EQ(listOf(find_).screenMap, nullptr);
  EXPECT_EQ(focus_on, 2) << "once in set-up, once when the list went";
  // Keys reach the holder again.
  press(0x1E61);
  EXPECT_EQ(holder_record.keys, 1);
}

TEST_F(Lists, EnterTakesTheListDownBeforeItsProcedureRuns) {
  const auto before = plat::gfx::snapshot();
  alt(kAltF);
  press(plat::key::kDown);
  press(plat::key::kDown);
  press(plat::key::kEnter);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].first, 2);
  EXPECT_EQ(chosen[0].second, "Ignore Diacriticals");
  EXPECT_TRUE(focus_back_when_chosen);
  EXPECT_EQ(plat::gfx::snapshot(), before);
  // It reopens at the item chosen last.
  alt(kAltF);
  EXPECT_EQ(listOf(find_).Selection, 2);
  EXPECT_TRUE(rowInverted(listOf(find_), 2));
}

TEST_F(Lists, UpOnTheFirstAndDownOnTheLastBeep) {
  alt(kAltF);
  const List& l = listOf(find_);
  const auto top = plat::gfx::snapshot();
  press(plat::key::kUp);
  EXPECT_EQ(plat::headless::beepCount(), 1);
  EXPECT_EQ(plat::gfx::snapshot(), top);
  press(plat::key::kDown);
  press(plat::key::kDown);
  const auto bottom = plat::gfx::snapshot();
  press(plat::key::kDown);
  EXPECT_EQ(plat::headless::beepCount(), 2);
  EXPECT_EQ(plat::gfx::snapshot(), bottom);
  EXPECT_EQ(l.Selection, 2);
  EXPECT_TRUE(rowInverted(l, 2));
  EXPECT_FALSE(rowInverted(l, 1));
}

TEST_F(Lists, ASecondMenuTakesTheFirstDown) {
  const auto before = plat::gfx::snapshot();
  alt(kAltT);
  const auto text_alone = plat::gfx::snapshot();
  press(plat::key::kEscape);
  ASSERT_EQ(plat::gfx::snapshot(), before);
  alt(kAltF);
  alt(kAltT);
  EXPECT_EQ(listOf(find_).screenMap, nullptr);
  EXPECT_EQ(plat::gfx::snapshot(), text_alone);
  press(plat::key::kEscape);
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(focus(), &holder_cell);
}

TEST_F(Lists, TheSameHotKeyAgainDropsTheListAgain) {
  alt(kAltF);
  press(plat::key::kDown);
  const auto shown = plat::gfx::snapshot();
  alt(kAltF);
  EXPECT_EQ(plat::gfx::snapshot(), shown);
  EXPECT_EQ(listOf(find_).Selection, 1);
  press(plat::key::kEscape);
  EXPECT_EQ(focus(), &holder_cell) << "the focus saved is not the list itself";
}

TEST_F(Lists, AButtonWithoutAListStaysInvertedWhileItsProcedureRuns) {
  const auto before = plat::gfx::snapshot();
  alt(kAltQ);
  EXPECT_EQ(quit_calls, 1);
  // [Q]uit: 200..252 across, 1..13 down.
  auto inverted = before;
  for (int y = 1; y <= 13; ++y) {
    for (int x = 200; x <= 252; ++x) inverted[static_cast<std::size_t>(y * 640 + x)] ^= 1;
  }
  EXPECT_EQ(screen_in_quit, inverted);
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(focus(), &holder_cell);
}

TEST_F(Lists, TwentyFiveItemsScrollAndPage) {
  List& l = listOf(text_);
  setList(ButtonListHandle(HandleRecord<Button>(text_)), word_ptrs.data(), 25);
  alt(kAltT);
  ASSERT_EQ(l.y2 - l.y1, 131) << "ten rows inside the frame";
  for (int i = 0; i < 9; ++i) press(plat::key::kDown);
  EXPECT_EQ(l.row, 9);
  EXPECT_EQ(rowText(l, 0), "item number 0");
  press(plat::key::kDown);  // the tenth press scrolls by one line
  EXPECT_EQ(l.Selection, 10);
  EXPECT_EQ(l.row, 9);
  EXPECT_EQ(rowText(l, 0), "item number 1");
  EXPECT_EQ(rowText(l, 9), "item number 10");
  EXPECT_TRUE(rowInverted(l, 9));
  EXPECT_FALSE(rowInverted(l, 8));
  // Up on the first row scrolls back.
  for (int i = 0; i < 10; ++i) press(plat::key::kUp);
  EXPECT_EQ(l.Selection, 0);
  EXPECT_EQ(l.row, 0);
  EXPECT_EQ(rowText(l, 0), "item number 0");
  EXPECT_EQ(rowText(l, 1), "item number 1");

  // PgDn from item 3: item 13 on the row item 3 was on.
  for (int i = 0; i < 3; ++i) press(plat::key::kDown);
  press(plat::key::kPgDn);
  EXPECT_EQ(l.Selection, 13);
  EXPECT_EQ(l.row, 3);
  EXPECT_EQ(rowText(l, 0), "item number 10");
  EXPECT_TRUE(rowInverted(l, 3));
  // PgUp from 13: item 3, drawn from item 0, the highlight on row 3.
  press(plat::key::kPgUp);
  EXPECT_EQ(l.Selection, 3);
  EXPECT_EQ(l.row, 3);
  EXPECT_EQ(rowText(l, 0), "item number 0");
  EXPECT_TRUE(rowInverted(l, 3));
  // PgDn from item 20 does nothing; PgUp from item 3 neither.
  press(plat::key::kPgUp);
  EXPECT_EQ(l.Selection, 3);
  press(plat::key::kPgDn);
  for (int i = 0; i < 7; ++i) press(plat::key::kDown);
  ASSERT_EQ(l.Selection, 20);
  const auto at_20 = plat::gfx::snapshot();
  press(plat::key::kPgDn);
  EXPECT_EQ(l.Selection, 20);
  EXPECT_EQ(plat::gfx::snapshot(), at_20);
  EXPECT_EQ(plat::headless::beepCount(), 0);
  press(plat::key::kEnter);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].first, 20);
  EXPECT_EQ(chosen[0].second, "item number 20");
}

TEST_F(Lists, AListEmptiedWhileShownGoesDownAndHandsNothingOn) {
  const auto before = plat::gfx::snapshot();
  Handle lh = ButtonListHandle(HandleRecord<Button>(text_));
  setList(lh, word_ptrs.data(), 25);
  alt(kAltT);
  // A function key runs with the list shown and empties it.
  setList(lh, nullptr, 0);
  EXPECT_EQ(plat::gfx::snapshot(), before) << "taken down by setList";
  EXPECT_EQ(focus(), &holder_cell);
  // Its keys no longer reach it; shown empty, it only goes down on Enter.
  setFocus(*lh, lh);
  press(plat::key::kDown);
  press(plat::key::kUp);
  EXPECT_EQ(plat::headless::beepCount(), 2);
  press(plat::key::kEnter);
  EXPECT_TRUE(chosen.empty());
  // An empty list never drops.
  alt(kAltT);
  EXPECT_EQ(HandleRecord<List>(lh)->screenMap, nullptr);
}

TEST_F(Lists, LongItemsAreCutWhenDrawnAndWholeWhenScrolledIn) {
  std::string long_item = "a long item of forty-one characters, here";
  ASSERT_EQ(long_item.size(), 41u);
  std::array<const char*, 12> items{};
  for (std::size_t i = 0; i < 11; ++i) items[i] = word_ptrs[i];
  items[10] = long_item.c_str();
  Handle lh = ButtonListHandle(HandleRecord<Button>(text_));
  setList(lh, items.data(), 11);
  // Widen the list as a button does for its longest item.
  alt(kAltT);
  const List& l = listOf(text_);
  EXPECT_EQ(l.x2, 119 + 9 * 41);
  for (int i = 0; i < 10; ++i) press(plat::key::kDown);
  EXPECT_EQ(rowText(l, 9), long_item) << "scrolled in whole";
  press(plat::key::kPgUp);
  press(plat::key::kPgDn);
  EXPECT_EQ(rowText(l, 0 + l.row), long_item.substr(0, 34)) << "drawn cut to 34";
}

TEST_F(Lists, ItemsGivenInTheAttributeListAreCopied) {
  char item[60];
  std::memset(item, 'x', sizeof item - 1);
  item[59] = '\0';
  std::string second = "second";
  Handle b = createOb(nullptr, ButtonObject,
                      {W_X, 300, W_Y, 100, B_LABEL, "[M]", L_ITEMS, item, second.c_str(), "3", "4",
                       "5", "6", "7", "8", "9", "10", "11", "12", nullptr, L_TYPE, 0, END_LIST});
  kept_objects.push_back(b);
  const List& l = listOf(b);
  EXPECT_EQ(l.ListSize, 10);
  EXPECT_EQ(l.Type, 0);
  EXPECT_EQ(std::strlen(l.list[0]), 39u);
  second = "changed";
  EXPECT_STREQ(l.list[1], "second");
  ChangeListItem(ButtonListHandle(HandleRecord<Button>(b)), 1, "Include Diacriticals");
  EXPECT_STREQ(l.list[1], "Include Diacriticals");
  ChangeListItem(ButtonListHandle(HandleRecord<Button>(b)), 10, "past the end");
  EXPECT_STREQ(l.list[9], "10");
}

}  // namespace
