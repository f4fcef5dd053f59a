// The key buffer, the key script and the console input over them.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/headless.h"
#include "platform/host.h"
#include "platform/keycodes.h"
#include "platform/timer.h"

namespace {

using namespace plat;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    setBreakHandler(nullptr);
  }

  static void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(headless::addScript(text, &error)) << error;
  }
};

TEST_F(KeyboardTest, ScriptLinesBecomeKeyWordsAndShiftStates) {
  struct Case {
    const char* line;
    std::uint16_t word;
    std::uint16_t shift;
  };
  const Case cases[] = {
      {"F1", 0x3B00, 0},
      {"f10", 0x4400, 0},
      {"Shift-F1", 0x5400, kbd::kLeftShift},
      {"Alt-F2", 0x6900, kbd::kAlt},
      {"Alt-A", 0x1E00, kbd::kAlt},
      {"Alt-Z", 0x2C00, kbd::kAlt},
      {"alt-m", 0x3200, kbd::kAlt},
      {"Ctrl-N", 0x310E, kbd::kCtrl},
      {"Ctrl-A", 0x1E01, kbd::kCtrl},
      {"Enter", 0x1C0D, 0},
      {"Esc", 0x011B, 0},
      {"Tab", 0x0F09, 0},
      {"Backspace", 0x0E08, 0},
      {"Space", 0x3920, 0},
      {"Up", 0x4800, 0},
      {"Down", 0x5000, 0},
      {"Left", 0x4B00, 0},
      {"Right", 0x4D00, 0},
      {"Home", 0x4700, 0},
      {"End", 0x4F00, 0},
      {"PgUp", 0x4900, 0},
      {"PgDn", 0x5100, 0},
      {"Ins", 0x5200, 0},
      {"Del", 0x5300, 0},
      {"\"a\"", 0x1E61, 0},
      {"\"A\"", 0x1E41, kbd::kLeftShift},
      {"\")\"", 0x0B29, kbd::kLeftShift},
      {"\"(\"", 0x0A28, kbd::kLeftShift},
      {"\"/\"", 0x352F, 0},
      {"\"\\\\\"", 0x2B5C, 0},
      {"\"=\"", 0x0D3D, 0},
      {"\"+\"", 0x0D2B, kbd::kLeftShift},
      {"\"|\"", 0x2B7C, kbd::kLeftShift},
      {"\"&\"", 0x0826, kbd::kLeftShift},
      {"\"%\"", 0x0625, kbd::kLeftShift},
      {"\"~\"", 0x297E, kbd::kLeftShift},
      {"\"<\"", 0x333C, kbd::kLeftShift},
      {"\">\"", 0x343E, kbd::kLeftShift},
      {"\"{\"", 0x1A7B, kbd::kLeftShift},
      {"\"}\"", 0x1B7D, kbd::kLeftShift},
      {"\"*\"", 0x092A, kbd::kLeftShift},
      {"\"\\\"\"", 0x2822, kbd::kLeftShift},
      {"\"'\"", 0x2827, 0},
      {"\" \"", 0x3920, 0},
      {"key 0x1234", 0x1234, 0},
      {"key 0x011B shift 0x0C", 0x011B, 0x0C},
  };
  for (const auto& c : cases) {
    headless::reset();
    script(c.line);
    EXPECT_EQ(kbd::readKey(), c.word) << c.line;
    EXPECT_EQ(kbd::shiftState(), c.shift) << c.line;
  }
}

TEST_F(KeyboardTest, TextTypesEachCharacterInOrder) {
  script("# a comment\n\n  \"LO/GOS\"  \nEnter\n");
  std::string typed;
  for (int i = 0; i < 6; ++i) typed += static_cast<char>(kbd::readKey() & 0xFF);
  EXPECT_EQ(typed, "LO/GOS");
  EXPECT_EQ(kbd::readKey(), key::kEnter);
  EXPECT_EQ(headless::pendingItems(), 0u);
}

TEST_F(KeyboardTest, BadScriptLinesAreRefusedWithTheirLineAndNothingIsAdded) {
  const char* bad[] = {
      "F11", "Alt-1x", "Ctrl-", "ticks", "ticks -1", "ticks 12x", "ticks 99999999999",
      "shot", "key", "key 0x10000", "key 0x11 shift", "key 0x11 ctrl 4", "\"open", "\"a\\n\"",
      "\"\x01\"", "\"caf\xC3\xA9\"", "break now", "Enter Esc",
  };
  for (const char* line : bad) {
    std::string error;
    EXPECT_FALSE(headless::addScript(std::string("F1\n") + line + "\n", &error)) << line;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << " -> " << error;
    EXPECT_EQ(headless::pendingItems(), 0u) << line;
  }
}

