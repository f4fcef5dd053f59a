// The skip-table search against a plain scan, and the regular-expression
// engine against the skip-table search, on many random patterns and texts
// full of repeated letters and diacritical marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "matcher_test_util.h"
#include "pattern/regex.h"
#include "pattern/strsrch.h"
#include "support/scoped_swap.h"

namespace {

using matcher_test::Bytes;
using matcher_test::ExactText;
using matcher_test::Found;
using matcher_test::Show;
using matcher_test::Span;

// One comparison of a matcher with its reference on one case: on a
// difference, both spans and the case, the pattern and the text shown byte
// for byte and then what else the case is made of.
testing::AssertionResult SameMatch(const Span& actual, const Span& expected,
                                   const std::string& pattern, const std::string& text,
                                   const std::string& rest) {
  if (actual == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "found " << testing::PrintToString(actual) << ", the reference "
         << testing::PrintToString(expected) << ": pattern " << Show(pattern) << " text "
         << Show(text) << " " << rest;
}

bool Ignored(const char* set, std::uint8_t c) {
  for (; *set != '\0'; ++set) {
    if (static_cast<std::uint8_t>(*set) == c) return true;
  }
  return false;
}

// The occurrence by its definition: the pattern's characters outside the
// ignore set, one after the other with only ignore-set characters between
// them, the last one before text_len; tried at every start in turn.
Span ReferenceScan(const std::string& pattern, const std::string& text, int text_len,
                   const char* set) {
  std::string work;
  for (const char c : pattern) {
    if (!Ignored(set, static_cast<std::uint8_t>(c))) work += c;
  }
  if (work.empty()) return {-1, -1};
  const auto at = [&text](std::size_t i) {
    return i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{0};
  };
  for (std::size_t first = 0; first < text.size(); ++first) {
    std::size_t q = first;
    std::size_t k = 0;
    while (at(q) == static_cast<std::uint8_t>(work[k])) {
      if (++k == work.size()) break;
      ++q;
      while (Ignored(set, at(q))) ++q;
    }
    if (k < work.size()) continue;
    if (q >= static_cast<std::size_t>(text_len)) break;
    std::size_t begin = first;
    while (begin > 0 && Ignored(set, at(begin - 1))) --begin;
    std::size_t end = q + 1;
    while (Ignored(set, at(end))) ++end;
    return {static_cast<long>(begin), static_cast<long>(end)};
  }
  return {-1, -1};
}

std::string RandomString(std::mt19937& rng, const std::string& alphabet, int min_len, int max_len) {
  std::uniform_int_distribution<int> length(min_len, max_len);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s;
  for (int n = length(rng); n > 0; --n) s += alphabet[pick(rng)];
  return s;
}

const char* const kSets[] = {igset[0], igset[1]};

TEST(MatcherCompareTest, SkipTableSearchFindsWhatAPlainScanFinds) {
  std::mt19937 rng(6101);
  // Few letters, so that the patterns' letters repeat in the text and in
  // themselves; every diacritical mark, blanks, a capital mark and ID bytes.
  const std::string text_alphabet =
      "AAAAABBBOOOS"
      "()|+/\\="
      "  *"
      "\x81\xC2";
  const std::string pattern_alphabet =
      "AAABBOS"
      "()|+/\\=";
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string pattern = RandomString(rng, pattern_alphabet, 1, 9);
    const std::string text = RandomString(rng, text_alphabet, 0, 90);
    const int text_len = std::uniform_int_distribution<int>(0, static_cast<int>(text.size()))(rng);
    const char* set = kSets[round % 2];
    const ExactText exact(text);
    const Span expected = ReferenceScan(pattern, text, text_len, set);
    const Span actual = Found(exact, StrSrch(Bytes(pattern), exact.data(), text_len, set));
    ASSERT_TRUE(SameMatch(actual, expected, pattern, text,
                          "length " + std::to_string(text_len) + " set " + set));
    if (expected.begin >= 0) ++found;
  }
  // The cases are not all misses.
  EXPECT_GT(found, 3000);
}

// Long texts, where the search looks at many bytes at a step, with
// patterns cut from the text itself (marks dropped, added or kept) so that
// most of them occur, often more than once, and near either end of the
// length given.
TEST(MatcherCompareTest, SkipTableSearchOnLongTextsFindsWhatAPlainScanFinds) {
  std::mt19937 rng(6104);
  const std::string text_alphabet =
      "AAAAOOOEEKKLPPSSTQZCY"
      "()|+/\\=/\\"
      "   *,."
      "\x80\x81\xC2\xFF";
  const std::string marks = "()|+/\\=";
  int found = 0;
  for (int round = 0; round < 6000; ++round) {
    const std::string text = RandomString(rng, text_alphabet, 0, 400);
    std::string pattern;
    if (round % 4 == 0 || text.size() < 4) {
      pattern = RandomString(rng, "AOEKLPSTQZCY" + marks, 1, 7);
    } else {
      const std::size_t from = std::uniform_int_distribution<std::size_t>(0, text.size() - 3)(rng);
      const std::size_t len = std::uniform_int_distribution<std::size_t>(3, 9)(rng);
      for (const char c : text.substr(from, len)) {
        if (static_cast<unsigned char>(c) >= 0x80) break;  // no ID bytes in a pattern
        if (round % 3 == 1 && marks.find(c) != std::string::npos) continue;
        pattern += c;
        if (round % 5 == 2) pattern += '/';
      }
      if (pattern.empty()) pattern = "Q";
    }
    const int size = static_cast<int>(text.size());
    const int text_len = round % 2 == 0 ? size : std::uniform_int_distribution<int>(0, size)(rng);
    const char* set = kSets[(round / 2) % 2];
    const ExactText exact(text);
    const Span expected = ReferenceScan(pattern, text, text_len, set);
    const Span actual = Found(exact, StrSrch(Bytes(pattern), exact.data(), text_len, set));
    ASSERT_TRUE(SameMatch(actual, expected, pattern, text,
                          "length " + std::to_string(text_len) + " set " + set));
    if (expected.begin >= 0) ++found;
  }
  EXPECT_GT(found, 2000);
}

// The look for a pair sixteen places at a step: patterns of two letters or
// more, over texts in which the pair's first letter stands often and is
// followed by its partner, by marks, blanks, punctuation and ID bytes, with
// lengths that end the text at every place of a step. A set that holds a
// letter or a blank (the third and fourth) has the anchor looked for alone.
TEST(MatcherCompareTest, LookingForAPairFindsWhatAPlainScanFinds) {
  std::mt19937 rng(6108);
  const std::string text_alphabet =
      "PPPLLLAAAOSSKZ"
      "()|+/\\=="
      "  *,.'"
      "\x80\x81\xC2\xFF";
  const std::string pattern_alphabet = "PPLLAAOSKZ()/=";
  const char* const sets[] = {igset[0], igset[1], "O/", "( )"};
  int found = 0;
  for (int round = 0; round < 12000; ++round) {
    const std::string pattern = RandomString(rng, pattern_alphabet, 2, 8);
    const std::string text = RandomString(rng, text_alphabet, 16, 120);
    const int size = static_cast<int>(text.size());
    const int text_len =
        round % 3 == 0 ? size : std::uniform_int_distribution<int>(size - 20, size)(rng);
    const char* set = sets[round % 4];
    const ExactText exact(text);
    const Span expected = ReferenceScan(pattern, text, std::max(text_len, 0), set);
    const Span actual =
        Found(exact, StrSrch(Bytes(pattern), exact.data(), std::max(text_len, 0), set));
    ASSERT_TRUE(SameMatch(actual, expected, pattern, text,
                          "length " + std::to_string(text_len) + " set " + set));
    if (expected.begin >= 0) ++found;
  }
  EXPECT_GT(found, 1000);
}

// Patterns of one or two characters take the plain search, which ends at
// the text's NUL: the same occurrences as the plain scan over the whole text.
TEST(MatcherCompareTest, ShortPatternsFindWhatAPlainScanFinds) {
  std::mt19937 rng(6106);
  const std::string text_alphabet = "AAAKKBO()|+/\\=  *\x81\xC2";
  const std::string pattern_alphabet = "AAKBO()/=";
  int found = 0;
  const testsupport::ScopedSwap<int> type(searchtype, 0);
  for (int round = 0; round < 20000; ++round) {
    searchtype = round % 2;
    const std::string pattern = RandomString(rng, pattern_alphabet, 1, 2);
    const std::string text = RandomString(rng, text_alphabet, 0, 120);
    const ExactText exact(text);
    const Span expected =
        ReferenceScan(pattern, text, static_cast<int>(text.size()), CurrentIgnoreSet());
    const Span actual =
        Found(exact, MatchPattern(Bytes(pattern), exact.data(), static_cast<int>(text.size())));
    ASSERT_TRUE(SameMatch(actual, expected, pattern, text, "type " + std::to_string(searchtype)));
    if (expected.begin >= 0) ++found;
  }
  EXPECT_GT(found, 5000);
}

// The first occurrence that stands as a whole word by the word-character
// table: what the regular-expression program of a plain pattern matches.
Span FirstWholeWord(const std::string& pattern, const ExactText& text, const char* set) {
  const std::uint8_t* from = text.data();
  while (const std::uint8_t* b = StrSrch(Bytes(pattern), from,
                                         text.size() - static_cast<int>(from - text.data()), set)) {
    const bool starts = b == text.data() || chrtyp[b[-1]] == 0;
    const bool ends = chrtyp[*end_of_patt] == 0;
    if (starts && ends) return Found(text, b);
    from = end_of_patt;
  }
  return {-1, -1};
}

TEST(MatcherCompareTest, RegularExpressionsAgreeWithTheSkipTableSearchOnPlainWords) {
  std::mt19937 rng(6102);
  const std::string letters = "AABBO";
  const std::string marks = "()|+/\\=";
  const std::string separators = " ,.*\x81\xA0";
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    const char* set = kSets[round % 2];
    // A pattern of letters, with some marks typed among them.
    std::string pattern = RandomString(rng, letters, 1, 4);
    if (round % 3 == 0)
      pattern.insert(std::uniform_int_distribution<std::size_t>(0, pattern.size())(rng), 1, '/');
    // Words of the same letters with marks before, among and after their
    // letters, between separators.
    std::string text;
    for (int words = std::uniform_int_distribution<int>(1, 8)(rng); words > 0; --words) {
      text += RandomString(rng, separators, 0, 2);
      text += RandomString(rng, letters + marks, 1, 6);
    }
    const ExactText exact(text);
    const Span expected = FirstWholeWord(pattern, exact, set);
    ASSERT_EQ(re_comp(pattern.c_str(), set), nullptr) << pattern;
    const Span actual = Found(exact, re_exec(exact.data()));
    ASSERT_TRUE(SameMatch(actual, expected, pattern, text, std::string("set ") + set));
    if (expected.begin >= 0) ++found;
  }
  EXPECT_GT(found, 1000);
}

