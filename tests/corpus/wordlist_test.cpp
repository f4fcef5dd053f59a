// The word-list search on corpora made by the corpus builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "corpus/file.h"
#include "corpus/init.h"
#include "corpus/inxfile.h"
#include "corpus/wlist.h"
#include "pattern/strsrch.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/machine.h"
#include "support/scoped_swap.h"
#include "tlgbuild/fixture.h"
#include "ui/notice.h"

namespace {

namespace fs = std::filesystem;

// A word of the corpus and how often it occurs in the running text.
struct Occurs {
  std::string word;
  int times;
};

// One author with one work whose lines hold the words, each as often as
// given.
tlgbuild::Corpus MakeCorpus(const std::vector<Occurs>& words) {
  tlgbuild::SourceWork work;
  work.number = 1;
  work.title = "Opus";
  work.levels = {"line"};
  std::string text;
  auto flush = [&]() {
    if (text.empty()) return;
    work.lines.push_back({std::to_string(work.lines.size() + 1), text, ""});
    text.clear();
  };
  for (const Occurs& w : words) {
    for (int i = 0; i < w.times; ++i) {
      if (text.size() + w.word.size() + 1 > 200) flush();
      if (!text.empty()) text += ' ';
      text += w.word;
    }
  }
  flush();
  tlgbuild::SourceAuthor author;
  author.number = 7;
  author.name = "Testus";
  author.works.push_back(std::move(work));
  tlgbuild::Corpus corpus;
  corpus.authors.push_back(std::move(author));
  return corpus;
}

// Distinct words of `length` letters: `prefix` followed by letters of
// "ABGDE" counting up from index.
std::string Filler(const std::string& prefix, int index, std::size_t length) {
  std::string word = prefix;
  std::string tail;
  for (std::size_t i = prefix.size(); i < length; ++i) {
    tail += "ABGDE"[index % 5];
    index /= 5;
  }
  word.append(tail.rbegin(), tail.rend());
  return word;
}

// A built corpus on drive D: and a program directory on drive C: (the
// current directory) whose pelmar.cfg names D: as the CD-ROM drive; the
// corpus is loaded with Initialize.
class LoadedCorpus {
 public:
  explicit LoadedCorpus(const std::vector<Occurs>& words)
      : corpus_(MakeCorpus(words), tlgbuild::BuildOptions{0}),
        prog_(tlgbuild::MakeTempDir("pelmar_prog")) {
    CFG cfg{};
    cfg.default_drive = 2;
    cfg.cdrom_drive = 3;
    cfg.printer_port_id = -1;
    const auto raw = EncodeConfig(cfg);
    std::ofstream(prog_ / "pelmar.cfg", std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  }
  ~LoadedCorpus() {
    std::error_code ec;
    fs::remove_all(prog_, ec);
  }

  // Makes this corpus the loaded one.
  void Load() {
    fs::current_path(prog_);
    plat::machine::loadFromText("drive C = " + prog_.string() + "\ndrive D = " +
                                    corpus_.dir().string() + "\ncurrent_drive = C\n",
                                prog_.string());
    plat::headless::reset();
    plat::gfx::open();
    Initialize();
  }

  // The bytes of block `n` of the word list.
  std::vector<std::uint8_t> Block(std::uint32_t n) const {
    std::ifstream in(corpus_.file("TLGWLIST.INX"), std::ios::binary);
    std::vector<std::uint8_t> block(kBlockSize);
    in.seekg(static_cast<std::streamoff>(n) * kBlockSize);
    in.read(reinterpret_cast<char*>(block.data()), kBlockSize);
    return block;
  }
  // The block of the word list that holds `word` as a whole record.
  int BlockOf(const std::string& word) const {
    for (std::uint32_t n = 0; n < 4; ++n) {
      const auto b = Block(n);
      for (std::size_t i = 1; i + word.size() < b.size(); ++i) {
        if ((b[i - 1] & 0x80) && (b[i + word.size()] & 0x80) &&
            std::memcmp(&b[i], word.data(), word.size()) == 0) {
          return static_cast<int>(n);
        }
      }
    }
    return -1;
  }

 private:
  tlgbuild::TempCorpus corpus_;
  fs::path prog_;
};

struct Found {
  std::string text;
  std::string m_text;
  std::uint32_t total;
  std::uint16_t block;
  std::uint16_t word_num;
};

std::vector<Found> Results() {
  std::vector<Found> out;
  for (int i = 0; i < match_count; ++i) {
    const WORD* w = match_words[static_cast<std::size_t>(i)];
    Found f{"", "", w->total, w->word_loc.start_wlblock, w->word_loc.WordNum};
    if (w->word_text != nullptr) {
      f.text = w->word_text->text.data();
      f.m_text = w->word_text->m_text.data();
    }
    EXPECT_EQ(w->word_loc.end_wlblock, 0);
    out.push_back(f);
  }
  return out;
}

std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (const Found& f : Results()) out.push_back(f.text);
  return out;
}

std::vector<char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WordListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    old_dir_ = fs::current_path();
  }
  void TearDown() override {
    FreeWordList();
    fs::current_path(old_dir_);
    plat::machine::reset();
  }
  fs::path old_dir_;
};

