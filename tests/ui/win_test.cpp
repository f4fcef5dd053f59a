// The screen core: attribute lists, object creation, hot keys, the key
// loop's dispatch, focus, and the screen helpers.
#include "ui/win.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "base/tlgmem.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"

namespace {

// A class of probe objects that records every operation called on it.
struct Probe {
  Window window;
  int id;
  const char* label;
  std::array<const char*, 10> items;
  int item_count;
};

std::deque<Probe> probes;          // objects live to the end of the test program
std::deque<Window*> handle_cells;  // and so do their handles
std::vector<std::string> events;

int idOf(Handle h) { return HandleRecord<Probe>(h)->id; }
void note(const char* what, Handle h) {
  events.push_back(std::string(what) + std::to_string(idOf(h)));
}

void probeMake(Handle h) { note("make", h); }
void probeAlt(Handle h) { note("alt", h); }
void probeSwitch(Handle h) { note("switch", h); }
void probeFocusOn(Handle h) { note("on", h); }
void probeFocusOff(Handle h) { note("off", h); }
void probeKey(Handle h, std::uint16_t key, std::uint16_t mod) {
  char text[32];
  std::snprintf(text, sizeof text, "key%d:%04x:%x", idOf(h), key, mod);
  events.emplace_back(text);
}

Window ProbeWindow{};
Window BareWindow{};
Handle allocFrom(const Window& tmpl) {
  Probe& p = probes.emplace_back();
  p.window = tmpl;
  p.id = static_cast<int>(probes.size());
  p.label = nullptr;
  p.items = {};
  p.item_count = 0;
  Window*& cell = handle_cells.emplace_back(&p.window);
  return &cell;
}
Handle allocProbe() { return allocFrom(ProbeWindow); }
Handle allocBare() { return allocFrom(BareWindow); }

// Walks the list as a class does: the core first, then its own identifiers.
Window* setProbeAttributes(Handle h, AttrCursor cursor) {
  Probe* p = HandleRecord<Probe>(h);
  setCoreAttributes(&p->window, cursor);
  for (;;) {
    const std::uint16_t id = cursor.next().word();
    if (id == END_LIST) break;
    if (id == W_ALTKEY) {
      p->window.AltKey = cursor.next().signedWord();
    } else if (id == B_LABEL) {
      p->label = cursor.next().string();
    } else if (id == E_VISIBLE) {
      p->window.visible = cursor.next().word();
    } else if (id == L_ITEMS) {
      for (const char* item = cursor.next().string(); item != nullptr;
           item = cursor.next().string()) {
        if (p->item_count < 10) p->items[static_cast<std::size_t>(p->item_count++)] = item;
      }
    } else {
      dropArg(&cursor, id);
    }
  }
  return &p->window;
}

// A class whose walk knows only the core.
Window* setCoreOnly(Handle h, AttrCursor cursor) {
  setCoreAttributes(*h, cursor);
  return *h;
}

int f1_calls = 0;
int f10_calls = 0;
void onF1() { ++f1_calls; }
void onF10() { ++f10_calls; }
void someTrigger() {}
int someButtonProc() { return 1; }
void someItemProc(std::int16_t, const char*) {}

class ScreenCore : public testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    initWin();
    ProbeWindow = Window{1,
                         0,
                         0,
                         100,
                         100,
                         '0',
                         allocProbe,
                         setProbeAttributes,
                         probeMake,
                         nullptr,
                         probeKey,
                         probeAlt,
                         probeSwitch,
                         probeFocusOn,
                         probeFocusOff};
    events.clear();
    f1_calls = f10_calls = 0;
  }
  Probe& probe(Handle h) { return *HandleRecord<Probe>(h); }
  void press(std::uint16_t key, std::uint16_t shift = 0) {
    plat::headless::pushKey(key, shift);
    keyLoopStep();
  }
};

TEST_F(ScreenCore, WidthBeforeXAddsToTheTemplatesLeft) {
  Handle h = createOb(nullptr, &ProbeWindow,
                      {W_WIDTH, 50, W_X, 10, W_HEIGHT, 20, W_Y, 7, W_ALTKEY, 'B', END_LIST});
  const Window& w = probe(h).window;
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.right, 50);
  EXPECT_EQ(w.top, 7);
  EXPECT_EQ(w.bottom, 20);
  EXPECT_EQ(w.AltKey, 'B');
}

