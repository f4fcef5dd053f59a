// A synthetic corpus with a word list of many blocks, loaded by start-up
// and read back through the corpus index: words of every block found by
// their letters with their frequency and place, the counts of words per
// work, the author table and the author/work list with its unused slots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/config.h"
#include "base/config_fixture.h"
#include "base/tlgmem.h"
#include "corpus/atab.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/snlist.h"
#include "corpus/wlist.h"
#include "corpus_check.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tlgbuild/fixture.h"
#include "tlgbuild/synth.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSerials = 4778;

// The letters of a word, without its diacritics: a pattern that finds
// every form of the word list with the same letters.
std::string Letters(const std::string& word) {
  std::string out;
  for (const char c : word) {
    if ((c >= 'A' && c <= 'Z') || c == '\'') out += c;
  }
  return out;
}

class ReadBack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(tlgbuild::MakeTempDir("pelmar_readback"));
    tlgbuild::SynthOptions options;
    options.seed = 11;
    options.authors = 6;
    options.works = 14;
    options.mean_lines = 300;
    options.vocabulary = 20000;
    report_ = new tlgbuild::BuildReport(tlgbuild::BuildSyntheticCorpus(options, *root_ / "corpus"));
    fs::create_directory(*root_ / "prog");

    config_fixture::WriteCdromConfig(*root_ / "prog");
    old_dir_ = new fs::path(fs::current_path());
    fs::current_path(*root_ / "prog");
    plat::machine::loadFromText("drive C = " + (*root_ / "prog").string() + "\ndrive D = " +
                                    (*root_ / "corpus").string() + "\ncurrent_drive = C\n",
                                "/");
    plat::headless::reset();
    plat::gfx::open();
    Initialize();
  }
  static void TearDownTestSuite() {
    FreeWordList();
    FreeAWList();
    fs::current_path(*old_dir_);
    plat::machine::reset();
    std::error_code ec;
    fs::remove_all(*root_, ec);
    delete report_;
    delete old_dir_;
    delete root_;
  }
  void TearDown() override {
    FreeWordList();
    FreeAWList();
  }

  static fs::path File(const char* name) { return *root_ / "corpus" / name; }

  static fs::path* root_;
  static fs::path* old_dir_;
  static tlgbuild::BuildReport* report_;
};
fs::path* ReadBack::root_ = nullptr;
fs::path* ReadBack::old_dir_ = nullptr;
tlgbuild::BuildReport* ReadBack::report_ = nullptr;

TEST_F(ReadBack, WordsOfEveryBlockAreFoundByTheirLettersWithFrequencyAndPlace) {
  std::vector<std::string> problems;
  const std::vector<check::Word> words =
      check::ReadWordList(check::ReadFile(File("TLGWLIST.INX")), problems);
  ASSERT_THAT(problems, ::testing::IsEmpty());
  ASSERT_GE(report_->word_list_blocks_used, 15u) << "a word list of many blocks";
  std::map<std::string, std::vector<const check::Word*>> by_letters;
  for (const check::Word& w : words) by_letters[Letters(w.text)].push_back(&w);

  // Every eighth group of forms, and every one-letter group: those search
  // every block of their letter.
  int searched = 0;
  std::size_t group = 0;
  for (const auto& [pattern, expected] : by_letters) {
    if ((group++ % 8 != 0 && pattern.size() > 1) || expected.size() >= kMaxMatchWords) continue;
    const std::int32_t n = CreateWordList(pattern.c_str(), 1);
    ASSERT_EQ(n, static_cast<std::int32_t>(expected.size())) << pattern;
    for (std::int32_t i = 0; i < n; ++i) {
      const WORD& found = *match_words[static_cast<std::size_t>(i)];
      const check::Word& want = *expected[static_cast<std::size_t>(i)];
      EXPECT_STREQ(found.word_text->text.data(), want.text.c_str()) << pattern;
      EXPECT_EQ(found.total, want.frequency) << want.text;
      EXPECT_EQ(found.word_loc.start_wlblock, want.block) << want.text;
      EXPECT_EQ(found.word_loc.WordNum, want.ordinal) << want.text;
    }
    FreeWordList();
    ++searched;
  }
  EXPECT_GT(searched, 1500);
}

