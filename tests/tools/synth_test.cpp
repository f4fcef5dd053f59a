// The synthetic corpus: sound by the readers' rules, the same for the same
// seed, and shaped like a corpus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "corpus_check.h"
#include "tlgbuild/fixture.h"
#include "tlgbuild/synth.h"

namespace {

using ::testing::IsEmpty;

tlgbuild::SynthOptions Small(std::uint64_t seed) {
  tlgbuild::SynthOptions o;
  o.seed = seed;
  o.authors = 4;
  o.works = 9;
  o.mean_lines = 150;
  o.vocabulary = 7000;
  return o;
}

class SynthTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = tlgbuild::MakeTempDir("tlgsynth"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Dir(const char* sub) { return dir_ / sub; }
  std::filesystem::path dir_;
};

TEST_F(SynthTest, BuildsASoundCorpusWithAWordListOfManyBlocks) {
  const tlgbuild::BuildReport report = tlgbuild::BuildSyntheticCorpus(Small(1), Dir("a"));
  EXPECT_EQ(report.authors, 4);
  EXPECT_EQ(report.works, 9);
  const check::Report r = check::CheckCorpus(Dir("a"));
  EXPECT_THAT(r.problems, IsEmpty());
  EXPECT_GE(report.word_list_blocks_used, 5u);
  // Every form of the vocabulary occurs.
  EXPECT_EQ(report.words, 7000u);

  // Frequencies fall off like a natural language's: the most frequent word
  // is far more frequent than the hundredth, and most forms are rare.
  std::vector<std::string> problems;
  auto words = check::ReadWordList(check::ReadFile(Dir("a") / "TLGWLIST.INX"), problems);
  std::vector<std::uint32_t> freq;
  for (const auto& w : words) freq.push_back(w.frequency);
  std::sort(freq.rbegin(), freq.rend());
  EXPECT_GT(freq[0], 20 * freq[99]);
  EXPECT_LE(freq[freq.size() / 2], 3u);

  // Breathings, accents and iota subscripts appear in the forms.
  std::size_t rough = 0, circumflex = 0, subscript = 0;
  for (const auto& w : words) {
    rough += w.text.find('(') != std::string::npos;
    circumflex += w.text.find('=') != std::string::npos;
    subscript += w.text.find('|') != std::string::npos;
  }
  EXPECT_GT(rough, 100u);
  EXPECT_GT(circumflex, 100u);
  EXPECT_GT(subscript, 50u);
}

TEST_F(SynthTest, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
  tlgbuild::BuildSyntheticCorpus(Small(7), Dir("a"));
  tlgbuild::BuildSyntheticCorpus(Small(7), Dir("b"));
  tlgbuild::BuildSyntheticCorpus(Small(8), Dir("c"));
  for (const char* name : {"TLGWLIST.INX", "TLGWCNTS.INX", "AUTHTAB.DIR", "DOCCAN1.TXT"}) {
    EXPECT_EQ(check::ReadFile(Dir("a") / name), check::ReadFile(Dir("b") / name)) << name;
  }
  EXPECT_NE(check::ReadFile(Dir("a") / "TLGWLIST.INX"), check::ReadFile(Dir("c") / "TLGWLIST.INX"));
}

}  // namespace
