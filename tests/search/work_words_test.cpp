// The words the search of the open work visits, against the words the word
// index counts: capitals with a breathing under Include Diacriticals, words
// set against Beta Code markup, punctuation and elision; and for every word
// of a corpus's word list, its visits in each work equal F2's count there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "corpus/loaded_corpus.h"
#include "pattern/ptree.h"
#include "pattern/strsrch.h"
#include "search/work.h"
#include "search/work_fixture.h"
#include "support/scoped_swap.h"
#include "tlgbuild/source.h"

namespace {

namespace fs = std::filesystem;

using corpustest::LoadedCorpus;
using corpustest::Works;
using worktest::CurrentCit;
using worktest::MakeAuthor;
using worktest::MakeWork;
using worktest::WorkCorpus;

using Cits = std::vector<std::string>;

// A built corpus on drive D, loaded as start-up loads it, so that a
// pattern's works (F2) and its walk (the next-match command) can both be
// asked.
class WordsTest : public ::testing::Test {
 protected:
  explicit WordsTest(const tlgbuild::Corpus& corpus) : corpus_(corpus), loaded_(corpus_.dir()) {}
  void SetUp() override { WorkChangeContext(1); }
  void TearDown() override { WorkChangeContext(1); }

  // Opens the work in search mode for the expression and steps through
  // every match; answers the citations visited.
  Cits Visit(int author, int work, const char* expression) {
    EXPECT_GT(Parse(expression), 0u) << expression;
    Cits visited;
    if (corpus_.Open(author, work, true) != 0) {
      do {
        visited.push_back(CurrentCit());
      } while (NextMatch() != 0 && visited.size() < 5000);
    }
    return visited;
  }

  // The visits of the expression in every work of the corpus, the works
  // with none left out.
  Works Walk(const std::string& expression) {
    Works works;
    for (const tlgbuild::WorkLayout& w : corpus_.Layouts()) {
      const auto visits = static_cast<int>(Visit(w.author, w.work, expression.c_str()).size());
      if (visits != 0) works[{w.author, w.work}] = visits;
    }
    return works;
  }

  // F2's works and counts of the expression (none for no works).
  Works Counted(const std::string& expression) {
    return loaded_.Evaluate(expression.c_str()).value_or(Works{});
  }

  // Every word of the word list with an initial breathing (or all of them)
  // under the search type: its walk visits each work as often as F2
  // counts it there. Answers the number of words checked.
  int ExpectEveryWordVisitedAsCounted(bool breathing_only, int type,
                                      const std::vector<std::string>& passed_over = {}) {
    searchtype = type;
    int checked = 0;
    for (const std::string& word : WordListWords()) {
      if (breathing_only && !HasInitialBreathing(word)) continue;
      if (std::find(passed_over.begin(), passed_over.end(), word) != passed_over.end()) continue;
      SCOPED_TRACE(word + " search type " + std::to_string(type));
      const Works counted = Counted(word);
      const Works walked = Walk(word);
      for (const auto& [work, count] : counted) {
        const auto found = walked.find(work);
        const int visits = found == walked.end() ? 0 : found->second;
        EXPECT_EQ(visits, count) << work.first << "." << work.second;
      }
      for (const auto& [work, visits] : walked) {
        EXPECT_TRUE(counted.count(work) != 0)
            << work.first << "." << work.second << " visited " << visits << " times, not counted";
      }
      ++checked;
    }
    return checked;
  }

  static bool HasInitialBreathing(const std::string& word) {
    if (word.empty() || word[0] == '\'') return false;
    for (std::size_t i = 1; i < word.size() && std::strchr(")(/\\=", word[i]) != nullptr; ++i) {
      if (word[i] == ')' || word[i] == '(') return true;
    }
    return false;
  }

  // The words of TLGWLIST.INX in list order: each record is its frequency
  // (bytes with bit 7 set) and then its letters.
  std::vector<std::string> WordListWords() const {
    std::ifstream in(corpus_.dir() / "TLGWLIST.INX", std::ios::binary);
    const std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    std::string word;
    for (const char c : list) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x80 || byte == 0) {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    return words;
  }

