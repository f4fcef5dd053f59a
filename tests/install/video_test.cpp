// The installer's screen routines on the memory console, driven by key
// scripts.
#include "install/video.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/console.h"
#include "platform/headless.h"

namespace con = plat::con;

namespace {

constexpr std::uint8_t kNormal = 0x07;
constexpr std::uint8_t kReverse = 0x70;

std::string Repeat(const char* text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    con::resetMemory();
    VideoInit();
  }
  static void Keys(const char* script) { ASSERT_TRUE(plat::headless::addScript(script)); }
  // The columns of a row that hold the attribute, as a string of marks.
  static std::string Attrs(int row, int from, int to) {
    std::string out;
    for (int x = from; x <= to; ++x) out += con::cellAt(x, row).attr == kReverse ? 'R' : '.';
    return out;
  }
};

TEST_F(VideoTest, ReverseAttributeSwapsForegroundAndBackground) {
  EXPECT_EQ(VideoReverse(), kReverse);
  con::textattr(0x1F);  // bright white on blue: the foreground is capped at 7
  VideoInit();
  EXPECT_EQ(VideoReverse(), 0x71);
}

TEST_F(VideoTest, BoxWindowLeavesTheLastRowAndColumnEmpty) {
  con::window(11, 3, 20, 7);
  box_window();
  EXPECT_EQ(con::rowText(3), "          ╔═══════╗");
  EXPECT_EQ(con::rowText(4), "          ║       ║");
  EXPECT_EQ(con::rowText(5), "          ║       ║");
  EXPECT_EQ(con::rowText(6), "          ╚═══════╝");
  EXPECT_EQ(con::rowText(7), "");
}

TEST_F(VideoTest, SelectShowsTheChoiceAsANormalCellInAReverseBar) {
  Keys("Enter\n");
  EXPECT_EQ(Select(5, "ACDE"), 0);
  // The bar is the window (80 - 6) / 2 to (80 + 6) / 2; the letters stand
  // in its columns 2 to 5.
  EXPECT_EQ(con::rowText(5), std::string(37, ' ') + "ACDE");
  EXPECT_EQ(Attrs(5, 36, 44), ".R.RRRRR.");
}

TEST_F(VideoTest, SelectWrapsLeftFromTheFirstAndAnswersThePosition) {
  Keys("Left\nEnter\n");
  EXPECT_EQ(Select(5, "ACDE"), 3);
  EXPECT_EQ(Attrs(5, 37, 43), "RRRR.RR");
  Keys("Right\nRight\nUp\n\"x\"\nEnter\n");  // other keys are ignored
  EXPECT_EQ(Select(5, "ACDE"), 2);
  Keys("Left\nRight\nRight\nRight\nRight\nEnter\n");
  EXPECT_EQ(Select(5, "ACD"), 0);  // right from the last wraps to the first
}

