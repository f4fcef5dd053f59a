// Pattern expressions evaluated against the word index of a built corpus:
// the works that contain them and how often, through the serial-number
// lists and the author/work list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/config.h"
#include "base/config_fixture.h"
#include "base/tlgmem.h"
#include "corpus/atab.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/loaded_corpus.h"
#include "corpus/snlist.h"
#include "corpus/wcnts.h"
#include "pattern/ptree.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/machine.h"
#include "tlgbuild/fixture.h"

namespace {

namespace fs = std::filesystem;

using corpustest::LoadedCorpus;
using corpustest::Works;

// Work 7.1 holds KAI 5 times and DE twice, 7.2 KAI 5 times, 12.1 DE 3 times.
constexpr const char* kSource =
    "author 7 Testus\n"
    "work 1 Opus\n"
    "level line\n"
    "1\tKAI\\ LO/GOS KAI\\ DE\\ KAI/\n"
    "2\tKAI\\ E)/RGON KAI\\ DE\\ LO/GON\n"
    "work 2 Alterum\n"
    "level line\n"
    "1\tKAI\\ KAI\\ KAI\\ KAI\\ KAI\\ LO/GOU\n";
constexpr const char* kSource2 =
    "author 12 Alius\n"
    "work 1 Tertium\n"
    "level line\n"
    "1\tDE\\ DE\\ E)/RGA DE\\\n";

class ExpressionWorksTest : public ::testing::Test {
 protected:
  ExpressionWorksTest() : corpus_(TwoAuthors()), loaded_(corpus_.dir()) {}
  static tlgbuild::Corpus TwoAuthors() {
    tlgbuild::Corpus corpus;
    tlgbuild::ParseSource(kSource, "7.txt", corpus);
    tlgbuild::ParseSource(kSource2, "12.txt", corpus);
    return corpus;
  }
  tlgbuild::TempCorpus corpus_;
  LoadedCorpus loaded_;
};

TEST_F(ExpressionWorksTest, AndOrNotCombineTheWorksOfTheirPatterns) {
  std::map<int, std::pair<int, int>> built;
  for (const tlgbuild::WorkLayout& w : corpus_.report().layout) {
    built[w.serial] = {w.author, w.work};
  }
  ASSERT_EQ(loaded_.serials(), built);

  const Works kai_de = {{{7, 1}, 7}};
  EXPECT_EQ(loaded_.Evaluate("KAI"), (Works{{{7, 1}, 5}, {{7, 2}, 5}}));
  EXPECT_EQ(loaded_.Evaluate("KAI & DE"), kai_de);
  EXPECT_EQ(loaded_.Evaluate("kai % de"), (Works{{{7, 1}, 7}, {{7, 2}, 5}, {{12, 1}, 3}}));
  EXPECT_EQ(loaded_.Evaluate("KAI ~ DE"), (Works{{{7, 2}, 5}}));
  EXPECT_EQ(loaded_.Evaluate("DE ~ KAI"), (Works{{{12, 1}, 3}}));
  EXPECT_EQ(loaded_.Evaluate("{KAI ~ DE} % E)/RGA"), (Works{{{7, 2}, 5}, {{12, 1}, 1}}));
}

TEST_F(ExpressionWorksTest, EveryMatchingWordOfAPatternCounts) {
  // LO/GOS, LO/GON and LO/GOU.
  EXPECT_EQ(loaded_.Evaluate("LOGO."), (Works{{{7, 1}, 2}, {{7, 2}, 1}}));
  EXPECT_EQ(loaded_.Evaluate("E)/RGON & LOGO."), (Works{{{7, 1}, 3}}));
  EXPECT_EQ(loaded_.Evaluate("E)/RG.."), (Works{{{7, 1}, 1}}));  // one letter each
}

TEST_F(ExpressionWorksTest, APatternWithoutWordsCountsAsNoWorks) {
  EXPECT_EQ(loaded_.Evaluate("ZZZ"), std::nullopt);
  EXPECT_EQ(loaded_.Evaluate("ZZZ % QQQ"), std::nullopt);
  EXPECT_EQ(loaded_.Evaluate("KAI & ZZZ"), Works{});
  EXPECT_EQ(loaded_.Evaluate("ZZZ & KAI"), Works{});
  EXPECT_EQ(loaded_.Evaluate("ZZZ % DE"), (Works{{{7, 1}, 2}, {{12, 1}, 3}}));
  EXPECT_EQ(loaded_.Evaluate("KAI ~ ZZZ"), (Works{{{7, 1}, 5}, {{7, 2}, 5}}));
  EXPECT_EQ(loaded_.Evaluate("ZZZ ~ KAI"), Works{});
  EXPECT_EQ(loaded_.Evaluate("& KAI"), Works{});
}

TEST_F(ExpressionWorksTest, TheRightHandPatternIsSearchedFirst) {
  // An Escape waiting stops the first search only: that side gives no list.
  plat::headless::pushKey(plat::key::kEscape);
  EXPECT_EQ(loaded_.Evaluate("KAI % DE"), (Works{{{7, 1}, 5}, {{7, 2}, 5}}));
  plat::headless::pushKey(plat::key::kEscape);
  EXPECT_EQ(loaded_.Evaluate("DE % KAI"), (Works{{{7, 1}, 2}, {{12, 1}, 3}}));
}

// The occurrences of `word` (capitals, no diacritics) in a line as a reader
// counts them: its letters in any case, with any diacritics and capital
// marks among them, between characters that are not part of a word; the
// Latin passages (from & to $) hold no Greek words.
int CountInLine(std::string_view text, const std::string& word) {
  int count = 0;
  bool latin = false;
  std::string letters;
  auto word_ends = [&] {
    if (!latin && !letters.empty() && letters == word) {
      ++count;
    }
    letters.clear();
  };
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'') {
      letters += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    } else if (std::strchr(")(/\\=+|*", c) == nullptr || c == '\0') {
      word_ends();
      latin = c == '&' ? true : c == '$' ? false : latin;
    }
  }
  word_ends();
  return count;
}