TEST_F(ScreenCore, ItemsAndOtherClassesIdentifiersAreSkippedByEveryWalk) {
  const AttrList list = {W_X,
                         5,
                         L_ITEMS,
                         "one",
                         "two",
                         "three",
                         nullptr,
                         B_LABEL,
                         "[F]ind",
                         T_TITLE,
                         "title",
                         E_TRIGGER,
                         someTrigger,
                         B_PROC,
                         someButtonProc,
                         L_PROC,
                         someItemProc,
                         E_WIDTH,
                         25,
                         W_Y,
                         9,
                         W_HEIGHT,
                         30,
                         END_LIST};
  Handle h = createOb(nullptr, &ProbeWindow, list);
  const Probe& p = probe(h);
  EXPECT_EQ(p.window.left, 5);
  EXPECT_EQ(p.window.top, 9);
  EXPECT_EQ(p.window.bottom, 39);
  EXPECT_STREQ(p.label, "[F]ind");
  ASSERT_EQ(p.item_count, 3);
  EXPECT_STREQ(p.items[2], "three");

  Window core_only = ProbeWindow;
  core_only.setAttProc = setCoreOnly;
  Handle c = createOb(nullptr, &core_only, list);
  EXPECT_EQ(probe(c).window.left, 5);
  EXPECT_EQ(probe(c).window.top, 9);
  EXPECT_EQ(probe(c).window.bottom, 39);
  EXPECT_EQ(probe(c).window.right, 100);
}

TEST_F(ScreenCore, DropArgSkipsByTheIdentifiersSize) {
  const AttrList list = {"a", "b", nullptr, 7, "label", 8, 9, 10, END_LIST};
  AttrCursor cursor(list);
  dropArg(&cursor, L_ITEMS);
  EXPECT_EQ(cursor.next().word(), 7);
  dropArg(&cursor, B_LABEL);  // one pointer
  EXPECT_EQ(cursor.next().word(), 8);
  dropArg(&cursor, W_X);  // one word
  EXPECT_EQ(cursor.next().word(), 10);
  dropArg(&cursor, 0x0099);  // no argument at all
  EXPECT_EQ(cursor.next().word(), END_LIST);
  // Past the end every cell is the end of the list.
  dropArg(&cursor, L_ITEMS);
  EXPECT_TRUE(cursor.atEnd());
  EXPECT_EQ(cursor.next().word(), END_LIST);
}

TEST_F(ScreenCore, CreateDrawsWhenVisibleAndMakesTheNewObjectCurrentAndFocused) {
  Handle a = createOb(nullptr, &ProbeWindow, {END_LIST});
  Handle b = createOb(nullptr, &ProbeWindow, {E_VISIBLE, 0, END_LIST});
  EXPECT_EQ(events, (std::vector<std::string>{"make" + std::to_string(idOf(a))}));
  Window* core = nullptr;
  Handle handle = nullptr;
  getCurrent(&core, &handle);
  EXPECT_EQ(handle, b);
  EXPECT_EQ(core, *b);
  getFocus(&core, &handle);
  EXPECT_EQ(handle, b);
}

TEST_F(ScreenCore, TheObjectCreatedLaterOwnsTheHotKey) {
  createOb(nullptr, &ProbeWindow, {W_ALTKEY, 'A', END_LIST});
  Handle second = createOb(nullptr, &ProbeWindow, {W_ALTKEY, 'A', END_LIST});
  Handle none = createOb(nullptr, &ProbeWindow, {END_LIST});  // keeps "0"
  Handle bad = createOb(nullptr, &ProbeWindow, {W_ALTKEY, 'a', END_LIST});
  events.clear();
  press(0x1E00, plat::kbd::kAlt);  // Alt-A
  EXPECT_EQ(events, (std::vector<std::string>{"switch" + std::to_string(idOf(bad)),
                                              "alt" + std::to_string(idOf(second))}));
  events.clear();
  press(0x1E00, plat::kbd::kAlt);  // again: closes and reopens
  EXPECT_EQ(events, (std::vector<std::string>{"switch" + std::to_string(idOf(second)),
                                              "alt" + std::to_string(idOf(second))}));
  events.clear();
  press(0x2000, plat::kbd::kAlt);  // Alt-D: nobody's
  EXPECT_TRUE(events.empty());
  (void)none;
}

