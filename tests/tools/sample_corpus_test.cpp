// The bundled sample corpus: it builds, reads back as its sources, and has
// what a demonstration of the workstation needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "corpus_check.h"
#include "tlgbuild/fixture.h"
#include "tlgbuild/source.h"

namespace {

using ::testing::IsEmpty;

const std::filesystem::path kTexts = std::filesystem::path(PELMAR_SOURCE_DIR) / "samples" / "texts";

TEST(SampleCorpus, BuildsAndReadsBackAsItsSources) {
  const tlgbuild::Corpus source = tlgbuild::LoadSourceDir(kTexts);
  const tlgbuild::TempCorpus corpus(source);
  const check::Report r = check::CheckCorpus(corpus.dir(), &source);
  EXPECT_THAT(r.problems, IsEmpty());

  EXPECT_GE(corpus.report().authors, 4);
  EXPECT_GE(corpus.report().works, 8);
  bool long_work = false;
  for (const auto& w : corpus.report().layout) long_work = long_work || w.end_block >= w.start_block + 3;
  EXPECT_TRUE(long_work) << "no work spans more than three blocks";

  std::set<std::size_t> depths;
  bool lettered = false, capital_breathing = false, subscript = false, punctuation = false;
  for (const auto& a : source.authors) {
    EXPECT_FALSE(a.canon.empty()) << a.name << " has no canon lines";
    for (const auto& w : a.works) {
      EXPECT_FALSE(w.canon.empty()) << w.title << " has no canon lines";
      depths.insert(w.levels.size());
      for (const auto& l : w.lines) {
        lettered = lettered || l.citation.find_first_of("abcde") != std::string::npos;
        capital_breathing = capital_breathing || l.text.find("*)") != std::string::npos ||
                            l.text.find("*(") != std::string::npos;
        subscript = subscript || l.text.find('|') != std::string::npos;
        punctuation = punctuation || l.text.find_first_of(".,:;") != std::string::npos;
      }
    }
  }
  EXPECT_TRUE(depths.count(1) && depths.count(2) && *depths.rbegin() >= 3)
      << "citations of one, two and three or more levels";
  EXPECT_TRUE(lettered) << "a Stephanus page with a letter";
  EXPECT_TRUE(capital_breathing && subscript && punctuation);
}

TEST(SampleCorpus, CarriesEveryIdByteForm) {
  const tlgbuild::Corpus source = tlgbuild::LoadSourceDir(kTexts);
  const tlgbuild::TempCorpus corpus(source);
  const check::Report r = check::CheckCorpus(corpus.dir(), &source);
  std::set<int> rights;
  std::set<int> lefts;
  for (const auto& [left, right] : r.seen.id_bytes) {
    lefts.insert(left);
    if (left != 15) rights.insert(right);
  }
  for (int right = 0; right < 16; ++right) EXPECT_TRUE(rights.count(right)) << "right nibble " << right;
  for (const int left : {8, 9, 10, 11, 13, 14, 15}) EXPECT_TRUE(lefts.count(left)) << "left nibble " << left;
}

}  // namespace