TEST_F(KeyboardTest, KeyAvailableTypesOneScriptKeyAtATime) {
  script("\"ab\"");
  EXPECT_TRUE(kbd::keyAvailable());
  EXPECT_EQ(headless::pendingItems(), 1u);
  EXPECT_TRUE(kbd::keyAvailable());  // asking again types nothing more
  EXPECT_EQ(headless::pendingItems(), 1u);
  EXPECT_EQ(kbd::readKey() & 0xFF, 'a');
  EXPECT_EQ(kbd::readKey() & 0xFF, 'b');
  EXPECT_FALSE(kbd::keyAvailable());
}

TEST_F(KeyboardTest, APollSeesWhatAnotherThreadPutInOnceItIsIn) {
  // Polls of a run-out script look at no lock; a key typed meanwhile from
  // another thread, or script items added, must still reach the next poll.
  const std::function<void()> posters[] = {
      [] { headless::pushKey(key::kEscape); },
      [] { headless::addScript("ticks 1\nEsc"); },
  };
  for (const auto& post : posters) {
    headless::reset();
    script("\"a\"");
    EXPECT_EQ(kbd::readKey() & 0xFF, 'a');
    EXPECT_FALSE(kbd::keyAvailable());
    std::atomic<bool> posted{false};
    std::thread other([&] {
      post();
      posted.store(true);
    });
    while (!posted.load()) kbd::keyAvailable();
    EXPECT_TRUE(kbd::keyAvailable());
    other.join();
    EXPECT_EQ(kbd::readKey(), key::kEscape);
    EXPECT_FALSE(kbd::keyAvailable());
    EXPECT_EQ(headless::pendingItems(), 0u);
  }
}

TEST_F(KeyboardTest, ShiftStateIsTheOneRecordedWithTheLastKeyRead) {
  headless::pushKey(0x1E00, kbd::kAlt);
  headless::pushKey(0x1E61, 0);
  EXPECT_EQ(kbd::shiftState(), 0);
  EXPECT_EQ(kbd::readKey(), 0x1E00);
  EXPECT_EQ(kbd::shiftState(), kbd::kAlt);  // still, with another key waiting
  EXPECT_EQ(kbd::readKey(), 0x1E61);
  EXPECT_EQ(kbd::shiftState(), 0);
}

TEST_F(KeyboardTest, GetchGivesZeroThenTheScanCodeOfExtendedKeys) {
  script("\"y\"\nUp\nF1\nkey 0x48E0\n\"N\"");
  EXPECT_EQ(kbd::getch(), 'y');
  EXPECT_EQ(kbd::getch(), 0);
  EXPECT_TRUE(kbd::kbhit());  // the second code waits without a key
  EXPECT_EQ(kbd::getch(), 0x48);
  EXPECT_EQ(kbd::getch(), 0);
  EXPECT_EQ(kbd::getch(), 0x3B);
  EXPECT_EQ(kbd::getch(), 0);  // a grey-key word with 0xE0 in its low byte
  EXPECT_EQ(kbd::getch(), 0x48);
  EXPECT_EQ(kbd::getch(), 'N');
  EXPECT_FALSE(kbd::kbhit());
}

int g_ticks_seen = 0;
void countTick() { ++g_ticks_seen; }

TEST_F(KeyboardTest, ScriptTicksRunBeforeTheKeyBehindThem) {
  g_ticks_seen = 0;
  timer::setVector(&countTick);
  script("\"a\"\nticks 5\n\"b\"\nticks 2");
  EXPECT_EQ(kbd::readKey() & 0xFF, 'a');
  EXPECT_EQ(g_ticks_seen, 0);
  EXPECT_TRUE(kbd::keyAvailable());  // a poll lets the time pass
  EXPECT_EQ(g_ticks_seen, 5);
  EXPECT_EQ(kbd::readKey() & 0xFF, 'b');
  EXPECT_FALSE(kbd::keyAvailable());
  EXPECT_EQ(g_ticks_seen, 7);
  EXPECT_EQ(timer::tickCount(), 7u);
}