// The executor remembering the failures of its closures must match as the
// plain backtracking executor does: patterns of closures, with groups and
// back-references among them (whose remembered failures last only while no
// group boundary is set).
TEST(MatcherCompareTest, RememberedFailuresChangeNoMatch) {
  std::mt19937 rng(6103);
  const std::string pattern_alphabet = "AABO..##+/";
  const std::string text_alphabet = "AAABBOO/)=  ,\x81";
  int found = 0;
  int compiled = 0;
  for (int round = 0; round < 9000; ++round) {
    const char* set = kSets[round % 2];
    std::string pattern = RandomString(rng, pattern_alphabet, 1, 10);
    if (round % 3 == 1) {
      pattern = "\\(" + RandomString(rng, pattern_alphabet, 1, 4) + "\\)" + pattern + "\\1";
    } else if (round % 3 == 2) {
      pattern = "\\(" + RandomString(rng, pattern_alphabet, 1, 4) + "\\)\\1" + pattern + "\\(" +
                RandomString(rng, pattern_alphabet, 1, 3) + "\\)\\2\\1";
    }
    const std::string text = RandomString(rng, text_alphabet, 0, 120);
    const ExactText exact(text);
    if (re_comp(pattern.c_str(), set) != nullptr) continue;
    SetRememberFailures(false);
    const Span expected = Found(exact, re_exec(exact.data()));
    SetRememberFailures(true);
    const Span actual = Found(exact, re_exec(exact.data()));
    ASSERT_TRUE(SameMatch(actual, expected, pattern, text, std::string("set ") + set));
    ++compiled;
    if (expected.begin >= 0) ++found;
  }
  EXPECT_GT(compiled, 3000);
  EXPECT_GT(found, 500);
}

