// HELP: the help screens.
#include "ui/help.h"

#include <array>
#include <string_view>

#include "platform/graphics.h"
#include "ui/greek.h"
#include "ui/notice.h"

namespace {

// The keys of the Greek keyboard, row by row: the diacritical marks, then
// the three letter rows.
constexpr std::array<std::string_view, 4> keyline = {"()=/\\", "qwertyuiop", "asdfghjkl",
                                                     "zxcvbnm"};
constexpr int kFirstKeyY = 40;
constexpr int kKeyRowPitch = 31;
constexpr int kFirstKeyX = 200;
constexpr int kKeyPitch = 18;
// The glyph stands this far below its key.
constexpr int kGlyphBelowKey = 13;

constexpr const char* kPatternLines[] = {
    "",
    " .  matches any letter                             ",
    "    For example AB.C matches ABDC, ABEC, ABFC, etc.",
    "",
    " #  matches 0 or more occurences of the previous   ",
    "    character.  For example ABC# matches AB, ABC,  ",
    "    ABCC, ABCCC, etc.                              ",
    "",
    ".#  matches any sequence of characters.            ",
    "    For example, AB.# matches AB, ABXY, ABVQD, etc.",
    "",
    "&   Pattern1 and Pattern2. For example AB & CD     ",
    "%   Pattern1 or Pattern2.  For example WX % YZ     ",
};

constexpr const char* kCommandLines[] = {
    "",
    "      F1     Find All Matches in Word List      ",
    "      F2     Find All Works That Contain Pattern",
    "      F3     Find Authors                       ",
    "      F4     Get Text For Work                  ",
    "      F5     Get Text For Next Work             ",
    "      F6     Go To Next Match                   ",
    "      F7     Go To Citation                     ",
    "      F8     Print Text at Current Citation     ",
    "      F9     Save Text at Current Citation      ",
    "      F10    ------------------------------     ",
    " Press any key to continue                      ",
};

void waitAndTakeDown() {
  WaitForKey();
  noticeDown();
}

}  // namespace

void help(int help_type) {
  switch (help_type) {
    case 0:
      KeyboardHelp();
      break;
    case 1:
      PatternHelp();
      break;
    case 2:
      CommandHelp();
      break;
    default:
      break;
  }
}

void KeyboardHelp() {
  makeNotice("<      Greek Letter Keyboard Assignments      >", 14, 0);
  plat::gfx::setColor(plat::gfx::kWhite);
  for (std::size_t r = 0; r < keyline.size(); ++r) {
    const int y = kFirstKeyY + kKeyRowPitch * static_cast<int>(r);
    for (std::size_t j = 0; j < keyline[r].size(); ++j) {
      const int x = kFirstKeyX + kKeyPitch * static_cast<int>(j);
      const char key[2] = {keyline[r][j], '\0'};
      plat::gfx::outTextXY(x, y, std::string_view(key, 1));
      PrintGreekString(x, y + kGlyphBelowKey, key);
    }
  }
  waitAndTakeDown();
}

void PatternHelp() {
  makeNotice("<               Searching for Patterns            >", 14, 0);
  for (const char* line : kPatternLines) addToNotice(line);
  waitAndTakeDown();
}

void CommandHelp() {
  makeNotice("                 Command Keys                   ", 13, 0);
  for (const char* line : kCommandLines) addToNotice(line);
  waitAndTakeDown();
}
