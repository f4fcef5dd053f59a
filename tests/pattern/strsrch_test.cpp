// The engine choice, the ignore sets and the skip-table search, as the word
// list and text searches see them through MatchPattern.
#include "pattern/strsrch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/services.h"
#include "matcher_test_util.h"
#include "support/scoped_swap.h"

namespace {

using matcher_test::Bytes;
using matcher_test::ExactText;
using matcher_test::Found;
using matcher_test::Show;
using matcher_test::Span;

class MatcherTest : public testing::Test {
 protected:
  testsupport::ScopedSwap<int> searchtype_{searchtype, 0};
  testsupport::ScopedSwap<std::uint16_t> debug_{debug_pelmar, 0};
};

struct MatchCase {
  int type;  // search type
  const char* pattern;
  std::string text;
  Span expected;  // offsets into text, or {-1, -1}
  const char* why;
};

// Text after an ID byte, the way lines stand in a block.
const MatchCase kMatchCases[] = {
    {0, "LOGO.", "LO/GOS, KAI", {0, 6}, "the accent lies inside the occurrence"},
    {0, "LOGO.", "LO/GOUS, KAI", {-1, -1}, "a word end must follow the fifth letter"},
    {0, "ABC#", "AB ", {0, 2}, "zero repetitions"},
    {0, "ABC#", "ABC ", {0, 3}, "one repetition"},
    {0, "ABC#", "ABCC.", {0, 4}, "two repetitions"},
    {0, "AB.C", "ABDC", {0, 4}, "a word of its own"},
    {0, "AB.C", "ZABDC", {-1, -1}, "no word start inside a word"},
    {0, "AB.#", "\201ABXY CD\202EF GH", {1, 8}, "runs over the line's words up to the ID byte"},
    {0, "#AB", "AB", {-1, -1}, "a leading closure mark does not compile"},
    {0, "*AB.#", "*ABC", {-1, -1}, "* is no word character"},
    {0, "[AB]#C", "AAC", {0, 3}, "matching goes on after the class closure"},
    {0, "[AB]#C", "AAX", {-1, -1}, "the item after the closure must match"},
    {0, "[AB]C", "AC BC X[AB]C", {7, 12}, "without . or # a class is literal text"},
    {0, "DE", "DE KAI", {0, 2}, "a caller's word-end test sees the blank"},
    {0, "/=(", "/=( ABC", {-1, -1}, "only ignore-set characters"},
    {0, ".OGOS", "LO/GOS", {0, 6}, "a dot and OGOS: five letters"},
    {0, ".OGOS", "DIALOGOS", {-1, -1}, "a dot and OGOS: no longer word"},
    {0, "A)NQRWP.#", "*)/ANQRWPOS\201KAI", {1, 11}, "a capital's marks before its letter"},
    {0, "LO/GOS", "*LOGOS", {1, 6}, "fewer marks in the text than in the pattern"},
    {0, "ABB", "OBABBKO", {2, 5}, "a failed comparison must not jump the occurrence"},
    {0, "ANQRWPOS", "*)/ANQRWPOS\x81", {1, 11}, "marks before the first letter belong to it"},
    {0, "NQR", "A)/NQR=S", {1, 7}, "begins after the last letter before it, ends after the marks"},
    {0, "DE", "D/E DE\\ KAI", {0, 3}, "the short search steps over marks between its letters"},
    {0, "EN", "*)E)N KAI", {1, 5}, "a short pattern takes in the marks before its letter"},
    {0, "WN", "TW(=N", {1, 5}, "two marks between the letters"},
    {1, "EN", "E)N", {-1, -1}, "type 1: the breathing between the letters must match"},
    {0, "S", "LO/GOS", {5, 6}, "one character"},
    {0, "A.\\", "AB\\ C", {0, 3}, "a trailing grave is dropped like any accent"},
    {0, "A\\", "XA\\ ", {1, 3}, "a two-character pattern with a backslash"},
    {0, "KAI\\", "KAI\\ ", {0, 4}, "the skip-table search has no escapes"},
    {0, "ODOS", "O(DO/S", {0, 6}, "type 0 ignores the breathing"},
    {1, "ODOS", "O(DO/S", {-1, -1}, "type 1: the breathing must stand in the pattern"},
    {1, "O(DOS", "O(DO/S", {0, 6}, "type 1 still skips the accent"},
    {1, "O(D.S", "O(DO/S", {0, 6}, "type 1 in a wildcard pattern"},
    {1, "OD.S", "O(DO/S", {-1, -1}, "type 1 wildcard without the breathing"},
    {1, "AI+S", "AI+S", {0, 4}, "type 1: the diaeresis is a letter"},
    {0, "AIS", "AI+S", {0, 4}, "type 0 drops the diaeresis"},
    {0, "", "ABC", {-1, -1}, "an empty pattern finds nothing"},
};

TEST_F(MatcherTest, EdgeCasesOfTheThreeEngines) {
  for (const MatchCase& c : kMatchCases) {
    searchtype = c.type;
    const ExactText text(c.text);
    const std::uint8_t* result = MatchPattern(Bytes(c.pattern), text.data(), text.size());
    const Span found = Found(text, result);
    EXPECT_EQ(found, c.expected) << c.pattern << " in " << Show(c.text) << ": " << c.why;
    if (result != nullptr) {
      EXPECT_EQ(result, beg_of_patt) << c.pattern;
    }
  }
}

// A search made ready once finds, from every place of the text on, what
// MatchPattern finds there, with the same match results: the engine, the
// work pattern and the anchor chosen once change nothing. Another pattern
// searched between two of its searches does not disturb it.
TEST_F(MatcherTest, APatternMadeReadyOnceFindsWhatEveryCallFinds) {
  for (const MatchCase& c : kMatchCases) {
    searchtype = c.type;
    const std::string text = c.text + " " + c.text + "\x81" + c.text;
    const PatternSearch ready(Bytes(c.pattern));
    for (std::size_t from = 0; from < text.size(); ++from) {
      const ExactText rest(text.substr(from));
      const std::uint8_t* expected = MatchPattern(Bytes(c.pattern), rest.data(), rest.size());
      const std::uint8_t* expected_end = end_of_patt;
      MatchPattern(Bytes("KAI"), rest.data(), rest.size());
      const std::uint8_t* found = ready.Find(rest.data(), rest.size());
      ASSERT_EQ(found, expected) << c.pattern << " from " << from << " in " << Show(text);
      if (found != nullptr) {
        EXPECT_EQ(beg_of_patt, found) << c.pattern;
        EXPECT_EQ(end_of_patt, expected_end) << c.pattern;
      }
    }
  }
}

TEST_F(MatcherTest, ChangeIgnoreSetFlipsBetweenTheTwoSets) {
  EXPECT_STREQ(CurrentIgnoreSet(), "()|+/\\=");
  EXPECT_EQ(ChangeIgnoreSet(), 1);
  EXPECT_STREQ(CurrentIgnoreSet(), "\\/=");
  EXPECT_EQ(ChangeIgnoreSet(), 0);
  EXPECT_STREQ(CurrentIgnoreSet(), igset[0]);
}

TEST_F(MatcherTest, ResultsStayAfterAFailedSearch) {
  const ExactText text("KAI DE");
  ASSERT_NE(MatchPattern(Bytes("KAI"), text.data(), text.size()), nullptr);
  EXPECT_EQ(MatchPattern(Bytes("XYZ"), text.data(), text.size()), nullptr);
  EXPECT_EQ(MatchPattern(Bytes("X.Z"), text.data(), text.size()), nullptr);
  EXPECT_EQ(MatchPattern(Bytes("XY"), text.data(), text.size()), nullptr);
  EXPECT_EQ(Found(text, text.data()), (Span{0, 3}));
}

TEST_F(MatcherTest, EveryCallWritesItsTraceLine) {
  ASSERT_TRUE(OpenDebugLog());
  debug_pelmar = 1;
  const ExactText text("KAI DE");
  MatchPattern(Bytes("KAI"), text.data(), text.size());
  searchtype = 1;
  MatchPattern(Bytes("K.#"), text.data(), text.size());
  MatchPattern(Bytes("XY"), text.data(), text.size());
  std::ifstream log("pelmar.dbg");
  std::stringstream lines;
  lines << log.rdbuf();
  EXPECT_EQ(lines.str(), "KAI ()|+/\\=\nK.# \\/=\nXY \\/=\n");
}

TEST(StrSrchTest, TextLengthBoundsTheOccurrencesLastCharacter) {
  const ExactText text("XXAB/C/");
  EXPECT_EQ(StrSrch(Bytes("ABC"), text.data(), 5, igset[0]), nullptr);
  ASSERT_NE(StrSrch(Bytes("ABC"), text.data(), 6, igset[0]), nullptr);
  // The end still takes the marks after the bound.
  EXPECT_EQ(Found(text, beg_of_patt), (Span{2, 7}));
  EXPECT_EQ(StrSrch(Bytes("ABC"), text.data(), 0, igset[0]), nullptr);
  EXPECT_EQ(StrSrch(Bytes("ABC"), text.data(), -4, igset[0]), nullptr);
}

TEST(StrSrchTest, TheLookAtThePairStaysInsideTheLength) {
  // KA stands everywhere (KAI, KAT, KA/I) and is never followed by S, at
  // every distance of the text's end from the last step; then a word KA/S
  // ends the text, its S the last byte.
  const std::string filler = "KAI KAT KA/I ";
  for (long len = 1; len <= 48; ++len) {
    std::string text;
    while (static_cast<long>(text.size()) < len) text += filler;
    text.resize(static_cast<std::size_t>(len));
    // A buffer of exactly the text, no NUL after it: the sanitizer sees any
    // read past the length of a search that finds nothing.
    const std::vector<std::uint8_t> bare(text.begin(), text.end());
    EXPECT_EQ(StrSrch(Bytes("KAS"), bare.data(), static_cast<int>(len), igset[0]), nullptr)
        << Show(text);
    const ExactText last(text + " KA/S");
    ASSERT_NE(StrSrch(Bytes("KAS"), last.data(), last.size(), igset[0]), nullptr) << Show(text);
    EXPECT_EQ(Found(last, beg_of_patt), (Span{len + 1, len + 5}));
    EXPECT_EQ(StrSrch(Bytes("KAS"), last.data(), last.size() - 1, igset[0]), nullptr) << Show(text);
  }
}

TEST(StrSrchTest, TheBeginStopsAtTheTextStart) {
  // Marks before the first letter at the very start of the text; the
  // buffer has no byte before it for the search to look at.
  const ExactText text("/)ABC");
  ASSERT_NE(StrSrch(Bytes("ABC"), text.data(), text.size(), igset[0]), nullptr);
  EXPECT_EQ(Found(text, beg_of_patt), (Span{0, 5}));
}

TEST(StrSrchTest, PatternsLongerThanTheWorkBufferAreRefused) {
  const std::string fits(kStrSrchPatternMax - 1, 'A');
  const std::string too_long(kStrSrchPatternMax, 'A');
  const ExactText text("B" + too_long + "B");
  ASSERT_NE(StrSrch(Bytes(fits), text.data(), text.size(), igset[0]), nullptr);
  EXPECT_EQ(Found(text, beg_of_patt), (Span{1, kStrSrchPatternMax}));
  EXPECT_EQ(StrSrch(Bytes(too_long), text.data(), text.size(), igset[0]), nullptr);
  // Ignore-set characters count against the buffer too: it holds the typed pattern.
  EXPECT_EQ(StrSrch(Bytes(fits + "/"), text.data(), text.size(), igset[0]), nullptr);
}

TEST(StrSrchTest, EveryCharacterOfTheTextIsReachable) {
  // The occurrence at the very start and at the very end of the bound.
  const ExactText text("ABCABD");
  ASSERT_NE(StrSrch(Bytes("ABC"), text.data(), 3, igset[0]), nullptr);
  EXPECT_EQ(Found(text, beg_of_patt), (Span{0, 3}));
  ASSERT_NE(StrSrch(Bytes("ABD"), text.data(), 6, igset[0]), nullptr);
  EXPECT_EQ(Found(text, beg_of_patt), (Span{3, 6}));
}

}  // namespace