// A program that begins with a class is tried at every word start; one
// without a class passes over the lines that lack the rarest character it
// must take. An empty closure of a class of Q in front of a pattern changes
// no match in texts without Q, so each pattern must match as that copy of
// it does, over texts of many lines.
TEST(MatcherCompareTest, PassingOverLinesChangesNoMatch) {
  std::mt19937 rng(6105);
  const std::string pattern_alphabet = "AABOGGS..##+/)";
  const std::string text_alphabet = "AAABBOOGS/)=(|  ,*\x81\x81\xC2\xFF";
  int found = 0;
  int compiled = 0;
  for (int round = 0; round < 8000; ++round) {
    const char* set = kSets[round % 2];
    std::string pattern = RandomString(rng, pattern_alphabet, 1, 8);
    if (round % 5 == 0) pattern = "\\(" + pattern + "\\)\\1";
    const std::string text = RandomString(rng, text_alphabet, 0, 300);
    const ExactText exact(text);
    if (re_comp(pattern.c_str(), set) != nullptr) continue;
    const Span actual = Found(exact, re_exec(exact.data()));
    ASSERT_EQ(re_comp(("[Q]#" + pattern).c_str(), set), nullptr) << pattern;
    const Span expected = Found(exact, re_exec(exact.data()));
    ASSERT_TRUE(SameMatch(actual, expected, pattern, text, std::string("set ") + set));
    ++compiled;
    if (expected.begin >= 0) ++found;
  }
  EXPECT_GT(compiled, 4000);
  EXPECT_GT(found, 1000);
}