TEST_F(ScreenCore, AltWithANonLetterIsIgnored) {
  createOb(nullptr, &ProbeWindow, {W_ALTKEY, 'A', END_LIST});
  createOb(nullptr, &ProbeWindow, {END_LIST});
  BindFuncKey(0, onF1);
  events.clear();
  for (std::uint16_t key :
       {std::uint16_t{0x6800} /* Alt-F1 */, std::uint16_t{0x3B00} /* F1 */,
        std::uint16_t{0x7800} /* Alt-1 */, std::uint16_t{0x011B}, std::uint16_t{0x1C0D}}) {
    press(key, plat::kbd::kAlt);
  }
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(f1_calls, 0);
}

TEST_F(ScreenCore, FunctionKeysRunTheirProceduresAndNeverReachTheFocus) {
  createOb(nullptr, &ProbeWindow, {END_LIST});
  BindFuncKey(0, onF1);
  BindFuncKey(9, onF10);
  BindFuncKey(10, onF1);  // no such key
  events.clear();
  press(0x3B00);
  press(0x4400);
  press(0x4400);
  press(0x3F00);  // F5, unbound
  press(0x3B01);  // in the range, but no function key
  EXPECT_EQ(f1_calls, 1);
  EXPECT_EQ(f10_calls, 2);
  EXPECT_TRUE(events.empty());

  initWin();  // empties the table
  press(0x3B00);
  EXPECT_EQ(f1_calls, 1);
}

TEST_F(ScreenCore, OtherKeysGoToTheFocusWithTheShiftState) {
  Handle a = createOb(nullptr, &ProbeWindow, {END_LIST});
  Handle b = createOb(nullptr, &ProbeWindow, {END_LIST});
  events.clear();
  press(0x2D78);                         // x
  press(0x2D58, plat::kbd::kLeftShift);  // X
  press(0x4800, 0x20);                   // Up with Num Lock on
  press(0x2E03, plat::kbd::kCtrl);       // Ctrl-C
  const std::string id = std::to_string(idOf(b));
  EXPECT_EQ(events, (std::vector<std::string>{"key" + id + ":2d78:0", "key" + id + ":2d58:2",
                                              "key" + id + ":4800:20", "key" + id + ":2e03:4"}));
  events.clear();
  setFocus(*a, a);
  press(0x1265);
  EXPECT_EQ(events, (std::vector<std::string>{"off" + id, "on" + std::to_string(idOf(a)),
                                              "key" + std::to_string(idOf(a)) + ":1265:0"}));
}

TEST_F(ScreenCore, EmptySlotsAreNotCalled) {
  BareWindow = Window{1,       0,       0,       100,     100,     'Z',     allocBare, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  Handle h = createOb(nullptr, &BareWindow, {W_X, 3, END_LIST});
  EXPECT_EQ(probe(h).window.left, 0);  // no attribute procedure: nothing applied
  press(0x2C00, plat::kbd::kAlt);      // Alt-Z: current again, no procedures
  press(0x1E61);
  setFocus(*h, h);
  SetNewObject(*h, h);
  EXPECT_TRUE(events.empty());
}

TEST(LetterOfScancode, PlacesAltLettersAndFunctionKeys) {
  EXPECT_EQ(letterOfScancode(0x1E00), 0);   // Alt-A
  EXPECT_EQ(letterOfScancode(0x1000), 16);  // Alt-Q
  EXPECT_EQ(letterOfScancode(0x2C00), 25);  // Alt-Z
  EXPECT_EQ(letterOfScancode(0x3B00), 0);   // F1
  EXPECT_EQ(letterOfScancode(0x4000), 5);   // F6
  EXPECT_EQ(letterOfScancode(0x4400), 9);   // F10
  EXPECT_EQ(letterOfScancode(0x1E61), 0);   // a: absent
  // Every Alt letter in the order of the alphabet.
  const std::array<std::uint16_t, 26> qwerty_scan = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(
        letterOfScancode(static_cast<std::uint16_t>(qwerty_scan[static_cast<std::size_t>(i)] << 8)),
        i);
  }
}

// --- Screen helpers ---

