// The text console on its memory backend: windows, wrapping, attributes,
// code page 437 frames, standard output on the screen, keys and the dump.
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless.h"
#include "platform/keycodes.h"

namespace con = plat::con;

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    con::resetMemory();
  }
};

TEST_F(ConsoleTest, StartsBlankWithTheFullWindowAndLightGrey) {
  const con::TextInfo ti = con::gettextinfo();
  EXPECT_EQ(ti.winleft, 1);
  EXPECT_EQ(ti.wintop, 1);
  EXPECT_EQ(ti.winright, 80);
  EXPECT_EQ(ti.winbottom, 25);
  EXPECT_EQ(ti.attribute, 0x07);
  EXPECT_EQ(ti.screenwidth, 80);
  EXPECT_EQ(ti.screenheight, 25);
  EXPECT_EQ(con::backend(), con::Backend::Memory);
  EXPECT_EQ(con::screenText(), std::string(25, '\n'));
}

TEST_F(ConsoleTest, CursorIsRelativeToTheWindowAndIgnoresPositionsOutsideIt) {
  con::window(10, 5, 19, 7);
  EXPECT_EQ(con::wherex(), 1);
  EXPECT_EQ(con::wherey(), 1);
  con::gotoxy(3, 2);
  con::putch('X');
  EXPECT_EQ(con::cellAt(12, 6).ch, 'X');
  con::gotoxy(11, 1);  // past the right edge: ignored
  con::gotoxy(1, 4);   // below the bottom: ignored
  EXPECT_EQ(con::wherex(), 4);
  EXPECT_EQ(con::wherey(), 2);
  con::window(0, 1, 5, 5);  // off the screen: ignored
  EXPECT_EQ(con::gettextinfo().winleft, 10);
  con::window(30, 5, 20, 7);  // right before left: ignored
  EXPECT_EQ(con::gettextinfo().winright, 19);
}

TEST_F(ConsoleTest, WritingIntoTheLastColumnWrapsAndTheBottomRowScrolls) {
  con::window(1, 1, 5, 2);
  con::cputs("abcde");  // the fifth character lands in the last column
  EXPECT_EQ(con::wherex(), 1);
  EXPECT_EQ(con::wherey(), 2);
  con::cputs("fghij");  // the last cell of the bottom row: the window scrolls
  EXPECT_EQ(con::rowText(1), "fghij");
  EXPECT_EQ(con::rowText(2), "");
  EXPECT_EQ(con::wherey(), 2);
  EXPECT_EQ(con::wherex(), 1);
  EXPECT_EQ(con::rowText(3), "");  // nothing outside the window moves
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
  con::window(3, 3, 20, 6);
  con::cprintf("%s=%d\r\n", "ab", 12);
  EXPECT_EQ(con::rowText(3), "  ab=12");
  EXPECT_EQ(con::wherex(), 1);
  EXPECT_EQ(con::wherey(), 2);
  con::cputs("xy\b\bZ\a");
  EXPECT_EQ(con::rowText(4), "  Zy");
  con::cputs("\n");  // a line feed keeps the column
  EXPECT_EQ(con::wherex(), 2);
  EXPECT_EQ(con::wherey(), 3);
}

TEST_F(ConsoleTest, ClearingFillsTheWindowInTheCurrentAttribute) {
  con::cputs("keep");
  con::window(2, 2, 4, 3);
  con::textattr(0x70);
  con::cputs("abc");
  con::clrscr();
  EXPECT_EQ(con::cellAt(2, 2).attr, 0x70);
  EXPECT_EQ(con::cellAt(4, 3).attr, 0x70);
  EXPECT_EQ(con::cellAt(5, 2).attr, 0x07);
  EXPECT_EQ(con::rowText(1), "keep");
  EXPECT_EQ(con::rowText(2), "");
  con::gotoxy(2, 2);
  con::textattr(0x07);
  con::clreol();
  EXPECT_EQ(con::cellAt(2, 3).attr, 0x70);
  EXPECT_EQ(con::cellAt(3, 3).attr, 0x07);
  EXPECT_EQ(con::cellAt(4, 3).attr, 0x07);
}

TEST_F(ConsoleTest, FrameCharactersShowAsBoxDrawing) {
  for (int ch : {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC}) con::putch(ch);
  EXPECT_EQ(con::rowText(1), "╔═╗║╚╝");
  for (int ch = 0x20; ch <= 0xFF; ++ch) {
    if (ch == 0x7F) continue;
    EXPECT_EQ(con::unicodeToCp437(con::cp437ToUnicode(static_cast<std::uint8_t>(ch))), ch) << ch;
  }
  EXPECT_EQ(con::unicodeToCp437(U'€'), 0);
}

TEST_F(ConsoleTest, StandardOutputGoesToTheStreamAndOntoTheScreenAtTheCursor) {
  con::window(5, 5, 10, 6);
  con::gotoxy(2, 2);
  ::testing::internal::CaptureStdout();
  con::stdPrintf("one %d\n", 1);
  con::stdPuts("two");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "one 1\ntwo\n");
  // Teletype output ignores the window: it starts at the cursor and each
  // line end returns to the screen's first column.
  EXPECT_EQ(con::rowText(6), "     one 1");
  EXPECT_EQ(con::rowText(7), "two");
}

TEST_F(ConsoleTest, StandardOutputScrollsTheWholeScreenAtTheBottom) {
  con::gotoxy(1, 25);
  ::testing::internal::CaptureStdout();
  con::stdPuts("last");
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(con::rowText(24), "last");
  EXPECT_EQ(con::rowText(25), "");
}

TEST_F(ConsoleTest, KeysComeFromThePlatformKeyboardWithExtendedKeysAsZeroAndScanCode) {
  plat::headless::pushKey(plat::key::kLeft);
  ASSERT_TRUE(plat::headless::addScript("\"a\"\nEnter\n"));
  EXPECT_TRUE(con::kbhit());
  EXPECT_EQ(con::getch(), 0);
  EXPECT_TRUE(con::kbhit());
  EXPECT_EQ(con::getch(), 0x4B);
  EXPECT_EQ(con::getch(), 'a');
  EXPECT_EQ(con::getch(), 13);
  EXPECT_FALSE(con::kbhit());
}

TEST_F(ConsoleTest, CloseWritesTheScreenDump) {
  const std::string path = std::string(PELMAR_BINARY_DIR) + "/console_dump.txt";
  ::setenv("PELMAR_CONSOLE_DUMP", path.c_str(), 1);
  con::gotoxy(3, 2);
  con::putch(0xC9);
  con::cputs("frame  ");
  con::close();
  con::close();  // a second close changes nothing
  ::unsetenv("PELMAR_CONSOLE_DUMP");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "\n  ╔frame\n" + std::string(23, '\n'));
}

TEST(ConsoleExit, TheDumpIsWrittenWhenTheProgramEnds) {
  const std::string path = std::string(PELMAR_BINARY_DIR) + "/console_exit_dump.txt";
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        ::setenv("PELMAR_CONSOLE_DUMP", path.c_str(), 1);
        con::resetMemory();
        con::cputs("bye");
        std::exit(4);
      },
      ::testing::ExitedWithCode(4), "");
  std::ifstream in(path, std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "bye");
}

}  // namespace