// A block of a few words: their sorted order is A, AB, AG, AU)TO/S,
// DIA/LOGOS, KAI/, LO/GOS, OI(, TO/GOS, W, WW.
class SmallCorpusTest : public WordListTest {
 protected:
  static void SetUpTestSuite() {
    corpus_ = new LoadedCorpus({{"A", 2},
                                {"AB", 1},
                                {"AG", 4},
                                {"AU)TO/S", 1},
                                {"DIA/LOGOS", 1},
                                {"KAI/", 16389},
                                {"LO/GOS", 3},
                                {"OI(", 2},
                                {"TO/GOS", 1},
                                {"W", 1},
                                {"WW", 1}});
  }
  static void TearDownTestSuite() {
    delete corpus_;
    corpus_ = nullptr;
  }
  void SetUp() override {
    WordListTest::SetUp();
    corpus_->Load();
  }
  static LoadedCorpus* corpus_;
};
LoadedCorpus* SmallCorpusTest::corpus_ = nullptr;

TEST_F(SmallCorpusTest, FindsWholeWordsWithFrequencyAndPlace) {
  struct Case {
    const char* pattern;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"LOGOS", {"LO/GOS"}},  // accents are ignored
      {"lo/gos", {"LO/GOS"}},
      {"LO\\GOS", {"LO/GOS"}},
      {"OGOS", {}},  // a letter pattern starts a word
      {"LOG", {}},   // and ends one
      {"LO", {}},
      {"LOGO.", {"LO/GOS"}},
      {"A", {"A"}},
      {"AG", {"AG"}},
      {"A.#", {"A", "AB", "AG", "AU)TO/S"}},
      {"A#", {"A"}},
      {"KAI", {"KAI/"}},
      {"W", {"W"}},    // the last letter: up to the list's last block
      {"WW", {"WW"}},  // value 701, one past the index
      {"*LOGOS", {}},
      {")LOGOS", {}},
      {"ZZZ", {}},
  };
  for (const Case& c : cases) {
    const std::int32_t n = CreateWordList(c.pattern, 1);
    EXPECT_EQ(n, static_cast<std::int32_t>(c.words.size())) << c.pattern;
    EXPECT_EQ(Texts(), c.words) << c.pattern;
    FreeWordList();
  }
}

TEST_F(SmallCorpusTest, RecordsFrequencyBlockOrdinalAndNormalForm) {
  ASSERT_EQ(CreateWordList("KAI", 1), 1);
  std::vector<Found> f = Results();
  EXPECT_EQ(f[0].total, 16389U);  // stored as 0x81 0x80 0x85
  EXPECT_EQ(f[0].block, 0);
  EXPECT_EQ(f[0].word_num, 6);
  EXPECT_EQ(f[0].m_text, "KAI/");
  FreeWordList();

  const std::vector<std::uint8_t> block = corpus_->Block(0);
  const std::string kai = "KAI/";
  auto at = std::search(block.begin(), block.end(), kai.begin(), kai.end());
  ASSERT_GE(at - block.begin(), 3);
  EXPECT_EQ(std::vector<std::uint8_t>(at - 3, at), (std::vector<std::uint8_t>{0x81, 0x80, 0x85}));

  struct Case {
    const char* pattern;
    std::uint32_t total;
    std::uint16_t word_num;
  };
  for (const Case& c : {Case{"A", 2, 1}, Case{"AB", 1, 2}, Case{"AG", 4, 3}, Case{"LOGOS", 3, 7},
                        Case{"OI", 2, 8}, Case{"WW", 1, 11}}) {
    ASSERT_EQ(CreateWordList(c.pattern, 0), 1) << c.pattern;
    const WORD* w = match_words[0];
    EXPECT_EQ(w->word_text, nullptr);  // no texts kept
    EXPECT_EQ(w->total, c.total) << c.pattern;
    EXPECT_EQ(w->word_loc.WordNum, c.word_num) << c.pattern;
    FreeWordList();
  }
}