class ScreenHelpers : public testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    initWin();
    // A framed area of four lines, each line marked with its own pixels.
    frame_ = Window{1,       20,      30,      220,     30 + 4 * 13 + 1, '0',     nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr,         nullptr, nullptr};
    plat::gfx::rectangle(frame_.left, frame_.top, frame_.right, frame_.bottom);
    for (int line = 0; line < 4; ++line) {
      plat::gfx::outTextXY(frame_.left + 3 + 8 * line, lineTop(line) + 2,
                           "LINE" + std::to_string(line));
      plat::gfx::putPixel(frame_.left + 1, lineTop(line), 1);
      plat::gfx::putPixel(frame_.right - 1, lineTop(line) + 12, 1);
    }
    plat::gfx::outTextXY(300, 40, "outside");
    before_ = plat::gfx::snapshot();
  }
  int lineTop(int line) const { return frame_.top + 13 * line + 1; }
  static int at(const std::vector<std::uint8_t>& s, int x, int y) {
    return s[static_cast<std::size_t>(y * 640 + x)];
  }
  bool inside(int x, int y) const {
    return x > frame_.left && x < frame_.right && y > frame_.top && y < frame_.bottom;
  }
  // Every pixel inside the frame is the old one `dy` rows higher (blank
  // where that falls outside), and every pixel outside is unchanged.
  void expectMovedBy(int dy) {
    const auto now = plat::gfx::snapshot();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        int want = at(before_, x, y);
        if (inside(x, y)) want = inside(x, y - dy) ? at(before_, x, y - dy) : 0;
        ASSERT_EQ(at(now, x, y), want) << x << "," << y << " moved by " << dy;
      }
    }
  }
  Window frame_{};
  std::vector<std::uint8_t> before_;
};

TEST_F(ScreenHelpers, ScrollMovesTheInsideByWholeLines) {
  ScrollWindow(frame_, 0);
  expectMovedBy(0);
  ScrollWindow(frame_, 1);
  expectMovedBy(13);
  ScrollWindow(frame_, -1);  // the line that left is gone
  for (int x = frame_.left + 1; x < frame_.right; ++x) {
    for (int y = lineTop(3); y < frame_.bottom; ++y) ASSERT_EQ(plat::gfx::getPixel(x, y), 0);
  }
}

TEST_F(ScreenHelpers, ScrollUpAndFarBeyondTheFrame) {
  ScrollWindow(frame_, -2);
  expectMovedBy(-26);
  ScrollWindow(frame_, 9);
  expectMovedBy(1000);
}

TEST_F(ScreenHelpers, HighLightInvertsOneLineAndTwiceRestoresIt) {
  HighLightLine(frame_, 2);
  const auto now = plat::gfx::snapshot();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool band = x > frame_.left && x < frame_.right && y >= lineTop(2) && y < lineTop(3);
      ASSERT_EQ(at(now, x, y), band ? 1 - at(before_, x, y) : at(before_, x, y)) << x << "," << y;
    }
  }
  HighLightLine(frame_, 2);
  EXPECT_EQ(plat::gfx::snapshot(), before_);
}

TEST_F(ScreenHelpers, ClearWindowKeepsTheFrameAndClearAreaTakesTheCorners) {
  clearWindow(&frame_);
  expectMovedBy(1000);
  clearArea(frame_.left, frame_.top, frame_.right, frame_.bottom);
  const auto now = plat::gfx::snapshot();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool area =
          x >= frame_.left && x <= frame_.right && y >= frame_.top && y <= frame_.bottom;
      ASSERT_EQ(at(now, x, y), area ? 0 : at(before_, x, y)) << x << "," << y;
    }
  }
}

TEST_F(ScreenHelpers, ASavedRectanglePutsBackWhereItCameFrom) {
  std::uint8_t* image = getScreenRec(15, 25, 230, 90);
  EXPECT_EQ(ScreenRecSize(image), plat::gfx::imageSize(15, 25, 230, 90));
  clearArea(0, 0, 639, 199);
  putScreenRec(15, 25, image, plat::gfx::PutOp::Copy);
  plat::gfx::outTextXY(300, 40, "outside");
  EXPECT_EQ(plat::gfx::snapshot(), before_);
  TLGfree(image);
}

}  // namespace