Works CountInSources(const tlgbuild::Corpus& source, const std::string& word) {
  Works works;
  for (const tlgbuild::SourceAuthor& author : source.authors) {
    for (const tlgbuild::SourceWork& work : author.works) {
      int count = 0;
      for (const tlgbuild::SourceLine& line : work.lines) {
        count += CountInLine(line.text, word);
      }
      if (count != 0) {
        works[{author.number, work.number}] = count;
      }
    }
  }
  return works;
}

// Combines two works maps as the operators do.
Works Combine(const Works& a, const Works& b, char op) {
  Works out;
  for (const auto& [work, count] : a) {
    const auto other = b.find(work);
    const int in_b = other == b.end() ? 0 : other->second;
    if (op == '&' && in_b != 0) {
      out[work] = count + in_b;
    } else if (op == '~' && in_b == 0) {
      out[work] = count;
    } else if (op == '%') {
      out[work] = count + in_b;
    }
  }
  if (op == '%') {
    for (const auto& [work, count] : b) {
      out.emplace(work, count);
    }
  }
  return out;
}

TEST(SampleCorpus, PatternExpressionsGiveTheWorksOfTheSourceTexts) {
  const fs::path dir = fs::path(PELMAR_BINARY_DIR) / "samples" / "corpus";
  if (!fs::is_directory(dir)) {
    GTEST_SKIP() << "no sample corpus at " << dir << " (target sample_corpus)";
  }
  const tlgbuild::Corpus source =
      tlgbuild::LoadSourceDir(fs::path(PELMAR_SOURCE_DIR) / "samples" / "texts");
  LoadedCorpus loaded(dir);
  const Works kai = CountInSources(source, "KAI");
  const Works de = CountInSources(source, "DE");
  ASSERT_GE(kai.size(), 2u) << "the sample texts should hold KAI in several works";
  ASSERT_FALSE(de.empty());
  EXPECT_EQ(loaded.Evaluate("KAI"), kai);
  EXPECT_EQ(loaded.Evaluate("kai"), kai);
  EXPECT_EQ(loaded.Evaluate("DE"), de);
  EXPECT_EQ(loaded.Evaluate("KAI & DE"), Combine(kai, de, '&'));
  EXPECT_EQ(loaded.Evaluate("KAI % DE"), Combine(kai, de, '%'));
  EXPECT_EQ(loaded.Evaluate("KAI ~ DE"), Combine(kai, de, '~'));
  EXPECT_EQ(loaded.Evaluate("DE ~ KAI"), Combine(de, kai, '~'));
}

}  // namespace