// The places of the rarest required character are looked for many bytes at
// a step, together with the bytes before and after them, in stretches of
// the text up to a NUL found ahead: over word-list-like texts long enough
// for many such stretches, from starts inside them, with patterns cut from
// their words, each must match as its copy behind an empty closure of a
// class does, which tries every word start. Z is rare enough to be looked
// for alone, G and the others are looked for with their neighbours; the
// third ignore set holds a capital, which the look at the neighbours must
// allow for.
TEST(MatcherCompareTest, LookingAtTheRequiredCharactersNeighboursChangesNoMatch) {
  std::mt19937 rng(6107);
  const std::string letters = "AGGOOSKLZ";
  const std::string marks = "()/=|";
  const std::string separators = "\x81\x81\x81\xC2\xFF ,";
  const char* const sets[] = {igset[0], igset[1], "O/"};
  int found = 0;
  int compiled = 0;
  for (int round = 0; round < 1000; ++round) {
    const char* set = sets[round % 3];
    std::vector<std::string> words;
    std::string text;
    if (round % 4 == 3) {
      // A long stretch without G, then words: the match near the end of
      // the first stretch read ahead.
      text = RandomString(rng, "AOSKL/\x81", 4000, 4200);
    }
    const int length = std::uniform_int_distribution<int>(0, 9000)(rng);
    while (static_cast<int>(text.size()) < length || words.empty()) {
      words.push_back(RandomString(rng, letters + marks, 1, 9));
      text += words.back();
      text += RandomString(rng, separators, 1, 2);
    }
    // A pattern made from one of the words: marks kept or dropped, letters
    // turned into wildcards, a closure now and then.
    const std::string& word = words[std::uniform_int_distribution<std::size_t>(
        round % 4 == 3 ? 0 : words.size() / 2, words.size() - 1)(rng)];
    std::string pattern;
    for (const char c : word) {
      const int roll = std::uniform_int_distribution<int>(0, 9)(rng);
      if (marks.find(c) != std::string::npos && roll < 5) continue;
      pattern += roll == 9 ? '.' : c;
      if (roll == 8) pattern += '#';
    }
    if (pattern.find_first_of(".#") == std::string::npos) pattern += round % 2 == 0 ? ".#" : "S#";
    const ExactText exact(text);
    const std::size_t from =
        round % 2 == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
    const std::uint8_t* start = exact.data() + from;
    if (re_comp(pattern.c_str(), set) != nullptr) continue;
    const Span actual = Found(exact, re_exec(start));
    ASSERT_EQ(re_comp(("[Q]#" + pattern).c_str(), set), nullptr) << pattern;
    const Span expected = Found(exact, re_exec(start));
    ASSERT_TRUE(
        SameMatch(actual, expected, pattern, text, "from " + std::to_string(from) + " set " + set));
    ++compiled;
    if (expected.begin >= 0) ++found;
  }
  EXPECT_GT(compiled, 800);
  EXPECT_GT(found, 500);
}

TEST(MatcherCompareTest, ManyClosuresOverALongLine) {
  // Closures that can all take the same characters, over lines whose end
  // never lets the rest match: the same answers as one closure gives.
  const std::string line =
      "\x81" + std::string(300, 'A') + " AB/ " + std::string(200, 'B') + "\x82";
  const ExactText text(line + "AC BO");
  for (const char* set : kSets) {
    ASSERT_EQ(re_comp(".#O", set), nullptr);
    const Span single = Found(text, re_exec(text.data()));
    ASSERT_EQ(re_comp(".#.#.#.#.#.#.#.#.#.#.#.#O", set), nullptr);
    EXPECT_EQ(Found(text, re_exec(text.data())), single);
    EXPECT_EQ(single, (Span{static_cast<long>(line.size()), static_cast<long>(line.size()) + 5}));
  }
}

}  // namespace
