// The main screen: its objects and frames, the menus with their items, the
// hot keys, the floating entries' values, the Pattern entry on the Greek
// keyboard, and start-up through the program's own entry point.
#include "commands/mainscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/services.h"
#include "commands/callback.h"
#include "commands/main_screen_fixture.h"
#include "shell/pelmar.h"
#include "ui/button.h"
#include "ui/golden.h"
#include "ui/list.h"
#include "ui/txtwin.h"

namespace {

using mainscreen::kGolden;
using mainscreen::MainScreen;

struct Frame {
  const char* name;
  int left, top, right, bottom;
};

TEST_F(MainScreen, EveryFrameStandsWhereItBelongs) {
  const struct {
    Handle* handle;
    Frame frame;
  } objects[] = {
      {&help_button, {"Help", 1, 1, 53, 13}},
      {&search_button, {"Find", 60, 1, 112, 13}},
      {&text_button, {"Text", 119, 1, 171, 13}},
      {&info_button, {"Info", 178, 1, 230, 13}},
      {&print_button, {"Output", 237, 1, 305, 13}},
      {&quit_button, {"Quit", 312, 1, 364, 13}},
      {&word_entry, {"Pattern", 1, 15, 306, 31}},
      {&author_entry, {"Author", 312, 15, 627, 31}},
      {&work_entry, {"Work", 1, 33, 381, 49}},
      {&cit_entry, {"Cit.", 389, 33, 625, 49}},
      {&context_entry, {"Context", 200, 80, 415, 96}},
      {&sfile_entry, {"Save Filename", 100, 80, 498, 96}},
      {&txtwin, {"text window", 1, 51, 631, 195}},
  };
  for (const auto& o : objects) {
    ASSERT_NE(*o.handle, nullptr) << o.frame.name;
    const Window& w = ***o.handle;
    EXPECT_EQ(w.left, o.frame.left) << o.frame.name;
    EXPECT_EQ(w.top, o.frame.top) << o.frame.name;
    EXPECT_EQ(w.right, o.frame.right) << o.frame.name;
    EXPECT_EQ(w.bottom, o.frame.bottom) << o.frame.name;
  }
  // The version label keeps no handle; its frame is on the screen.
  for (const auto& [x, y] : {std::pair{371, 1}, {639, 1}, {371, 13}, {639, 13}, {500, 13}}) {
    EXPECT_EQ(plat::gfx::getPixel(x, y), 1) << x << "," << y;
  }
  EXPECT_EQ(plat::gfx::getPixel(370, 7), 0);
  // The Pattern entry has the focus, the text window's frame is dotted.
  EXPECT_EQ(focus(), word_entry);
  EXPECT_EQ(current(), word_entry);
  EXPECT_NE(plat::gfx::getPixel(100, 51), plat::gfx::getPixel(101, 51));
  EXPECT_EQ(value(context_entry), "1");
  EXPECT_EQ(value(sfile_entry), "plmrsave.btx");
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "main_start"));
}

TEST_F(MainScreen, EachMenuDropsWithItsItems) {
  const struct {
    const char* key;
    Handle* button;
    const char* golden;
    std::vector<std::string> items;
  } menus[] = {
      {"Alt-H", &help_button, "menu_help", {"Keyboard", "Patterns", "Commands"}},
      {"Alt-F",
       &search_button,
       "menu_find",
       {"Works that contain pattern [F2]", "Pattern in word list       [F1]",
        "All Matches in All Text", "Authors                    [F3]", "Ignore Diacriticals"}},
      {"Alt-T",
       &text_button,
       "menu_text",
       {"Get current work      [F4]", "Get next work in list [F5]", "Search",
        "Go To Citation        [F7]", "Set Context          Alt-N"}},
      {"Alt-I", &info_button, "menu_info", {"Canon Info", "Citation Info"}},
      {"Alt-O",
       &print_button,
       "menu_output",
       {"Print Current Citation [F8]", "Print All Matches", "Print Canon Information",
        "Save Current Citation  [F9]", "Save All Matches", "Save Canon Info"}},
  };
  const auto start = plat::gfx::snapshot();
  for (const auto& m : menus) {
    key(m.key);
    const List& l = *HandleRecord<List>(ButtonListHandle(HandleRecord<Button>(*m.button)));
    ASSERT_EQ(l.ListSize, static_cast<int>(m.items.size())) << m.key;
    for (std::size_t i = 0; i < m.items.size(); ++i)
      EXPECT_STREQ(l.list[i], m.items[i].c_str()) << m.key;
    EXPECT_EQ(l.Type, 1) << m.key;
    EXPECT_NE(l.screenMap, nullptr) << m.key;
    EXPECT_EQ(focus(), ButtonListHandle(HandleRecord<Button>(*m.button)));
    EXPECT_TRUE(golden::ScreenMatches(kGolden, m.golden)) << m.key;
    key("Esc");
    EXPECT_EQ(plat::gfx::snapshot(), start) << m.key;
    EXPECT_EQ(focus(), word_entry);
  }
  // A second menu takes the first down.
  key("Alt-F");
  key("Alt-O");
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "menu_output"));
  key("Esc");
  EXPECT_EQ(plat::gfx::snapshot(), start);
}