TEST_F(SmallCorpusTest, BreathingsOfInitialDiphthongsCanBeSearchedFor) {
  // Under search type 1 breathings must match; the normal form of a
  // pattern keeps the breathing that Beta Code writes after a diphthong.
  ASSERT_EQ(ChangeIgnoreSet(), 1);
  struct Case {
    const char* pattern;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"oi(", {"OI("}},        {"OI)", {}},    {"OI", {}},
      {"AU)TOS", {"AU)TO/S"}}, {"AU(TOS", {}}, {"AU)TO\\S", {"AU)TO/S"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateWordList(c.pattern, 1), static_cast<std::int32_t>(c.words.size())) << c.pattern;
    EXPECT_EQ(Texts(), c.words) << c.pattern;
    FreeWordList();
  }
  ASSERT_EQ(ChangeIgnoreSet(), 0);
  EXPECT_EQ(CreateWordList("OI", 1), 1);  // all diacritics ignored again
}

TEST_F(SmallCorpusTest, AWildcardFirstMatchesInsideWordsOfTheWholeList) {
  // ".OGOS" takes one letter and OGOS, a whole word: the five-letter words
  // only, not the longer DIA/LOGOS.
  plat::headless::pushKey(0x1579);  // y
  EXPECT_EQ(CreateWordList(".OGOS", 1), 2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"LO/GOS", "TO/GOS"}));
  FreeWordList();

  plat::headless::pushKey(0x1579);
  EXPECT_EQ(CreateWordList(".#OGOS", 1), 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"DIA/LOGOS", "LO/GOS", "TO/GOS"}));
  // The whole list is read, to its last block.
  EXPECT_EQ(TLGwlist->tell(), 1204L * 8192);
}

TEST_F(SmallCorpusTest, DecliningTheWholeListReadsNothing) {
  for (std::uint16_t key : {std::uint16_t{0x316E}, plat::key::kEscape, plat::key::kEnter}) {
    TLGwlist->seek(123, plat::dos::Whence::Begin);
    plat::headless::pushKey(key);
    EXPECT_EQ(CreateWordList("#OGOS", 1), 0);
    EXPECT_EQ(match_count, 0);
    EXPECT_EQ(TLGwlist->tell(), 123);
  }
}

TEST_F(SmallCorpusTest, PatternsThatSelectNoBlocksReadNothing) {
  const std::string fits(39, 'A');
  const std::string too_long(40, 'A');
  for (const std::string& pattern :
       {std::string("*LOGOS"), std::string("/A"), std::string("1"), too_long}) {
    TLGwlist->seek(123, plat::dos::Whence::Begin);
    EXPECT_EQ(CreateWordList(pattern.c_str(), 1), 0) << pattern;
    EXPECT_EQ(TLGwlist->tell(), 123) << pattern;
  }
  EXPECT_EQ(CreateWordList(fits.c_str(), 1), 0);
  EXPECT_NE(TLGwlist->tell(), 123);  // a pattern of 39 characters is searched
}

TEST_F(SmallCorpusTest, EscapeGivesUpTheSearch) {
  plat::headless::pushKey(plat::key::kEscape);
  EXPECT_EQ(CreateWordList("A", 1), -1);
  EXPECT_EQ(match_count, 0);
  EXPECT_EQ(match_words[0], nullptr);
  // Keys before the Escape are thrown away as well.
  plat::headless::pushKey(0x1579);  // y, the answer to the question
  plat::headless::pushKey(0x1E61);  // a
  plat::headless::pushKey(plat::key::kEscape);
  EXPECT_EQ(CreateWordList(".#OGOS", 1), -1);
  EXPECT_EQ(match_count, 0);
}

