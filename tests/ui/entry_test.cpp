// Entry fields: the Greek keyboard, Latin and number fields, the cursor and
// the sideways view, deleting, setting values, floating fields and their
// triggers, and the pick list under a field.
#include "ui/entry.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "support/scoped_swap.h"
#include "ui/button.h"
#include "ui/golden.h"
#include "ui/list.h"
#include "ui/screen_objects.h"
#include "ui/win.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(PELMAR_SOURCE_DIR) / "tests/ui/golden";

auto& kept_objects = *new std::vector<Handle>;  // screen objects live on
int triggers = 0;
std::string value_at_trigger;
Handle context_for_trigger = nullptr;
void onContextLeft() {
  ++triggers;
  std::array<char, 128> value{};
  EntryGetValue(context_for_trigger, value);
  value_at_trigger = value.data();
}
std::vector<std::pair<int, std::string>> picked;
void onPick(std::int16_t item, const char* text) { picked.emplace_back(item, text); }

// Greek words of a pick list.
constexpr std::array<const char*, 25> kWords = {
    "LO/GOS",   "LO/GOI",   "LO/GON",    "LO/GOU",    "LO/GW|",    "LO/GWN",    "LO/GOIS",
    "LO/GOUS",  "LOGI/ZW",  "LOGISMO/S", "LOGIKO/S",  "LOGOGRA/FOS", "LOGOPOIO/S", "LO/GIOS",
    "LOGI/OU",  "LOGI/WN",  "LOGA/DES", "LOGEI/A",   "LOGEU/S",   "LOGXH",     "LO/GXAS",
    "LOGXO/S",  "LOXA/W",   "LO/XOS",   "LOXI/A",
};

class Entries : public testing::Test {
 protected:
  testsupport::ScopedSwap<std::uint16_t> latin_mode_{latin_mode, 0};
  void SetUp() override {
    plat::headless::reset();
    initWin();
    triggers = 0;
    picked.clear();
    pattern_ = createOb(nullptr, EntryObject,
                        {W_X, 1, W_Y, 15, B_LABEL, "[P]attern", W_ALTKEY, 'P', B_PROC, nullptr,
                         L_PROC, onPick, L_TYPE, 0, E_WIDTH, 25, E_TYPE, 0, END_LIST});
    author_ = createOb(nullptr, EntryObject,
                       {W_X, 312, W_Y, 15, B_LABEL, "[A]uthor", W_ALTKEY, 'A', B_PROC, nullptr,
                        L_PROC, onPick, E_WIDTH, 27, E_TYPE, 1, END_LIST});
    context_ = createOb(nullptr, EntryObject,
                        {W_X, 200, W_Y, 80, B_LABEL, "Co[n]text", W_ALTKEY, 'N', B_PROC, nullptr,
                         L_PROC, nullptr, E_WIDTH, 15, E_VISIBLE, 0, E_FIXED, 0, E_TRIGGER,
                         onContextLeft, E_TYPE, 2, END_LIST});
    context_for_trigger = context_;
    kept_objects.insert(kept_objects.end(), {pattern_, author_, context_});
    EntrySetValue(context_, "1");
    EntrySelect(pattern_);
  }
  void TearDown() override { uitest::LetGoOfObjects(); }

  void press(std::uint16_t key, std::uint16_t shift = 0) {
    plat::headless::pushKey(key, shift);
    keyLoopStep();
  }
  void type(const std::string& text) {
    for (char c : text) {
      const auto stroke = plat::key::strokeForChar(c);
      ASSERT_TRUE(stroke.has_value()) << c;
      press(stroke->word, stroke->shift);
    }
  }
  void alt(char letter) {
    press(plat::key::strokeForName(std::string("Alt-") + letter)->word, plat::kbd::kAlt);
  }
  std::string value(Handle h) {
    std::array<char, 128> v{};
    EntryGetValue(h, v);
    return v.data();
  }
  Entry& entry(Handle h) { return *HandleRecord<Entry>(h); }
  std::string charcodes(Handle h) {
    std::string s;
    for (int i = 0; i < entry(h).curpos; ++i) s += static_cast<char>(entry(h).btext[static_cast<std::size_t>(i)].charcode);
    return s;
  }
  Handle focus() {
    Window* core = nullptr;
    Handle handle = nullptr;
    getFocus(&core, &handle);
    return handle;
  }

