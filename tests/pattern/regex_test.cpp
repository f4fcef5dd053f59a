// The regular-expression engine: its compiler's failures, the pattern
// language and the stop on a corrupt program.
#include "pattern/regex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "matcher_test_util.h"
#include "pattern/strsrch.h"
#include "support/scoped_swap.h"

namespace {

using matcher_test::Bytes;
using matcher_test::ExactText;
using matcher_test::Found;
using matcher_test::Show;
using matcher_test::Span;

bool ProgramIsEmpty() { return dfa[0] == regexop::END; }
bool BittabIsClear() {
  return std::all_of(bittab.begin(), bittab.end(), [](std::uint8_t b) { return b == 0; });
}

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

struct FailureCase {
  std::string pattern;
  const char* message;
};

TEST(ReCompTest, EveryFailureLeavesAProgramThatMatchesNothing) {
  const FailureCase cases[] = {
      {"[AB", "Missing ]"},
      {"[^", "Missing ]"},
      {"#A", "Empty closure"},
      {"+A", "Empty closure"},
      {"A/#", "Empty closure"},
      {"A)+", "Empty closure"},
      {"^#", "Illegal closure"},
      {"\\(#", "Illegal closure"},
      {"\\(A\\)#", "Illegal closure"},
      {"\\<+", "Illegal closure"},
      {"A\\>#", "Illegal closure"},
      {"\\(A\\)\\1#", "Illegal closure"},
      {Repeat("\\(A", 9) + Repeat("\\)", 9) + "\\(A\\)", "Too many \\(\\) pairs"},
      {"\\(\\)", "Null pattern inside \\(\\)"},
      {"A\\)", "Unmatched \\)"},
      {"\\<\\>", "Null pattern inside \\<\\>"},
      {"\\>", "Null pattern inside \\<\\>"},
      {"\\(A\\1\\)", "Cyclical reference"},
      {"\\(A\\)\\2", "Undetermined reference"},
      {"\\1", "Undetermined reference"},
      {"\\(A", "Unmatched \\("},
      {Repeat(".", kDfaSize), kPatternTooLong},
      {Repeat("[AB]+", 16), kPatternTooLong},
      {Repeat("A", kDfaSize / 2), kPatternTooLong},
  };
  const ExactText text("A AB ABC ABAB");
  for (const FailureCase& c : cases) {
    ASSERT_EQ(re_comp("AB.", igset[0]), nullptr);
    const char* message = re_comp(c.pattern.c_str(), igset[0]);
    ASSERT_NE(message, nullptr) << c.pattern;
    EXPECT_STREQ(message, c.message) << c.pattern;
    EXPECT_TRUE(ProgramIsEmpty()) << c.pattern;
    EXPECT_EQ(sta, 0) << c.pattern;
    EXPECT_TRUE(BittabIsClear()) << c.pattern;
    EXPECT_EQ(re_exec(text.data()), nullptr) << c.pattern;
  }
}

TEST(ReCompTest, TheLargestProgramsFit) {
  // A class with + costs 68 bytes: fifteen of them and the word marks fill
  // 1023 of the 1024 bytes.
  const std::string pattern = Repeat("[AB]+", 15);
  ASSERT_EQ(re_comp(pattern.c_str(), igset[0]), nullptr);
  const ExactText text(Repeat("AB", 15) + " C");
  EXPECT_EQ(Found(text, re_exec(text.data())), (Span{0, 30}));
  // And patterns of the length the entries allow never come near the limit.
  EXPECT_EQ(re_comp(Repeat("[A-Z]+", 8).c_str(), igset[0]), nullptr);
}

TEST(ReCompTest, AnEmptyPatternReusesThePreviousProgram) {
  const ExactText text("XY ABC");
  ASSERT_STREQ(re_comp("[", igset[0]), "Missing ]");
  EXPECT_STREQ(re_comp("", igset[0]), "No previous regular expression");
  EXPECT_STREQ(re_comp(nullptr, igset[0]), "No previous regular expression");
  ASSERT_EQ(re_comp("AB.", igset[0]), nullptr);
  EXPECT_EQ(re_comp("", igset[0]), nullptr);
  EXPECT_EQ(Found(text, re_exec(text.data())), (Span{3, 6}));
}

TEST(ReCompTest, ClosureMarksInARowActAsOne) {
  ASSERT_EQ(re_comp("AB#", igset[0]), nullptr);
  const auto single = dfa;
  for (const char* pattern : {"AB##", "AB#+", "AB#/"}) {
    ASSERT_EQ(re_comp(pattern, igset[0]), nullptr) << pattern;
    EXPECT_EQ(dfa, single) << pattern;
  }
}

TEST(ReCompTest, KeepsAtMostFortyNineIgnoreSetCharacters) {
  const std::string long_set(80, '/');
  ASSERT_EQ(re_comp("A.", (long_set + "Q").c_str()), nullptr);
  EXPECT_EQ(std::string(ignore_set.data()), std::string(kIgnoreSetSize - 1, '/'));
  EXPECT_EQ(ignore_set.back(), '\0');
  // The characters past the 49th are not ignored.
  const ExactText text("QAB");
  EXPECT_EQ(re_exec(text.data()), nullptr);
}

TEST(ReCompTest, ALoneTrailingBackslashStandsForItself) {
  // With the grave accent ignored it is dropped like any accent ...
  ASSERT_EQ(re_comp("A.\\", igset[0]), nullptr);
  const ExactText plain("AB C");
  EXPECT_EQ(Found(plain, re_exec(plain.data())), (Span{0, 2}));
  // ... and where nothing is ignored the text must hold it.
  ASSERT_EQ(re_comp("A.\\", ""), nullptr);
  EXPECT_EQ(re_exec(plain.data()), nullptr);
  const ExactText grave("AB\\ C");
  EXPECT_EQ(Found(grave, re_exec(grave.data())), (Span{0, 3}));
  ASSERT_EQ(re_comp("\\", ""), nullptr);
  // After a closure mark it is an ordinary character too.
  ASSERT_EQ(re_comp("AB#\\", ""), nullptr);
  EXPECT_EQ(Found(grave, re_exec(grave.data())), (Span{0, 3}));
}

TEST(ChrtypTest, HoldsExactlyTheWordCharacters) {
  const std::string word =
      "'()+/0123456789=ABCDEFGHIJKLMNOPQRSTUVWXYZ\\_abcdefghijklmnopqrstuvwxyz|";
  for (int c = 0; c < 256; ++c) {
    const bool expected = c != 0 && word.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(chrtyp[c] != 0, expected) << "character " << c;
  }
}

TEST(ChsetTest, WritesOnlyTheFirstSixteenBytes) {
  for (int c = 0; c < 256; ++c) chset(static_cast<std::uint8_t>(c));
  for (std::size_t i = 0; i < kBitBlk; ++i) EXPECT_EQ(bittab[i], i < 16 ? 0xFF : 0) << i;
  bittab.fill(0);
  // A byte with bit 7 set stands for the same byte without it.
  chset(0xC1);
  EXPECT_EQ(bittab[('A' & 0x78) >> 3], 1 << ('A' & 7));
  bittab.fill(0);
}

struct ExecCase {
  const char* pattern;
  std::string text;
  Span expected;
};

TEST(ReExecTest, ThePatternLanguage) {
  const ExecCase cases[] = {
      {"\\(A.\\)\\1", "XY ABAB", {3, 7}},
      {"\\(A.\\)\\1", "XY ABAC", {-1, -1}},
      {"^A.", "AB AC", {0, 2}},
      {"^A.", "X AB", {-1, -1}},
      {"A.$", "AB AC", {3, 5}},
      {"AB+", "A ABB", {2, 5}},
      {"AB+", "A", {-1, -1}},
      {"[A-C]X", "DX CX", {3, 5}},
      {"[^A-C]X", "AX DX", {3, 5}},
      {"B[-A]C", "BXC B-C", {4, 7}},
      {"B[]A]C", "BXC B]C", {4, 7}},
      {"A.#B", "AXBXB C", {0, 5}},
      {"A.B", "A\201B AXB", {4, 7}},
      {"\\<B.", "A BC", {2, 4}},
      {"A\\/B", "A/B", {-1, -1}},
      {"A[^B]", "A", {-1, -1}},
      {"A[^B]#", "AC", {0, 2}},
      {"[AB]#", "AAB", {0, 3}},
      {"A.\\>", "AB", {0, 2}},
  };
  for (const ExecCase& c : cases) {
    ASSERT_EQ(re_comp(c.pattern, igset[0]), nullptr) << c.pattern;
    const ExactText text(c.text);
    EXPECT_EQ(Found(text, re_exec(text.data())), c.expected) << c.pattern << " in " << Show(c.text);
  }
}

TEST(ReExecTest, AWordBeginsAfterAMarkupCodesDigitsAndEndsAtAnElidedWordsApostrophe) {
  const ExecCase cases[] = {
      {"LOGO.", "[1LOGOS]1", {2, 7}},
      {"LOGO.", "%10LOGOS", {3, 8}},
      {"LOGO.", "\"3LOGOS\"3", {2, 7}},
      {"LOGO.", "{1LOGOS}1", {2, 7}},
      {"LOGO.", "D'LOGOS", {2, 7}},
      {"D.", "D'LOGOS", {0, 2}},
      // Digits with no code before them, and an apostrophe that begins a
      // word, are part of the word.
      {"LOGO.", "12LOGOS", {-1, -1}},
      {"LOGO.", "X 'LOGOS", {-1, -1}},
      {"LOGO.", "LOGOS'", {-1, -1}},
      {"LOGO.", "''LOGOS", {-1, -1}},
  };
  for (const ExecCase& c : cases) {
    ASSERT_EQ(re_comp(c.pattern, igset[0]), nullptr) << c.pattern;
    const ExactText text(c.text);
    EXPECT_EQ(Found(text, re_exec(text.data())), c.expected) << c.pattern << " in " << Show(c.text);
  }
}

TEST(ReExecTest, RecordsTheGroups) {
  ASSERT_EQ(re_comp("\\(A.\\)\\(.\\)", igset[0]), nullptr);
  const ExactText text("Q ABC");
  ASSERT_NE(re_exec(text.data()), nullptr);
  EXPECT_EQ(text.offset(bopat[0]), 2);
  EXPECT_EQ(text.offset(eopat[0]), 5);
  EXPECT_EQ(text.offset(bopat[1]), 2);
  EXPECT_EQ(text.offset(eopat[1]), 4);
  EXPECT_EQ(text.offset(bopat[2]), 4);
  EXPECT_EQ(text.offset(eopat[2]), 5);
  EXPECT_EQ(bol, text.data());
}

TEST(ReExecTest, AnEmptyProgramMatchesNothing) {
  dfa[0] = regexop::END;
  const ExactText text("ABC");
  EXPECT_EQ(re_exec(text.data()), nullptr);
}

class ReFailDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ReFailDeathTest, WritesTheMessageAndTheOpcodeInOctal) {
  EXPECT_EXIT(re_fail("re_exec: bad dfa.", 83), testing::ExitedWithCode(1),
              "^re_exec: bad dfa\\. \\[opcode 123\\]\n$");
}

