// The bundled sample corpus: it builds, reads back as its sources, and has
// what a demonstration of the workstation needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "corpus_check.h"
#include "tlgbuild/betacode.h"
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

// Greek writes a labial or a velar before sigma as one letter, psi (Y) or
// xi (C): a word of the texts that holds PS, BS, FS, KS, GS or XS, its
// marks left out, is a slip of the transcription (Sappho 1.19 once had
// A)/PS for A)/Y).
TEST(SampleCorpus, NoWordSpellsPsiOrXiAsTwoLetters) {
  const tlgbuild::Corpus source = tlgbuild::LoadSourceDir(kTexts);
  std::vector<std::string> slips;
  for (const auto& a : source.authors) {
    for (const auto& w : a.works) {
      for (const auto& l : w.lines) {
        std::vector<std::string> words;
        tlgbuild::ExtractWords(l.text, words);
        for (const std::string& word : words) {
          std::string letters;
          for (const char c : word) {
            if (std::isalpha(static_cast<unsigned char>(c)) != 0) letters += c;
          }
          for (std::size_t i = 1; i < letters.size(); ++i) {
            if (letters[i] == 'S' &&
                std::string_view("PBFKGX").find(letters[i - 1]) != std::string_view::npos) {
              slips.push_back(w.title + " " + l.citation + ": " + word);
              break;
            }
          }
        }
      }
    }
  }
  EXPECT_THAT(slips, IsEmpty());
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