  Handle pattern_ = nullptr;
  Handle author_ = nullptr;
  Handle context_ = nullptr;
};

TEST_F(Entries, GeometryOfAFieldAndItsLabel) {
  const Entry& e = entry(pattern_);
  EXPECT_EQ(e.window.left, 1);
  EXPECT_EQ(e.window.top, 15);
  EXPECT_EQ(e.window.right, 306);
  EXPECT_EQ(e.window.bottom, 31);
  const Window& b = **EntryButtonHandle(pattern_);
  EXPECT_EQ(b.left, 3);
  EXPECT_EQ(b.top, 17);
  EXPECT_EQ(b.right, 79);
  EXPECT_EQ(b.bottom, 29);
  EXPECT_EQ(e.xpos, 81);
  EXPECT_EQ(e.ypos, 20);
  EXPECT_EQ(entry(author_).window.right, 627);
  EXPECT_EQ(entry(context_).window.right, 415);
  EXPECT_EQ(entry(context_).window.visible, 0);
  EXPECT_EQ(focus(), pattern_);
}

TEST_F(Entries, TheGreekKeyboardShowsGreekAndKeepsBetaCode) {
  type("logoj");
  EXPECT_EQ(value(pattern_), "logoS");
  EXPECT_EQ(charcodes(pattern_), "logoj");
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "entry_logoj"));
  press(plat::key::kEscape);
  EXPECT_EQ(value(pattern_), "");
  type("LOGOJ");
  EXPECT_EQ(value(pattern_), "LOGOS");
  EXPECT_EQ(charcodes(pattern_), "LOGOJ");
}

TEST_F(Entries, MarksJoinTheLetterBeforeThemAndBackspaceTakesThemAll) {
  const auto empty_field = plat::gfx::snapshot();
  type("a)/");
  EXPECT_EQ(value(pattern_), "a)/");
  ASSERT_EQ(entry(pattern_).curpos, 1);
  const BETALETTER& a = entry(pattern_).btext[0];
  EXPECT_EQ(a.charcode, 'a');
  EXPECT_EQ(a.dc_num, 1);
  EXPECT_EQ(a.dc_codes[0], ']');
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "entry_alpha_smooth_acute"));
  press(plat::key::kBackspace);
  EXPECT_EQ(value(pattern_), "");
  EXPECT_EQ(entry(pattern_).curpos, 0);
  EXPECT_EQ(plat::gfx::snapshot(), empty_field);
  // An iota subscript reaches below the cell; it goes with its letter.
  type("w|");
  press(plat::key::kBackspace);
  EXPECT_EQ(plat::gfx::snapshot(), empty_field);
}

TEST_F(Entries, AMarkWithoutRoomIsRefused) {
  const auto empty_field = plat::gfx::snapshot();
  type("/");
  EXPECT_EQ(plat::headless::beepCount(), 1);
  EXPECT_EQ(value(pattern_), "");
  EXPECT_EQ(plat::gfx::snapshot(), empty_field);
  // After a plain character, and a fourth mark.
  type("%/");
  EXPECT_EQ(plat::headless::beepCount(), 2);
  EXPECT_EQ(value(pattern_), "%");
  press(plat::key::kEscape);
  type("a/=+|");
  EXPECT_EQ(plat::headless::beepCount(), 3);
  EXPECT_EQ(value(pattern_), "a/=+");
  // Keys without a printable character are refused too.
  press(plat::key::kTab);
  press(plat::key::kCtrlN, plat::kbd::kCtrl);
  EXPECT_EQ(plat::headless::beepCount(), 5);
  EXPECT_EQ(value(pattern_), "a/=+");
}