// A word list of several blocks: N fillers fill block 0 up to O(, whose
// group (the letter alone) sorts before OA; block 1 holds OA fillers and
// the first OU words ending in X, which continue into block 2 where the P
// words follow.
class LayoutCorpusTest : public WordListTest {
 protected:
  static std::vector<Occurs> Words() {
    std::vector<Occurs> words;
    for (int i = 0; i < 744; ++i) words.push_back({Filler("N", i, 10), 1});
    words.push_back({"O(", 1});
    for (int i = 0; i < 739; ++i) words.push_back({Filler("OA", i, 10), 1});
    for (int i = 0; i < 10; ++i) words.push_back({Filler("OU", i, 9) + "X", 1});
    for (int i = 0; i < 5; ++i) words.push_back({Filler("P", i, 10), 1});
    return words;
  }
  static void SetUpTestSuite() {
    try {
      corpus_ = new LoadedCorpus(Words());
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
  }
  static void TearDownTestSuite() {
    delete corpus_;
    corpus_ = nullptr;
  }
  void SetUp() override {
    WordListTest::SetUp();
    corpus_->Load();
  }
  static LoadedCorpus* corpus_;
};
LoadedCorpus* LayoutCorpusTest::corpus_ = nullptr;

TEST_F(LayoutCorpusTest, TheLayoutIsAsIntended) {
  EXPECT_EQ(corpus_->BlockOf("O("), 0);
  EXPECT_EQ(corpus_->BlockOf(Filler("OA", 0, 10)), 1);
  EXPECT_EQ(corpus_->BlockOf(Filler("OU", 0, 9) + "X"), 1);
  EXPECT_EQ(corpus_->BlockOf(Filler("OU", 9, 9) + "X"), 2);
  EXPECT_EQ(corpus_->BlockOf(Filler("P", 0, 10)), 2);
}

TEST_F(LayoutCorpusTest, AOneLetterPatternSearchesEveryBlockOfItsLetter) {
  // The word of the letter alone, in the block before the OA words.
  EXPECT_EQ(CreateWordList("O", 1), 1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"O("});
  FreeWordList();

  // The OU words that run on past the block where the pair OU starts.
  ASSERT_EQ(CreateWordList("O.#X", 1), 10);
  const std::vector<Found> f = Results();
  int in_block_2 = 0;
  for (const Found& w : f) in_block_2 += w.block == 2 ? 1 : 0;
  EXPECT_GT(in_block_2, 0);
  EXPECT_LT(in_block_2, 10);
  // The first word of block 2 is its word number 1.
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (f[i].block == 2 && f[i - 1].block == 1) {
      EXPECT_EQ(f[i].word_num, 1);
      EXPECT_EQ(f[i + 1].word_num, 2);
    }
  }
}

TEST_F(LayoutCorpusTest, TwoLetterPatternsFindWordsAcrossTheirBlocks) {
  EXPECT_EQ(CreateWordList("OU.#", 1), 10);
  FreeWordList();
  EXPECT_EQ(CreateWordList("P.#", 1), 5);
  FreeWordList();
  EXPECT_EQ(CreateWordList(Filler("N", 743, 10).c_str(), 1), 1);
  EXPECT_EQ(Results()[0].word_num, 744);
}

// 120 words of the pair AB and exactly 100 of the pair AG, all in block 0;
// each range is blocks 0 and 1.
class ManyWordsTest : public WordListTest {
 protected:
  static void SetUpTestSuite() {
    std::vector<Occurs> words;
    for (int i = 0; i < 120; ++i) words.push_back({Filler("AB", i, 5), 1});
    for (int i = 0; i < 100; ++i) words.push_back({Filler("AG", i, 5), 1});
    corpus_ = new LoadedCorpus(words);
  }
  static void TearDownTestSuite() {
    delete corpus_;
    corpus_ = nullptr;
  }
  void SetUp() override {
    WordListTest::SetUp();
    corpus_->Load();
  }
  static std::int32_t Search(const char* pattern) {
    WORDTEXT text{};
    std::strcpy(text.text.data(), pattern);
    MassageWord(text.text.data(), text.m_text.data());
    WORD word{};
    word.word_text = &text;
    EXPECT_EQ(BlockExtent(&word), 1);
    EXPECT_EQ(word.word_loc.start_wlblock, 0);
    EXPECT_EQ(word.word_loc.end_wlblock, 1);
    MoveToBlock(TLGwlist.get(), word.word_loc.start_wlblock);
    return SearchWordList(word, match_words, 1);
  }
  static LoadedCorpus* corpus_;
};
LoadedCorpus* ManyWordsTest::corpus_ = nullptr;

TEST_F(ManyWordsTest, TheSearchStopsAtTheHundredAndFirstWord) {
  EXPECT_EQ(Search("AB.#"), 100);
  EXPECT_EQ(match_count, 100);
  EXPECT_EQ(Texts().front(), Filler("AB", 0, 5));
  EXPECT_EQ(Texts().back(), Filler("AB", 99, 5));
  EXPECT_EQ(TLGwlist->tell(), 8192);  // block 1 never read
}