struct FieldCase {
  const char* name;
  const char* keys;
  const char* expected;
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class GetStrFieldTest : public VideoTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(GetStrFieldTest, AnswersWhatLiesLeftOfTheCursor) {
  Keys(GetParam().keys);
  EXPECT_EQ(GetStrField(12, "\\", 52), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GetStrFieldTest,
    ::testing::Values(FieldCase{"DefaultUnchanged", "Enter\n", "\\"},
                      FieldCase{"TypedAfterTheDefault", "\"TLG\"\nEnter\n", "\\TLG"},
                      FieldCase{"CursorBeforeTheDefault", "Left\nEnter\n", ""},
                      FieldCase{"EscapeThenTyping", "Esc\n\"AB\"\nEnter\n", "AB"},
                      FieldCase{"BackspaceDropsTheLast", "\"ABC\"\nBackspace\nEnter\n", "\\AB"},
                      FieldCase{"Overtyping", "\"ABC\"\nLeft\nLeft\n\"x\"\nEnter\n", "\\Ax"},
                      FieldCase{"NothingLeftOfColumnOne", "Left\nLeft\nLeft\nRight\nEnter\n",
                                "\\"}),
    [](const ::testing::TestParamInfo<FieldCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(VideoTest, GetStrFieldDrawsAReverseFieldWithTheDefault) {
  Keys("Enter\n");
  GetStrField(12, "\\PELMAR", 52);
  EXPECT_EQ(con::rowText(12), std::string(13, ' ') + "\\PELMAR");
  EXPECT_EQ(Attrs(12, 13, 67), "." + std::string(53, 'R') + ".");
}

TEST_F(VideoTest, TypingPastTheFieldKeepsTheTextWithinIt) {
  const std::string typed(60, 'x');
  Keys(("\"" + typed + "\"\nEnter\n").c_str());
  const std::string text = GetStrField(12, "\\", 52);
  EXPECT_EQ(text, "\\" + std::string(51, 'x'));
  Keys("\"abcdefgh\"\nEnter\n");
  EXPECT_EQ(GetStrField(12, "", 6), "abcdef");
  EXPECT_EQ(con::rowText(13), "");  // nothing wrapped below the field
}

TEST_F(VideoTest, DescriptionOfTwentyCharactersIsABoxOf26ColumnsAndOneRow) {
  Description(15, "twenty characters!!!");
  EXPECT_EQ(con::rowText(15), std::string(26, ' ') + "╔" + Repeat("═", 24) + "╗");
  EXPECT_EQ(con::rowText(16), std::string(26, ' ') + "║  twenty characters!!!  ║");
  EXPECT_EQ(con::rowText(17).substr(0, 29), std::string(26, ' ') + "╚");
  EXPECT_EQ(con::rowText(18), "");
  // The window is left on the box.
  const text_info ti = con::gettextinfo();
  EXPECT_EQ(ti.winleft, 27);
  EXPECT_EQ(ti.winright, 53);
  EXPECT_EQ(ti.wintop, 15);
  EXPECT_EQ(ti.winbottom, 18);
}

TEST_F(VideoTest, DescriptionWrapsWordsWithinTheBox) {
  const std::string words =
      "Perform installation only. You must run the configuration portion before PELMAR (c) will "
      "function "
      "properly";
  Description(18, words.c_str());
  // 106 characters: a box 69 wide from column 5 with two rows of text,
  // each word placed while the budget of 65 columns exceeds its length.
  EXPECT_EQ(con::rowText(19),
            "    ║  Perform installation only. You must run the configuration        ║");
  EXPECT_EQ(con::rowText(20),
            "    ║  portion before PELMAR (c) will function properly                 ║");
  EXPECT_EQ(con::rowText(21), "    ╚" + Repeat("═", 67) + "╝");
}

TEST_F(VideoTest, ADescriptionAtTheSameRowReplacesThePreviousOne) {
  Description(15,
              "A first explanation that is rather long, long enough to need two rows of the box "
              "on the screen.");
  Description(15, "short");
  EXPECT_EQ(con::rowText(16).find("first"), std::string::npos);
  EXPECT_EQ(con::cellAt(5, 16).ch, ' ');  // the old box's frame is cleared
  EXPECT_EQ(con::cellAt(5, 18).ch, ' ');
  EXPECT_NE(con::rowText(16).find("short"), std::string::npos);
  Description(20, "elsewhere");
  EXPECT_NE(con::rowText(16).find("short"), std::string::npos);  // a box at another row stays
  EXPECT_NE(con::rowText(21).find("elsewhere"), std::string::npos);
}

TEST_F(VideoTest, SelectStrHWritesThreeOptionsAtColumns22_37And52) {
  const char* const options[] = {"NO", "YES", "ABORT"};
  const char* const descriptions[] = {"first", "second", "third"};
  Keys("Right\nEnter\n");
  EXPECT_EQ(SelectStrH(18, options, descriptions, 3), 1);
  const std::string row = con::rowText(18);
  EXPECT_EQ(row.find("NO"), 21u);
  EXPECT_EQ(row.find("YES"), 36u);
  EXPECT_EQ(row.find("ABORT"), 51u);
  EXPECT_EQ(Attrs(18, 22, 23), "..");
  EXPECT_EQ(Attrs(18, 37, 39), "RRR");
  EXPECT_NE(con::rowText(21).find("second"), std::string::npos);  // the description at row + 2
  EXPECT_EQ(con::gettextinfo().winleft, 1);                       // the full window again
}

TEST_F(VideoTest, SelectStrHEndsWithMinusOneOnEscapeOrWhenItDoesNotFit) {
  const char* const options[] = {"A", "B", "C", "D", "E", "F"};
  Keys("Left\nEsc\n");
  EXPECT_EQ(SelectStrH(10, options, nullptr, 2), -1);
  EXPECT_EQ(SelectStrH(10, options, nullptr, 6), -1);  // 90 columns: nothing drawn
  EXPECT_EQ(con::rowText(11), "");
}

TEST_F(VideoTest, SelectStrVListsFourOptionsOnRows7To10WithTheDescriptionAtRow18) {
  const char* const options[] = {"BOTH", "INSTALL ONLY", "CONFIGURE ONLY", "QUIT NOW"};
  const char* const descriptions[] = {"d-both", "d-install", "d-configure", "d-quit"};
  Keys("Down\nDown\nEnter\n");
  EXPECT_EQ(SelectStrV(6, options, descriptions, 4), 2);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(con::rowText(7 + i), std::string(32, ' ') + options[i]) << i;
  EXPECT_EQ(Attrs(9, 33, 46), std::string(14, 'R'));
  EXPECT_EQ(Attrs(7, 33, 36), "....");
  EXPECT_NE(con::rowText(19).find("d-configure"), std::string::npos);
  EXPECT_EQ(con::rowText(19).find("d-install"), std::string::npos);
  EXPECT_EQ(con::rowText(18).substr(0, 33), std::string(30, ' ') + "╔");
  Keys("Up\nEnter\n");
  EXPECT_EQ(SelectStrV(6, options, descriptions, 4), 3);  // up from the first is the last
  Keys("Esc\n");
  EXPECT_EQ(SelectStrV(6, options, descriptions, 4), -1);
}

}  // namespace