TEST_F(KeyboardTest, IdleHoldsBackThePollsButNotAWaitingRead) {
  g_ticks_seen = 0;
  timer::setVector(&countTick);
  script("idle\nticks 1\n\"x\"");
  EXPECT_FALSE(kbd::keyAvailable());
  EXPECT_FALSE(kbd::kbhit());
  EXPECT_EQ(g_ticks_seen, 0);
  EXPECT_EQ(kbd::readKey() & 0xFF, 'x');
  EXPECT_EQ(g_ticks_seen, 1);
}

int answerGoOn() { return 1; }
int g_breaks = 0;
int countBreakAndGoOn() {
  ++g_breaks;
  return 1;
}

TEST_F(KeyboardTest, ScriptBreakCallsTheHandlerAndAHandlerAnsweringNonzeroGoesOn) {
  g_breaks = 0;
  setBreakHandler(&countBreakAndGoOn);
  script("break\n\"q\"");
  EXPECT_EQ(kbd::readKey() & 0xFF, 'q');
  EXPECT_EQ(g_breaks, 1);
}

using KeyboardDeathTest = KeyboardTest;

TEST_F(KeyboardDeathTest, ReadingPastTheEndOfTheScriptIsABreakThatEndsWithZero) {
  EXPECT_EXIT(
      {
        headless::addScript("\"a\"");
        kbd::readKey();
        kbd::readKey();
        std::fprintf(stderr, "still running\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST_F(KeyboardDeathTest, EvenAHandlerThatGoesOnCannotWaitForAKeyThatNeverComes) {
  EXPECT_EXIT(
      {
        setBreakHandler(&answerGoOn);
        kbd::getch();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(KeyboardDeathTest, ScriptBreakWithoutHandlerEndsTheProcess) {
  EXPECT_EXIT(
      {
        headless::addScript("break\nEnter");
        kbd::keyAvailable();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(KeyboardDeathTest, PollsOfARunOutScriptFindNoKeyAndOnlyAReadBreaks) {
  // A long search polls for Escape far more than a million times; it must
  // run to its end, and the break comes only when the program waits.
  EXPECT_EXIT(
      {
        for (long i = 0; i < 3'000'000; ++i) {
          if (kbd::keyAvailable()) std::exit(4);
        }
        kbd::readKey();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(KeyNamesTest, CharactersAndNamesOfTheBiosKeyboard) {
  EXPECT_EQ(key::strokeForChar('\r'), (key::Stroke{key::kEnter, 0}));
  EXPECT_EQ(key::strokeForChar('\x1b'), (key::Stroke{key::kEscape, 0}));
  EXPECT_EQ(key::strokeForChar('?'), (key::Stroke{0x353F, kbd::kLeftShift}));
  EXPECT_FALSE(key::strokeForChar('\x7f'));
  EXPECT_FALSE(key::strokeForChar('\x01'));
  EXPECT_EQ(key::strokeForName("ESCAPE"), (key::Stroke{key::kEscape, 0}));
  EXPECT_EQ(key::strokeForName("Alt-1"), (key::Stroke{0x7800, kbd::kAlt}));
  EXPECT_EQ(key::strokeForName("Alt-0"), (key::Stroke{0x8100, kbd::kAlt}));
  EXPECT_EQ(key::strokeForName("Ctrl-F1"), (key::Stroke{0x5E00, kbd::kCtrl}));
  EXPECT_EQ(key::strokeForName("Shift-Tab"), (key::Stroke{0x0F00, kbd::kLeftShift}));
  EXPECT_FALSE(key::strokeForName("F0"));
  EXPECT_FALSE(key::strokeForName("Meta-A"));
  EXPECT_FALSE(key::strokeForName(""));
  // Every Alt letter has the key word of the table the key loop uses.
  const std::uint16_t alt_words[26] = {0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200, 0x2300, 0x1700,
                                       0x2400, 0x2500, 0x2600, 0x3200, 0x3100, 0x1800, 0x1900, 0x1000, 0x1300,
                                       0x1F00, 0x1400, 0x1600, 0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00};
  for (int i = 0; i < 26; ++i) {
    const std::string name = std::string("Alt-") + static_cast<char>('A' + i);
    EXPECT_EQ(key::strokeForName(name), (key::Stroke{alt_words[i], kbd::kAlt})) << name;
  }
}

}  // namespace