TEST_F(ManyWordsTest, ExactlyAHundredWordsRunToTheEndOfTheRange) {
  EXPECT_EQ(Search("AG.#"), 100);
  EXPECT_EQ(match_count, 100);
  EXPECT_EQ(Texts().back(), Filler("AG", 99, 5));
  EXPECT_EQ(Results().back().word_num, 220);
  EXPECT_EQ(TLGwlist->tell(), 2 * 8192);
}

TEST_F(ManyWordsTest, AHundredWordsShowTheNoticeAndWaitForAKey) {
  // The child forks from this process with the corpus loaded, so that it
  // builds no corpus of its own that its quick end would leave behind.
  GTEST_FLAG_SET(death_test_style, "fast");
  const fs::path dir = fs::temp_directory_path() / "pelmar_wordlist_cap_notice";
  fs::create_directories(dir);
  for (const char* pattern : {"AB.#", "AG.#"}) {
    // The notice as it should stand while it waits.
    const fs::path expected = dir / "expected.png";
    ASSERT_TRUE(plat::headless::addScript("shot " + expected.string() + "\nEnter\n"));
    makeNotice(
        ("Word list may not contain all matches for pattern " + std::string(pattern) + " ").c_str(),
        2, 1);
    noticeDown();

    const fs::path shown = dir / "shown.png";
    fs::remove(shown);
    // The keys typed during the search are read by its Escape polling, so
    // the notice waits with none to come: the break ends the process.
    EXPECT_EXIT(
        {
          setenv("PELMAR_SCREENSHOT", shown.c_str(), 1);
          CreateWordList(pattern, 1);
          std::exit(5);
        },
        ::testing::ExitedWithCode(0), "")
        << pattern;
    EXPECT_FALSE(ReadBytes(expected).empty());
    EXPECT_EQ(ReadBytes(shown), ReadBytes(expected)) << pattern;
  }
  fs::remove_all(dir);
}

TEST(CountWords, CountsRecordStartsBeforeThePosition) {
  // 0x81 'A' 0x82 0x83 'B' 'C' 0x84 'D' 0x80 0
  const std::uint8_t b[] = {0x81, 'A', 0x82, 0x83, 'B', 'C', 0x84, 'D', 0x80, 0};
  struct Case {
    int pos;
    int expected;
  };
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{7, 3}, Case{9, 4}}) {
    EXPECT_EQ(CountWords(b, b + c.pos), c.expected) << c.pos;
  }
}

// A stored word longer than a word's text is cut; the search goes on after
// the whole word.
TEST(LongStoredWords, AreCutToTheirField) {
  const fs::path dir = tlgbuild::MakeTempDir("pelmar_long");
  std::vector<std::uint8_t> block(2 * kBlockSize, 0);
  std::size_t at = 0;
  block[at++] = 0x82;
  for (int i = 0; i < 45; ++i) block[at++] = 'A';
  block[at++] = 0x81;
  block[at++] = 'A';
  block[at++] = 'B';
  block[at++] = 0x80;
  std::ofstream(dir / "TLGWLIST.INX", std::ios::binary)
      .write(reinterpret_cast<const char*>(block.data()),
             static_cast<std::streamsize>(block.size()));
  std::vector<std::uint8_t> linx(kLinxSize, 0);
  linx[700] = 1;
  plat::machine::loadFromText("drive D = " + dir.string() + "\n", dir.string());
  plat::headless::reset();
  plat::gfx::open();
  SetCDROMLetter(3);
  const testsupport::ScopedSwap<std::unique_ptr<plat::dos::File>> wlist(TLGwlist,
                                                                        OpenTLG("TLGWLIST.INX"));
  ASSERT_TRUE(TLGwlist);
  const testsupport::ScopedSwap<std::uint8_t*> linx_buf(LINXbuf, linx.data());

  EXPECT_EQ(CreateWordList("A.#", 1), 2);
  ASSERT_EQ(match_count, 2);
  EXPECT_EQ(std::string(match_words[0]->word_text->text.data()), std::string(39, 'A'));
  EXPECT_EQ(match_words[0]->total, 2U);
  EXPECT_EQ(std::string(match_words[1]->word_text->text.data()), "AB");
  EXPECT_EQ(match_words[1]->word_loc.WordNum, 2);
  FreeWordList();

  plat::machine::reset();
  fs::remove_all(dir);
}

}  // namespace