TEST_F(MainScreen, TheHotKeysReachTheirObjects) {
  const struct {
    const char* key;
    Handle* object;
  } keys[] = {{"Alt-P", &word_entry},  {"Alt-A", &author_entry}, {"Alt-W", &work_entry},
              {"Alt-C", &cit_entry},   {"Alt-R", &txtwin},       {"Alt-N", &context_entry},
              {"Alt-S", &sfile_entry}, {"Alt-P", &word_entry}};
  for (const auto& k : keys) {
    if (current() == sfile_entry) {
      // Leaving the Save Filename entry saves; with no text retrieved it
      // says so in a notice, answered here.
      ASSERT_TRUE(plat::headless::addScript(std::string(k.key) + "\nSpace\n"));
      keyLoopStep();
    } else {
      key(k.key);
    }
    EXPECT_EQ(current(), *k.object) << k.key;
    EXPECT_EQ(focus(), *k.object) << k.key;
  }
  // F10 and the letters without an object do nothing.
  const auto before = plat::gfx::snapshot();
  for (const char* k : {"F10", "Alt-B", "Alt-D", "Alt-E", "Alt-G", "Alt-J", "Alt-K", "Alt-L",
                        "Alt-M", "Alt-U", "Alt-V", "Alt-X", "Alt-Y", "Alt-Z"}) {
    key(k);
    EXPECT_EQ(current(), word_entry) << k;
    EXPECT_EQ(plat::gfx::snapshot(), before) << k;
  }
  EXPECT_EQ(plat::headless::beepCount(), 0);
}

TEST_F(MainScreen, TheFloatingEntriesShowTheirValuesOverTheTextWindow) {
  const auto before = plat::gfx::snapshot();
  key("Alt-N");
  EXPECT_EQ(value(context_entry), "1");
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "context_entry"));
  key("Enter");
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(focus(), word_entry);
  key("Alt-S");
  EXPECT_EQ(value(sfile_entry), "plmrsave.btx");
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "save_filename_entry"));
  // Activating another object closes it (and saves, which with no text
  // retrieved shows a notice, answered here).
  ASSERT_TRUE(plat::headless::addScript("Alt-A\nSpace\n"));
  keyLoopStep();
  EXPECT_EQ((**sfile_entry).visible, 0);
  EXPECT_EQ(focus(), author_entry);
  key("Alt-P");
  EXPECT_EQ(plat::gfx::snapshot(), before);
}

TEST_F(MainScreen, ThePatternEntryOnTheGreekKeyboard) {
  type("logoj");
  EXPECT_EQ(value(word_entry), "logoS");
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "pattern_logoj"));
  key("Esc");
  type("a)/");
  EXPECT_EQ(value(word_entry), "a)/");
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "pattern_alpha_smooth_acute"));
}

TEST_F(MainScreen, TheDiacriticalsItemSwitchesTheModeAndNamesIt) {
  const List& find = *HandleRecord<List>(ButtonListHandle(HandleRecord<Button>(search_button)));
  EXPECT_EQ(searchtype, 0);
  key("Alt-F");
  for (int i = 0; i < 4; ++i) key("Down");
  key("Enter");
  EXPECT_EQ(searchtype, 1);
  EXPECT_STREQ(find.list[4], "Include Diacriticals");
  EXPECT_EQ(focus(), word_entry);
  // The list reopens on the item, under its new name.
  key("Alt-F");
  EXPECT_EQ(find.Selection, 4);
  EXPECT_TRUE(golden::ScreenMatches(kGolden, "menu_find_include"));
  key("Enter");
  EXPECT_EQ(searchtype, 0);
  EXPECT_STREQ(find.list[4], "Ignore Diacriticals");
  EXPECT_EQ(find.ListSize, 5);
}

using MainScreenDeathTest = MainScreen;

TEST_F(MainScreenDeathTest, AFindItemOutsideTheMenuIsFatal) {
  EXPECT_EXIT(GetWordList(5, "no such item"), testing::ExitedWithCode(99),
              "^Fatal error number 99 in callback at line 64\n$");
  EXPECT_EXIT(GetWordList(-1, ""), testing::ExitedWithCode(99), "Fatal error number 99");
}

TEST_F(MainScreenDeathTest, QuitAsksAndEndsWithZeroOnYes) {
  const auto before = plat::gfx::snapshot();
  // Any answer but yes goes on with the screen as it was.
  ASSERT_TRUE(plat::headless::addScript("Alt-Q\n\"n\"\n"));
  keyLoopStep();
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(plat::headless::pendingItems(), 0u);
  const auto quit = [] {
    plat::headless::addScript("Alt-Q\n\"y\"\n");
    keyLoopStep();
  };
  EXPECT_EXIT(quit(), testing::ExitedWithCode(0), "^$");
}

// Start-up through the program's entry point, with the interface-test
// switch: the same screen, taken by the key script.
TEST(StartUpDeathTest, TheProgramComesUpWithTheMainScreen) {
  const auto shot = std::filesystem::path(PELMAR_BINARY_DIR) / "main_start_shot.png";
  std::filesystem::remove(shot);
  const auto start = [&shot] {
    plat::headless::reset();
    plat::headless::addScript("idle\nshot " + shot.string() + "\n");
    char program[] = "pelmar";
    char interface_test[] = "/I";
    char* argv[] = {program, interface_test, nullptr};
    PelmarMain(2, argv);
  };
  EXPECT_EXIT(start(), testing::ExitedWithCode(0), "^$");
  EXPECT_TRUE(golden::ShotMatches(kGolden, "main_start", shot));
}

}  // namespace