TEST_F(ReadBack, TheCountsOfAWordGiveItsWorksAndOccurrences) {
  std::vector<std::string> problems;
  const std::vector<check::Word> words =
      check::ReadWordList(check::ReadFile(File("TLGWLIST.INX")), problems);
  const check::Bytes counts = check::ReadFile(File("TLGWCNTS.INX"));
  const check::Bytes cinx = check::ReadFile(File("TLGWCINX.INX"));
  // Words from every part of the list: the frequent ones have the longest
  // counts entries, the rare ones stand in every block.
  for (std::size_t k = 0; k < words.size(); k += 97) {
    const check::Word& want = words[k];
    std::map<int, std::uint16_t> expected;  // serial -> counter
    for (const auto& [serial, count] : check::WordCounts(counts, cinx, want, nullptr)) {
      expected[serial] = static_cast<std::uint16_t>(expected[serial] + count);
    }
    const std::int32_t n = CreateWordList(Letters(want.text).c_str(), 1);
    WORD* word = nullptr;
    for (std::int32_t i = 0; i < n; ++i) {
      WORD* w = match_words[static_cast<std::size_t>(i)];
      if (want.text == w->word_text->text.data()) word = w;
    }
    ASSERT_NE(word, nullptr) << want.text;
    std::uint16_t* slist = CreateSNList(&word, 1);
    std::map<int, std::uint16_t> got;
    for (int s = 1; s <= kSerials; ++s) {
      if (slist[s - 1] != 0) got[s] = slist[s - 1];
    }
    EXPECT_EQ(got, expected) << want.text;
    // The author/work list of the word names the works of those serials.
    FreeAWList();
    ASSERT_EQ(CreateAWList(slist), static_cast<int>(expected.size())) << want.text;
    auto it = expected.begin();
    for (std::uint16_t i = 0; i < AWSize(); ++i, ++it) {
      const tlgbuild::WorkLayout& work = report_->layout[static_cast<std::size_t>(it->first - 1)];
      EXPECT_EQ(AWAuthor(i), work.author);
      EXPECT_EQ(AWWork(i), work.work);
    }
    FreeWordList();
  }
}

TEST_F(ReadBack, TheAuthorTableAndTheAuthorWorkListNameEveryAuthorAndWork) {
  // Author names and numbers, by the name search and by number.
  std::map<int, std::vector<int>> works_of;
  for (const tlgbuild::WorkLayout& w : report_->layout) works_of[w.author].push_back(w.work);
  ASSERT_EQ(ATAB_AUTH_COUNT + 1, static_cast<int>(works_of.size()));
  std::vector<std::string> names;
  for (const auto& [author, works] : works_of) {
    char name[kAtabNameCopy + 1] = {};
    ATABNumbertoName(author, name);
    names.push_back(name);
    char* found[kMaxAtabEntries + 1] = {};
    int numbers[kMaxAtabEntries] = {};
    ASSERT_GE(GetAuths(name, found, numbers, 403), 1) << name;
    EXPECT_STREQ(found[0], name);
    EXPECT_EQ(numbers[0], author);
    for (int i = 0; found[i] != nullptr; ++i) TLGfree(found[i]);
  }
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

  // The full list holds the works in serial order and none of the unused
  // slots of author 0.
  CreateFullAWList();
  ASSERT_EQ(AWSize(), report_->layout.size());
  for (std::uint16_t i = 0; i < AWSize(); ++i) {
    EXPECT_EQ(AWAuthor(i), report_->layout[i].author);
    EXPECT_EQ(AWWork(i), report_->layout[i].work);
  }
  FreeAWList();

  // The works of the authors asked for, in the order asked.
  const int last = works_of.rbegin()->first;
  const int first = works_of.begin()->first;
  const int asked[] = {last, first};
  ASSERT_EQ(CreateAWListFromAuth(asked, 2),
            static_cast<int>(works_of[last].size() + works_of[first].size()));
  std::vector<std::pair<int, int>> listed;
  for (std::uint16_t i = 0; i < AWSize(); ++i) listed.push_back({AWAuthor(i), AWWork(i)});
  std::vector<std::pair<int, int>> expected;
  for (const int a : asked) {
    for (const int w : works_of[a]) expected.push_back({a, w});
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