  WorkCorpus corpus_;
  LoadedCorpus loaded_;
  testsupport::ScopedSwap<int> searchtype_{searchtype, 0};
};

// ---- Capitals with a breathing under Include Diacriticals.

// A capital with a breathing as the text writes it, and the word as the
// word list holds it (and a reader types it).
struct Capital {
  const char* pattern;  // the word with its first letter's marks after it
  const char* capital;  // the same word with a capital
  const char* other;    // the capital with the other breathing
};

// Each vowel and rho, smooth and rough, with and without an accent on the
// first letter; and a diphthong, whose breathing follows it in both forms.
const Capital kCapitals[] = {
    {"A)XILLEU/S", "*)AXILLEU/S", "*(AXILLEU/S"},
    {"A)/NDRA", "*)/ANDRA", "*(/ANDRA"},
    {"A(/RMA", "*(/ARMA", "*)/ARMA"},
    {"E(LE/NH", "*(ELE/NH", "*)ELE/NH"},
    {"E)/KTWR", "*)/EKTWR", "*(/EKTWR"},
    {"H)W/S", "*)HW/S", "*(HW/S"},
    {"H(/BH", "*(/HBH", "*)/HBH"},
    {"I)QA/KH", "*)IQA/KH", "*(IQA/KH"},
    {"I(/PPOS", "*(/IPPOS", "*)/IPPOS"},
    {"O)DUSSEU/S", "*)ODUSSEU/S", "*(ODUSSEU/S"},
    {"O(/MHROS", "*(/OMHROS", "*)/OMHROS"},
    {"U(PERI/WN", "*(UPERI/WN", "*)UPERI/WN"},
    {"U(/PNOS", "*(/UPNOS", "*)/UPNOS"},
    {"W)KEANO/S", "*)WKEANO/S", "*(WKEANO/S"},
    {"W(=RAI", "*(=WRAI", "*)=WRAI"},
    {"R(O/DOS", "*(RO/DOS", "*)RO/DOS"},
    {"AI)/GUPTOS", "*AI)/GUPTOS", "*AI(/GUPTOS"},
};

// Work i + 1 for capital i: line 1 holds it, line 2 the word with a small
// letter, line 3 the capital with the other breathing. The last work has
// both forms on one line.
const int kOrderWork = static_cast<int>(std::size(kCapitals)) + 1;

tlgbuild::Corpus CapitalsCorpus() {
  std::vector<tlgbuild::SourceWork> works;
  for (const Capital& c : kCapitals) {
    works.push_back(MakeWork(static_cast<int>(works.size()) + 1, c.pattern, {"line"},
                             {{"1", std::string("KAI\\ ") + c.capital + " E)/FH"},
                              {"2", std::string("TO\\N ") + c.pattern + " E)/FH"},
                              {"3", std::string("KAI\\ ") + c.other + " E)/FH"}}));
  }
  works.push_back(MakeWork(kOrderWork, "Ordo", {"line"},
                           {{"1", "A)/NDRA KAI\\ *)/ANDRA, KAI\\ A)/NDRA *)/ANDRA"}}));
  tlgbuild::Corpus corpus;
  corpus.authors.push_back(MakeAuthor(5, "Capitalis", works));
  return corpus;
}

class Capitals : public WordsTest {
 protected:
  Capitals() : WordsTest(CapitalsCorpus()) {}
};

TEST_F(Capitals, IncludeDiacriticalsFindsTheCapitalOfEachBreathing) {
  for (std::size_t i = 0; i < std::size(kCapitals); ++i) {
    const Capital& c = kCapitals[i];
    SCOPED_TRACE(c.pattern);
    const int work = static_cast<int>(i) + 1;
    searchtype = 1;
    EXPECT_EQ(Visit(5, work, c.pattern), (Cits{"1", "2"}));
    // With an and and an or: the capital pairs with the word on its line.
    const std::string pair = std::string(c.pattern) + " & E)/FH";
    EXPECT_EQ(Visit(5, work, pair.c_str()), (Cits{"1", "1", "2", "2"}));
    const std::string either = std::string(c.pattern) + " % TO/N";
    EXPECT_EQ(Visit(5, work, either.c_str()), (Cits{"1", "2", "2"}));
    // Ignore Diacriticals finds all three, each once.
    searchtype = 0;
    EXPECT_EQ(Visit(5, work, c.pattern), (Cits{"1", "2", "3"}));
  }
}

TEST_F(Capitals, BothFormsComeInTextOrderAndTheCapitalIsHighlighted) {
  searchtype = 1;
  EXPECT_EQ(Visit(5, kOrderWork, "A)/NDRA"), (Cits{"1", "1", "1", "1"}));
  ASSERT_GT(Parse("A)/NDRA"), 0u);
  ASSERT_EQ(corpus_.Open(5, kOrderWork, true), 1u);
  ASSERT_EQ(WorkMatchCount(), 4);
  const std::uint8_t* text = WorkTextLine(WorkLineIndex());
  const auto* first_capital =
      reinterpret_cast<const std::uint8_t*>(std::strchr(reinterpret_cast<const char*>(text), '*'));
  ASSERT_NE(first_capital, nullptr);
  for (int i = 1; i < WorkMatchCount(); ++i) {
    EXPECT_LT(WorkMatchBegin(i - 1), WorkMatchBegin(i)) << i;
  }
  // The capital's match begins at its capital mark, which the glyph of its
  // letter holds.
  EXPECT_EQ(WorkMatchBegin(1), first_capital);
  EXPECT_EQ(WorkMatchContains(first_capital), 1u);
}

TEST_F(Capitals, WildcardPatternsFindTheCapitalToo) {
  searchtype = 1;
  EXPECT_EQ(Visit(5, 1, "A)XILL.#"), (Cits{"1", "2"}));
  EXPECT_EQ(Visit(5, 16, "R(O/D.S"), (Cits{"1", "2"}));
  ASSERT_GT(Parse("A)XILL.#"), 0u);
  ASSERT_EQ(corpus_.Open(5, 1, true), 1u);
  const std::uint8_t* capital = WorkTextLine(WorkLineIndex()) + std::strlen("KAI\\ ");
  ASSERT_EQ(*capital, '*');
  EXPECT_EQ(WorkMatchContains(capital + 1), 1u) << "the breathing before the letter";
  EXPECT_EQ(WorkMatchContains(capital + 2), 1u) << "the letter";
}

TEST_F(Capitals, EveryWordIsVisitedAsOftenAsTheWorksListCountsIt) {
  // Both breathings of the sixteen capitals that carry one, and E)/FH.
  EXPECT_EQ(ExpectEveryWordVisitedAsCounted(true, 1), 2 * 16 + 1);
  // And KAI/, TO/N and the diphthong's two words.
  EXPECT_EQ(ExpectEveryWordVisitedAsCounted(false, 1), 37);
  EXPECT_EQ(ExpectEveryWordVisitedAsCounted(false, 0), 37);
}

// The sample corpus, built from its sources: every word of its list whose
// first letter has a breathing.
class SampleWords : public WordsTest {
 protected:
  SampleWords()
      : WordsTest(tlgbuild::LoadSourceDir(fs::path(PELMAR_SOURCE_DIR) / "samples" / "texts")) {}
};

TEST_F(SampleWords, EveryWordWithABreathingIsVisitedAsOftenAsTheWorksListCountsIt) {
  // Sappho 1.11 joins two words by crasis, W)RA/NWI)/QE-: the word list
  // keeps only the first breathing, while Include Diacriticals looks for
  // the text's second one as well.
  EXPECT_GT(ExpectEveryWordVisitedAsCounted(true, 1, {"W)RA/NWIQE"}), 300);
}

// ---- Words beside markup, punctuation and elision.

// Work 1: LO/GOS against each code on either side, LO/GOS in a Latin
// passage, and in longer words. Work 2: a capital with a breathing in
// brackets. Written in the builder's source format, which takes every code.
constexpr const char* kMarkupSource =
    "author 6 Notatus\n"
    "work 1 Signa\n"
    "level line\n"
    "1\t[1LO/GOS]1 KAI\\ E)/RGON\n"   // brackets with digits
    "2\t<LO/GOS> E)/FH\n"             // angle brackets
    "3\t{1LO/GOS}1 E)/FH\n"           // braces with digits
    "4\t\"3LO/GOS\"3 E)/FH\n"         // quotation marks
    "5\t%10LO/GOS E)/FH\n"            // a code of two digits
    "6\tO( LO/GOS@1 E)/FH\n"          // a code after
    "7\t#LO/GOS KAI\\ TO\\N\n"        // a code without digits
    "8\t&Verbum$LO/GOS E)/FH\n"       // right after the end of a Latin passage
    "9\t&LO/GOS$ E)/FH\n"             // inside a Latin passage
    "10\tKAI\\,LO/GOS.KAI\\\n"        // punctuation without blanks
    "11\tD'LO/GOS E)/FH\n"            // after an elided word
    "12\t^LO/GOS^ KAI\\ TO\\N\n"      // ^ on both sides
    "13\t[*LO/GOS] E)/FH\n"           // a capital in brackets
    "14\tLO/GOS&Verbum$ KAI\\\n"      // before a Latin passage
    "15\tO( DIA/LOGOS]1 LO/GOSIN>\n"  // inside longer words
    "16\t[2LO/GOU]2 E)/FH\n"          // another word
    "17\tTO\\N 'LOGOS LO/GOS'\n"      // an apostrophe that is part of the word
    "18\tO( LO/GOS_KAI\\\n"            // the dash after
    "19\tKAI\\ _LO/GOS\n"               // the dash before
    "20\tLO/GOS3 E)/FH\n"               // a sigma's form digit after
    "21\tTOUS2LO/GOS E)/FH\n"           // a sigma's form digit before
    "work 2 Uncis\n"
    "level line\n"
    "1\t[1*)AXILLEU/S]1 KAI\\ E)/FH\n";

class Markup : public WordsTest {
 protected:
  Markup() : WordsTest(tlgbuild::ParseSourceText(kMarkupSource)) {}
};

TEST_F(Markup, CodesPunctuationAndElisionBesideAWordAreBoundaries) {
  const Cits whole = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8", "10",
                      "11", "12", "13", "14", "18", "19", "20", "21"};
  for (const int type : {0, 1}) {
    SCOPED_TRACE("search type " + std::to_string(type));
    searchtype = type;
    EXPECT_EQ(Visit(6, 1, "LO/GOS"), whole);
    EXPECT_EQ(Visit(6, 1, "LOGO."),
              (Cits{"1", "2", "3", "4", "5", "6", "7", "8", "10", "11", "12", "13", "14", "16",
                    "18", "19", "20", "21"}));
    EXPECT_EQ(Visit(6, 1, "D'"), (Cits{"11"})) << "an elided word ends at its apostrophe";
    EXPECT_EQ(Visit(6, 1, "D."), (Cits{"11"}));
    EXPECT_EQ(Visit(6, 1, "<LOGOS>"), (Cits{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                            "12", "13", "14", "15", "15", "17", "17", "18",
                                            "19", "20", "21"}));
    EXPECT_EQ(Visit(6, 1, "LO/GOS & E)/FH"), (Cits{"2", "2", "3", "3", "4", "4", "5", "5", "6", "6",
                                                   "8", "8", "11", "11", "13", "13", "20", "20",
                                                   "21", "21"}));
    EXPECT_EQ(Visit(6, 1, "LO/GOU % KAI"),
              (Cits{"1", "7", "10", "10", "12", "14", "16", "18", "19"}));
  }
  searchtype = 1;
  EXPECT_EQ(Visit(6, 2, "A)XILLEU/S"), (Cits{"1"}));
  EXPECT_EQ(Visit(6, 2, "A)XILLEU/S & KAI"), (Cits{"1", "1"}));
}

TEST_F(Markup, EveryWordIsVisitedAsOftenAsTheWorksListCountsIt) {
  for (const int type : {0, 1}) {
    EXPECT_GT(ExpectEveryWordVisitedAsCounted(false, type), 10);
    // Wildcard patterns take the same word boundaries.
    searchtype = type;
    for (const char* pattern : {"LOGO.", "D.", "LOGO.#", "A)XIL.#"}) {
      EXPECT_EQ(Walk(pattern), Counted(pattern)) << pattern << " search type " << type;
    }
  }
}

}  // namespace
