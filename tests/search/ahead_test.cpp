// The walk's sieve against the work search: on random works of many
// authors, every work in which the search finds a match of an expression is
// one the sieve lets through, for its author's file and for the work's own
// blocks, under both search types; and the sieve rules some out, or it
// would sieve nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pattern/ptree.h"
#include "pattern/strsrch.h"
#include "search/ahead.h"
#include "search/work.h"
#include "search/work_fixture.h"
#include "support/scoped_swap.h"

namespace {

using worktest::MakeAuthor;
using worktest::MakeWork;
using worktest::WorkCorpus;

// Words with the shapes the word test has to judge: marks after letters,
// capitals with their marks before the letter, an elided word, a word
// inside a longer one, punctuation and markup against words.
const char* const kWords[] = {"LO/GOS", "*LO/GOS", "LOGO/S", "DIALO/GOU", "A)NH/R", "*)ANH/R",
                              "A)/NDRA", "*)/ANDRA", "D'", "D'A)/NDRA", "QEO/S", "QEO/S,",
                              "[2QEO/S", "E)N", "KAI\\", "KAI/", "O(", "*(O", "PLA/STHS",
                              "E)MPLA/STHS", "PLASTH=RES", "MH=NIN", "MHNI/OS", "&LOGOS$", "TOU="};
constexpr int kWordCount = static_cast<int>(std::size(kWords));

std::string RandomLine(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(3, 9);
  std::uniform_int_distribution<int> word(0, kWordCount - 1);
  std::string line;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    if (i > 0) line += ' ';
    line += kWords[word(rng)];
  }
  return line;
}

// Authors whose works hold lines drawn from a share of the words only, so
// that many authors hold no occurrence of a given word.
tlgbuild::Corpus RandomCorpus(std::mt19937& rng) {
  tlgbuild::Corpus corpus;
  for (int a = 0; a < 12; ++a) {
    std::vector<tlgbuild::SourceWork> works;
    for (int w = 1; w <= 3; ++w) {
      std::vector<std::pair<std::string, std::string>> lines;
      const int n = std::uniform_int_distribution<int>(5, 400)(rng);
      // A few words of the list for this work, "TOU=" and "E)N" between.
      std::vector<std::string> own;
      for (int k = 0; k < 3; ++k) own.push_back(kWords[std::uniform_int_distribution<int>(0, kWordCount - 1)(rng)]);
      for (int i = 0; i < n; ++i) {
        std::string text = i % 3 == 0 ? RandomLine(rng) : "TOU= E)N ";
        text += own[static_cast<std::size_t>(i) % own.size()];
        if (a % 3 == 0) text = "TOU= E)N O(";  // authors with none of the words
        lines.emplace_back(std::to_string(i + 1), text);
      }
      works.push_back(MakeWork(w, "Opus " + std::to_string(w), {"line"}, lines));
    }
    corpus.authors.push_back(MakeAuthor(100 + a, "Auctor " + std::to_string(a), works));
  }
  return corpus;
}

std::vector<std::uint8_t> Blocks(const std::filesystem::path& file, int first, int last) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const auto from = static_cast<std::size_t>(first) * kWorkBlockSize;
  const std::size_t to = last < 0 ? bytes.size()
                                  : std::min(bytes.size(), static_cast<std::size_t>(last + 1) * kWorkBlockSize);
  if (from >= to) return {};
  return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)};
}

TEST(WalkSieve, LetsThroughEveryWorkTheSearchFindsAMatchIn) {
  std::mt19937 rng(20261225);
  const WorkCorpus corpus(RandomCorpus(rng));
  // Whole words and strings, with and without marks, and the operators.
  const char* const expressions[] = {"LOGOS", "LO/GOS", "<LOGOS>", "<ALOG>", "A)NHR", "ANHR",
                                     "A)/NDRA", "D'", "QEOS", "PLASTHS", "<PLASTH>", "MHNIN",
                                     "KAI", "LOGOS & QEOS", "MHNIN % PLASTHS", "QEOS ~ KAI",
                                     "QEO.", "PLASTHRES", "O("};
  int ruled_out = 0;
  int checked = 0;
  for (int type : {0, 1}) {
    testsupport::ScopedSwap<int> search_type{searchtype, type};
    for (const char* expression : expressions) {
      SCOPED_TRACE(std::string(expression) + " type " + std::to_string(type));
      ASSERT_GT(Parse(expression), 0u);
      const MatchSieve sieve = MatchSieve::FromCurrentTree();
      for (const tlgbuild::WorkLayout& w : corpus.Layouts()) {
        SCOPED_TRACE(std::to_string(w.author) + "." + std::to_string(w.work));
        const bool found = corpus.Open(w.author, w.work, true) != 0;
        char name[32];
        std::snprintf(name, sizeof name, "TLG%04d.TXT", w.author);
        const std::vector<std::uint8_t> blocks = Blocks(
            corpus.dir() / name, static_cast<int>(w.start_block), corpus.EndBlock(w.author, w.work));
        const bool work_may = sieve.MayHold(blocks.data(), blocks.size());
        const bool author_may = sieve.AuthorMayHold(w.author);
        ++checked;
        if (found) {
          EXPECT_TRUE(work_may);
          EXPECT_TRUE(author_may);
        }
        if (!author_may) ++ruled_out;
      }
    }
  }
  EXPECT_GT(checked, 0);
  EXPECT_GT(ruled_out, checked / 10);
}

}  // namespace