TEST_F(Entries, OperatorsAndMarkupArePlainOnTheGreekKeyboard) {
  type("ab & cd %");
  EXPECT_EQ(value(pattern_), "ab & cd %");
  const Entry& e = entry(pattern_);
  EXPECT_EQ(e.btext[3].dc_num, kPlainCharacter);
  EXPECT_EQ(e.btext[3].dc_codes[0], '&');
  EXPECT_EQ(e.btext[2].charcode, ' ');
  EXPECT_NE(e.btext[2].dc_num, kPlainCharacter);
}

TEST_F(Entries, TypingPastTheWidthScrollsTheView) {
  const std::string word = "abgdezhqiklmncoprstufxywabgde";  // 29 letters
  type(word);
  const Entry& e = entry(pattern_);
  EXPECT_EQ(e.curpos, 29);
  EXPECT_EQ(e.cursor_pos, 24);
  EXPECT_EQ(e.frame_start, 5);
  // The last cell holds only the triangle of the cursor.
  const auto with_cursor = plat::gfx::snapshot();
  int ink = 0;
  const int last_x = e.xpos + 9 * 24;
  for (int y = 16; y <= 30; ++y) {
    for (int x = last_x; x < last_x + 8; ++x) ink += with_cursor[static_cast<std::size_t>(y * 640 + x)];
  }
  EXPECT_EQ(ink, 1 + 3 + 5 + 6 + 5 + 3 + 1) << "the triangle's pixels alone";

  // Right at the end does nothing; Home then End comes back to the same screen.
  press(plat::key::kRight);
  EXPECT_EQ(plat::gfx::snapshot(), with_cursor);
  press(plat::key::kHome);
  EXPECT_EQ(e.frame_start, 0);
  EXPECT_EQ(e.cursor_pos, 0);
  EXPECT_NE(plat::gfx::snapshot(), with_cursor);
  press(plat::key::kEnd);
  EXPECT_EQ(e.frame_start + e.cursor_pos, 29);
  EXPECT_EQ(plat::gfx::snapshot(), with_cursor);
  // Left four times and Right four times also.
  for (int i = 0; i < 4; ++i) press(plat::key::kLeft);
  for (int i = 0; i < 4; ++i) press(plat::key::kRight);
  EXPECT_EQ(plat::gfx::snapshot(), with_cursor);

  // Backspace in a scrolled view brings the letter before the view back.
  press(plat::key::kBackspace);
  EXPECT_EQ(e.curpos, 28);
  EXPECT_EQ(e.frame_start, 4);
  EXPECT_EQ(e.cursor_pos, 24);
  EXPECT_EQ(value(pattern_), word.substr(0, 28));
  // The same screen as typing the 28 letters at once.
  const auto after_delete = plat::gfx::snapshot();
  press(plat::key::kEscape);
  type(word.substr(0, 28));
  EXPECT_EQ(plat::gfx::snapshot(), after_delete);
}

TEST_F(Entries, TheValueHasItsLimits) {
  alt('A');
  type(std::string(85, 'x'));
  EXPECT_EQ(entry(author_).curpos, 80);
  EXPECT_EQ(plat::headless::beepCount(), 5);
  // In a Greek field 127 characters: letters with their marks.
  alt('P');
  std::string marked;
  for (int i = 0; i < 45; ++i) marked += "a)/";
  type(marked);
  EXPECT_EQ(value(pattern_).size(), 127u);
  EXPECT_EQ(entry(pattern_).curpos, 43);
  std::array<char, 8> small{};
  EntryGetValue(pattern_, small);
  EXPECT_EQ(std::string(small.data()), "a)/a)/a");
}

TEST_F(Entries, SettingAValue) {
  EntrySetValue(author_, "  abc  ");
  EXPECT_EQ(value(author_), "abc");
  EXPECT_EQ(entry(author_).cursor_pos, 0);
  EXPECT_EQ(entry(author_).frame_start, 0);
  EXPECT_EQ(entry(author_).curpos, 3);
  // A character the field refuses is skipped, without a beep.
  EntrySetValue(pattern_, "/a)");
  EXPECT_EQ(value(pattern_), "a)");
  EXPECT_EQ(plat::headless::beepCount(), 0);
  EntrySetValue(pattern_, "");
  EXPECT_EQ(entry(pattern_).curpos, 0);
  // A long value shows its beginning.
  EntrySetValue(author_, std::string(40, 'y').c_str());
  EXPECT_EQ(entry(author_).frame_start, 0);
  EXPECT_EQ(entry(author_).cursor_pos, 0);
}