TEST_F(ReFailDeathTest, ACorruptProgramStopsTheExecutor) {
  const ExactText text("ABC");
  dfa.fill(regexop::END);
  dfa[0] = regexop::BOW;
  dfa[1] = 0x3F;
  EXPECT_EXIT(re_exec(text.data()), testing::ExitedWithCode(1),
              "^re_exec: bad dfa\\. \\[opcode 77\\]\n$");
  dfa[1] = regexop::CLOSURE;
  dfa[2] = regexop::BOL;
  EXPECT_EXIT(re_exec(text.data()), testing::ExitedWithCode(1),
              "^closure: bad dfa\\. \\[opcode 5\\]\n$");
  dfa[0] = regexop::END;
}

}  // namespace

// Closures between a group and its back-reference over a long text that
// the rest of the pattern never matches (an input the fuzzer found: the
// executor used to try every way of sharing the text among the closures for
// each text the group took, for minutes): each search ends.
TEST(ReExecTest, ClosuresBetweenAGroupAndItsReferenceOverALongText) {
  std::ifstream in(std::string(PELMAR_SOURCE_DIR) + "/tests/pattern/data/backref_closures.bin",
                   std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(input.size(), 100u);
  // A flags byte (bit 0 the ignore set), the pattern up to a NUL, the text.
  const std::size_t nul = input.find('\0', 1);
  ASSERT_NE(nul, std::string::npos);
  const std::string pattern = input.substr(1, nul - 1);
  const std::string text = input.substr(nul + 1);
  const testsupport::ScopedSwap<int> type(searchtype, input[0] & 1);
  ASSERT_EQ(re_comp(pattern.c_str(), CurrentIgnoreSet()), nullptr);
  const auto* start = reinterpret_cast<const std::uint8_t*>(text.c_str());
  const std::uint8_t* end = start + text.size();
  const std::uint8_t* hit = re_exec(start);
  EXPECT_TRUE(hit == nullptr || (hit >= start && hit < end));
  hit = MatchPattern(reinterpret_cast<const std::uint8_t*>(pattern.c_str()), start,
                     static_cast<int>(text.size()));
  EXPECT_TRUE(hit == nullptr || (hit >= start && hit < end));
}

// Back-references to groups among closures, on a line of B's: every way of
// sharing the line among the closures is tried, for each text the second
// group takes (seconds for 60 B's, growing as the fifth power). The
// executor stops with its message in bounded work; a short line of the same
// shape is answered within the bound.
TEST_F(ReFailDeathTest, AProgramTooCostlyForItsTextStopsTheSearch) {
  const char* pattern = "\\(.+B\\)\\(.+B#\\)\\(.+\\)\\2X";
  ASSERT_EQ(re_comp(pattern, ""), nullptr);
  const std::string short_line(20, 'B');
  EXPECT_EQ(re_exec(reinterpret_cast<const std::uint8_t*>(short_line.c_str())), nullptr);
  EXPECT_LT(re_work(), kReExecWorkLimit);
  const std::string with_x = std::string(70, 'B') + "X";
  EXPECT_NE(re_exec(reinterpret_cast<const std::uint8_t*>(with_x.c_str())), nullptr);
  const std::string long_line(70, 'B');
  EXPECT_EXIT(
      {
        ASSERT_EQ(re_comp(pattern, ""), nullptr);
        re_exec(reinterpret_cast<const std::uint8_t*>(long_line.c_str()));
      },
      ::testing::ExitedWithCode(1),
      "^re_exec: pattern too costly for this text \\[opcode [0-7]+\\]\n$");
}