TEST_F(Entries, TheFocusInvertsTheLabel) {
  // [P]attern's label is inverted, [A]uthor's is not.
  EXPECT_EQ(plat::gfx::getPixel(3, 17), 0);
  EXPECT_EQ(plat::gfx::getPixel(314, 17), 1);
  alt('A');
  EXPECT_EQ(plat::gfx::getPixel(3, 17), 1);
  EXPECT_EQ(plat::gfx::getPixel(314, 17), 0);
  EXPECT_EQ(focus(), author_);
}

TEST_F(Entries, AFloatingFieldComesAndGoesWithItsTrigger) {
  const auto before = plat::gfx::snapshot();
  alt('N');
  EXPECT_EQ(entry(context_).window.visible, 1);
  EXPECT_EQ(focus(), context_);
  EXPECT_EQ(value(context_), "1");
  EXPECT_EQ(entry(context_).curpos, 1) << "shows its value";
  // Escape empties it and leaves it open.
  press(plat::key::kEscape);
  EXPECT_EQ(value(context_), "");
  EXPECT_EQ(entry(context_).window.visible, 1);
  type("3");
  press(plat::key::kEnter);
  EXPECT_EQ(triggers, 1);
  EXPECT_EQ(value_at_trigger, "3");
  EXPECT_EQ(entry(context_).window.visible, 0);
  EXPECT_EQ(focus(), pattern_);
  EXPECT_EQ(plat::gfx::snapshot(), before);

  // Activating another field closes it and calls its trigger.
  alt('N');
  EXPECT_EQ(entry(context_).curpos, 1);
  alt('A');
  EXPECT_EQ(triggers, 2);
  EXPECT_EQ(entry(context_).window.visible, 0);
  EXPECT_EQ(focus(), author_);
}

TEST_F(Entries, AFloatingFieldShownByItsAttribute) {
  SetAttributes(context_, {E_VISIBLE, 1, END_LIST});
  EXPECT_EQ(entry(context_).window.visible, 1);
  EXPECT_EQ(focus(), context_);
  Window* core = nullptr;
  Handle current = nullptr;
  getCurrent(&core, &current);
  EXPECT_EQ(current, context_);
  press(plat::key::kEnter);
  EXPECT_EQ(triggers, 1);
  EXPECT_EQ(focus(), pattern_);
}

TEST_F(Entries, EnterDropsThePickListWhenItHasItems) {
  const auto before = plat::gfx::snapshot();
  press(plat::key::kEnter);
  EXPECT_EQ(focus(), pattern_) << "an empty list does not drop";
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(plat::headless::beepCount(), 0);

  EntrySetList(pattern_, kWords.data(), 25);
  EntryMakeList(pattern_);
  const List& l = *HandleRecord<List>(EntryListHandle(pattern_));
  EXPECT_EQ(l.x1, 1);
  EXPECT_EQ(l.x2, 306);
  EXPECT_EQ(l.y1, 32);
  EXPECT_EQ(l.y2, 32 + 131);
  for (int i = 0; i < 12; ++i) press(plat::key::kDown);
  EXPECT_EQ(l.Selection, 12);
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "pick_list_25_scrolled"));
  press(plat::key::kEnter);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].first, 12);
  EXPECT_EQ(picked[0].second, "LOGOPOIO/S");
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(focus(), pattern_);

  // Another field's activation takes a shown list down first.
  press(plat::key::kEnter);
  EXPECT_EQ(focus(), EntryListHandle(pattern_));
  alt('A');
  EXPECT_EQ(l.screenMap, nullptr);
  EXPECT_EQ(focus(), author_);
}

}  // namespace
