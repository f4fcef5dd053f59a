// The search of the open work: whole words and strings, the work's own
// lines, and/or/not with a context, window lists of every match, stepping
// with NextMatch, the sort; end to end against a reading of the text file
// done here, on a built corpus and on the sample corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/tlgmem.h"
#include "citation/citation.h"
#include "corpus/author.h"
#include "pattern/ptree.h"
#include "pattern/strsrch.h"
#include "platform/dosfile.h"
#include "search/work.h"
#include "search/work_fixture.h"
#include "support/scoped_swap.h"
#include "tlgbuild/synth.h"

namespace {

using worktest::CurrentCit;
using worktest::CurrentText;
using worktest::MakeAuthor;
using worktest::MakeWork;
using worktest::WindowFirstBlock;
using worktest::WorkCorpus;

using Lines = std::vector<std::pair<std::string, std::string>>;

Lines Numbered(const std::vector<std::string>& texts) {
  Lines lines;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    lines.emplace_back(std::to_string(i + 1), texts[i]);
  }
  return lines;
}

// Filler text of about 60 characters that holds none of the searched
// words.
std::string Filler(int n) {
  static const char* const kWords[] = {"TOU=", "E)N", "A)RXH=|", "H)=N", "O(", "TH=S", "PRO\\S"};
  std::string text;
  for (int i = 0; i < 9; ++i) {
    text += kWords[(n + i * 3) % 7];
    text += ' ';
  }
  return text;
}

// Author 9: work 1 ends with two lines holding QEO/S and shares its last
// block with work 2, the whole-word cases; work 3 pairs words on lines.
// Author 11: work 1 has MU/RIOI on every line over several blocks, work 2
// has LO/GOS on every 37th line over several blocks.
tlgbuild::Corpus SearchCorpus() {
  tlgbuild::Corpus corpus;
  std::vector<std::string> prior;
  for (int i = 0; i < 20; ++i) prior.push_back(Filler(i) + "MO/NON");
  prior.push_back("O( QEO/S E)/FH");
  prior.push_back("QEO/S, E)/FH");
  const std::vector<std::string> cases = {
      "O( LO/GOS KAI\\ E)/RGON",         // 1 a word
      "TI/ LE/GEIS, W)= LO/GOS, KAI\\",  // 2 before a comma
      "TI/S O( LO/GOS?",                 // 3 before a question mark, at the line's end
      "LO/GOS: E)/FH",                   // 4 at the line's start, before a colon
      "*LO/GOS E)/FH",                   // 5 a capital
      "O( DIA/LOGOS E)/FH",              // 6 a letter before
      "LO/GOSIN E)/FH",                  // 7 a letter after
      "TOU= LO/GOU",                     // 8 another form
      "*)/ANQRWPOS E)/FH",               // 9 a capital with its marks before it
      "O( A)/NQRWPOS- E)/FH",            // 10 before a hyphen
      "O( LO/GOS' E)/FH",                // 11 before an apostrophe
      "O( LO/GOS. KAI\\",                // 12 before a full stop
      "O( LO/GOS; KAI\\",                // 13 before a semicolon
      "O( QEO/S E)/FH",                  // 14 also on work 1's lines
  };
  const std::vector<std::string> pairs = {
      "A)GAQO\\S KAI\\ KALO\\S",  // 1 both
      "A)GAQO\\S MO/NON",         // 2
      "KALO\\S MO/NON",           // 3
      "OU)DE\\N",                 // 4
      "OU)DE\\N",                 // 5
      "KALO\\S",                  // 6
  };
  corpus.authors.push_back(MakeAuthor(9, "Quaerens",
                                      {MakeWork(1, "Prior", {"line"}, Numbered(prior)),
                                       MakeWork(2, "Quaerenda", {"line"}, Numbered(cases)),
                                       MakeWork(3, "Paria", {"line"}, Numbered(pairs))}));
  std::vector<std::string> many;
  for (int i = 0; i < 1200; ++i) many.push_back(Filler(i) + "MU/RIOI");
  std::vector<std::string> sparse;
  for (int i = 0; i < 900; ++i)
    sparse.push_back(i % 37 == 5 ? "O( LO/GOS " + Filler(i) : Filler(i));
  corpus.authors.push_back(MakeAuthor(11, "Multus",
                                      {MakeWork(1, "Multa", {"line"}, Numbered(many)),
                                       MakeWork(2, "Rara", {"line"}, Numbered(sparse))}));
  return corpus;
}

class WorkSearch : public ::testing::Test {
 protected:
  testsupport::ScopedSwap<int> searchtype_{searchtype, 0};
  static void SetUpTestSuite() { corpus_ = new WorkCorpus(SearchCorpus()); }
  static void TearDownTestSuite() {
    delete corpus_;
    corpus_ = nullptr;
  }
  void SetUp() override { WorkChangeContext(1); }

  // Opens the work in search mode for the expression and steps through
  // every match with NextMatch; answers the citations visited.
  static std::vector<std::string> Visit(int author, int work, const char* expression) {
    EXPECT_GT(Parse(expression), 0u) << expression;
    std::vector<std::string> visited;
    if (corpus_->Open(author, work, true) == 0) {
      return visited;
    }
    do {
      visited.push_back(CurrentCit());
      if (visited.size() > 5000) break;
    } while (NextMatch() != 0);
    return visited;
  }

  static WorkCorpus* corpus_;
};

WorkCorpus* WorkSearch::corpus_ = nullptr;

using Cits = std::vector<std::string>;

TEST_F(WorkSearch, WordPatternsMatchWholeWordsOnlyAndStringPatternsAnywhere) {
  EXPECT_EQ(Visit(9, 2, "LOGOS"), (Cits{"1", "2", "3", "4", "5", "12", "13"}));
  EXPECT_EQ(Visit(9, 2, "<LOGOS>"), (Cits{"1", "2", "3", "4", "5", "6", "7", "11", "12", "13"}));
  EXPECT_EQ(Visit(9, 2, "ANQRWPOS"), (Cits{"9", "10"}));
  EXPECT_EQ(Visit(9, 2, "LO/GOS"), (Cits{"1", "2", "3", "4", "5", "12", "13"}));
  EXPECT_EQ(Visit(9, 2, "LOGOU"), (Cits{"8"}));
}

TEST_F(WorkSearch, AMatchCoversTheWordAndTheMarksAfterIt) {
  ASSERT_EQ(Visit(9, 2, "ANQRWPOS").size(), 2u);
  ASSERT_EQ(WorkMatchCount(), 2);
  auto matched = [](int n) {
    return std::string(reinterpret_cast<const char*>(WorkMatchBegin(n)),
                       reinterpret_cast<const char*>(WorkMatchEnd(n)));
  };
  EXPECT_EQ(matched(0), ")/ANQRWPOS");
  EXPECT_EQ(matched(1), "A)/NQRWPOS");
  EXPECT_EQ(WorkMatchBegin(2), nullptr);
  EXPECT_EQ(WorkMatchEnd(-1), nullptr);
  // The positions a highlight asks about.
  const std::uint8_t* first = WorkMatchBegin(0);
  EXPECT_EQ(WorkMatchContains(first), 1u);
  EXPECT_EQ(WorkMatchContains(WorkMatchEnd(0) - 1), 1u);
  EXPECT_EQ(WorkMatchContains(first - 1), 0u) << "the capital mark";
  EXPECT_EQ(WorkMatchContains(WorkMatchEnd(0)), 0u);
  EXPECT_EQ(WorkMatchContains(nullptr), 0u);
  // A letter record is inverted when any of its bytes is inside: the
  // capital mark alone is not, the capital mark with its breathing is.
  EXPECT_EQ(WorkMatchOverlaps(first - 1, first), 0u);
  EXPECT_EQ(WorkMatchOverlaps(first - 1, first + 1), 1u);
  EXPECT_EQ(WorkMatchOverlaps(WorkMatchEnd(0) - 1, WorkMatchEnd(0) + 2), 1u);
  EXPECT_EQ(WorkMatchOverlaps(WorkMatchEnd(0), WorkMatchEnd(0) + 2), 0u);
  EXPECT_EQ(WorkMatchOverlaps(first, first), 0u) << "an empty span";
}

TEST_F(WorkSearch, EveryEntryOfALineIsHighlighted) {
  // On line 1 KALOS stands after AGAQOS, but the or-list holds KALOS first.
  ASSERT_EQ(Visit(9, 3, "KALOS % AGAQOS").size(), 5u);
  const std::uint8_t* line = WorkTextLine(Work.line_min);
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(line), 8), "A)GAQO\\S");
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(WorkMatchContains(line + i), 1u) << i;
  }
  EXPECT_EQ(WorkMatchContains(line + 8), 0u) << "the blank";
  EXPECT_EQ(WorkMatchContains(line + 9), 0u) << "KAI";
  EXPECT_EQ(WorkMatchContains(line + 14), 1u) << "KALOS";
}

TEST_F(WorkSearch, TheOpenedWorkLandsOnItsFirstMatch) {
  ASSERT_GT(Parse("LOGOS"), 0u);
  ASSERT_EQ(corpus_->Open(9, 2, true), 1u);
  EXPECT_EQ(WorkIsSearchMode(), 1u);
  EXPECT_EQ(CurrentCit(), "1");
  EXPECT_EQ(CurrentText(), "O( LO/GOS KAI\\ E)/RGON");
  EXPECT_EQ(WorkMatchCount(), 7);
}

TEST_F(WorkSearch, TheSharedBlockLinesOfThePreviousWorkDoNotCount) {
  ASSERT_EQ(corpus_->Layout(9, 2).start_block, corpus_->Layout(9, 1).end_block);
  EXPECT_EQ(Visit(9, 2, "QEOS"), (Cits{"14"}));
  EXPECT_EQ(Visit(9, 1, "QEOS"), (Cits{"21", "22"}));
  // A word of work 1 only: work 2 has no match.
  EXPECT_EQ(Visit(9, 2, "MONON"), Cits{});
  EXPECT_EQ(WorkIsOpen(), 0u);
  EXPECT_EQ(WorkMatchCount(), 0);
}

TEST_F(WorkSearch, AndPairsMatchesWithinTheContext) {
  WorkChangeContext(1);
  EXPECT_EQ(Visit(9, 3, "AGAQOS & KALOS"), (Cits{"1", "1"}));
  WorkChangeContext(2);
  EXPECT_EQ(Visit(9, 3, "AGAQOS & KALOS"), (Cits{"1", "1", "2", "3"}));
  // No pair in the work: no match.
  WorkChangeContext(1);
  EXPECT_EQ(Visit(9, 3, "AGAQOS & OUDEN"), Cits{});
  EXPECT_EQ(WorkMatchCount(), 0);
  EXPECT_EQ(Visit(9, 3, "KALOS & OUDEN"), Cits{});
  WorkChangeContext(2);
  EXPECT_EQ(Visit(9, 3, "KALOS & OUDEN"), (Cits{"3", "4", "5", "6"}));
}

TEST_F(WorkSearch, OrListsBothInLineOrderAndNotKeepsTheFirst) {
  EXPECT_EQ(Visit(9, 3, "AGAQOS % KALOS"), (Cits{"1", "1", "2", "3", "6"}));
  EXPECT_EQ(Visit(9, 3, "KALOS % AGAQOS"), (Cits{"1", "1", "2", "3", "6"}));
  // The sort moves only entries of greater lines: of the two on line 1,
  // KALOS (first in the list) stays first.
  ASSERT_EQ(WorkMatchCount(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(WorkMatchBegin(0)), 4), "KALO");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(WorkMatchBegin(1)), 4), "A)GA");
  EXPECT_EQ(Visit(9, 3, "AGAQOS ~ KALOS"), (Cits{"1", "2"}));
  EXPECT_EQ(Visit(9, 3, "AGAQOS ~ OUDEN"), (Cits{"1", "2"}));
}

TEST_F(WorkSearch, AWindowListsEveryMatchAndTheWalkVisitsEachInTextOrder) {
  // MU/RIOI ends each of the 1200 lines of a work of several windows, each
  // window holding hundreds of them.
  const auto& layout = corpus_->Layout(11, 1);
  ASSERT_GE(layout.end_block, layout.start_block + 6);
  ASSERT_GT(Parse("MURIOI"), 0u);
  ASSERT_EQ(corpus_->Open(11, 1, true), 1u);
  EXPECT_GT(WorkMatchCount(), 100);
  // Among hundreds of entries, every byte of the window is highlighted
  // exactly when some entry holds it.
  for (int b = 0; b < Work.num_blocks_loaded; ++b) {
    const std::uint8_t* block = Work.buffers[static_cast<std::size_t>(b)];
    for (int at = 0; at < kWorkBlockSize; ++at) {
      // Pointers into different buffers are ordered by std::less only.
      const std::less<const std::uint8_t*> lt;
      const std::uint8_t* p = block + at;
      unsigned int held = 0;
      for (int n = 0; n < WorkMatchCount() && held == 0; ++n) {
        const bool here =
            !lt(WorkMatchBegin(n), block) && lt(WorkMatchBegin(n), block + kWorkBlockSize);
        held = here && !lt(p, WorkMatchBegin(n)) && lt(p, WorkMatchEnd(n)) ? 1u : 0u;
      }
      ASSERT_EQ(WorkMatchContains(block + at), held) << b << " " << at;
    }
  }
  std::vector<int> visited;
  std::vector<int> windows;
  do {
    visited.push_back(std::stoi(CurrentCit()));
    if (windows.empty() || windows.back() != WindowFirstBlock())
      windows.push_back(WindowFirstBlock());
    EXPECT_NE(CurrentText().find("MU/RIOI"), std::string::npos);
  } while (NextMatch() != 0 && visited.size() < 5000);
  std::vector<int> every(1200);
  for (int i = 0; i < 1200; ++i) every[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(visited, every);
  // Windows of three blocks from the work's first.
  for (std::size_t w = 0; w < windows.size(); ++w) {
    EXPECT_EQ(windows[w], static_cast<int>(layout.start_block + 3 * w));
  }
  EXPECT_EQ(NextMatch(), 0u);

  // Every entry of either operand that pairs, and of both operands of an
  // or: each line's MU/RIOI and PRO\S (which every line holds, some twice).
  std::map<int, int> paired;
  for (const std::string& cit : Visit(11, 1, "MURIOI & PROS")) ++paired[std::stoi(cit)];
  std::map<int, int> either;
  for (const std::string& cit : Visit(11, 1, "PROS % MURIOI")) ++either[std::stoi(cit)];
  ASSERT_EQ(paired.size(), 1200u);
  EXPECT_EQ(paired, either);
  for (const auto& [line, visits] : paired) {
    const std::string text = Filler(line - 1);
    int pros = 0;
    for (std::size_t at = text.find("PRO\\S"); at != std::string::npos;
         at = text.find("PRO\\S", at + 1))
      ++pros;
    EXPECT_EQ(visits, 1 + pros) << line;
  }
}

// A corpus whose author 5 has a first work of `lines` lines and a second
// work whose first line is long, so that it may not fit where the first
// work ends; both hold MU/RIOI on every line.
tlgbuild::Corpus SharedEndCorpus(int lines) {
  std::vector<std::string> first;
  for (int i = 0; i < lines; ++i) first.push_back(Filler(i) + "MU/RIOI");
  std::vector<std::string> second = {"MU/RIOI " + Filler(0) + Filler(1) + Filler(2) + Filler(3)};
  for (int i = 0; i < 5; ++i) second.push_back(Filler(i) + "MU/RIOI");
  tlgbuild::Corpus corpus;
  corpus.authors.push_back(MakeAuthor(5, "Finitor",
                                      {MakeWork(1, "Prima", {"line"}, Numbered(first)),
                                       MakeWork(2, "Secunda", {"line"}, Numbered(second))}));
  return corpus;
}

TEST(WorkLastWindow, AWindowWithNoneOfTheWorksLinesGivesNoMatchOfTheNextWork) {
  // The first work fills its three blocks to the end; the second begins the
  // fourth, which is the first work's end block as the work list gives it:
  // the first work's last window holds only the second work's lines.
  searchtype = 0;
  WorkChangeContext(1);
  // The longest first work that ends in its third block, found by halving:
  // the line after its last would not fit there, nor does the second
  // work's long first line.
  std::unique_ptr<WorkCorpus> corpus;
  auto build = [&corpus](int n) {
    corpus.reset();
    corpus = std::make_unique<WorkCorpus>(SharedEndCorpus(n));
    return corpus->Layout(5, 1).end_block;
  };
  int fits = 1;
  int too_many = 2000;
  ASSERT_LE(build(fits), 2u);
  ASSERT_GT(build(too_many), 2u);
  while (too_many - fits > 1) {
    const int n = (fits + too_many) / 2;
    (build(n) <= 2 ? fits : too_many) = n;
  }
  build(fits);
  const int lines = corpus->Layout(5, 1).start_block == 0 && corpus->Layout(5, 1).end_block == 2 &&
                            corpus->Layout(5, 2).start_block == 3
                        ? fits
                        : 0;
  ASSERT_NE(lines, 0) << "no length of the first work ends it with its third block";
  ASSERT_EQ(corpus->EndBlock(5, 1), 3);
  ASSERT_GT(Parse("MURIOI"), 0u);
  ASSERT_EQ(corpus->Open(5, 1, true), 1u);
  std::vector<int> visited;
  do {
    visited.push_back(std::stoi(CurrentCit()));
  } while (NextMatch() != 0 && visited.size() < 1000);
  std::vector<int> every(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) every[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(visited, every);
  // The last window holds no line of the work: no line to move to or save.
  EXPECT_EQ(WindowFirstBlock(), 3);
  EXPECT_LT(Work.line_max, Work.line_min);
  EXPECT_EQ(WorkHasLine(0), 0u);
  EXPECT_EQ(WorkMoveLineIndex(1), 0u);
}

TEST_F(WorkSearch, WorkMatchCountIsZeroBeforeAnySearch) {
  ASSERT_EQ(corpus_->Open(9, 2, false), 1u);
  EXPECT_EQ(WorkMatchCount(), 0);
  EXPECT_EQ(WorkMatchBegin(0), nullptr);
}

// ---- The sort and the combinations on lists made here.

MATCHLIST* ListOf(const std::vector<int>& lines, const std::uint8_t* base) {
  MATCHLIST* list = MatchListNew();
  for (const int line : lines) {
    MatchListAppend(list, MATCH{base + list->count, base + list->count + 1, line});
  }
  return list;
}

std::vector<int> LinesOf(const MATCHLIST* list) {
  std::vector<int> lines;
  for (int i = 0; list != nullptr && i < list->count; ++i) {
    lines.push_back(list->matches[static_cast<std::size_t>(i)].line);
  }
  return lines;
}

TEST(MatchLists, AndKeepsEveryPairedEntryOnce) {
  static const std::uint8_t a[32] = {};
  static const std::uint8_t b[32] = {};
  WorkChangeContext(1);
  MATCHLIST* both = AndMatchList(ListOf({1, 4, 4, 9}, a), ListOf({4, 2, 9, 9}, b));
  ASSERT_NE(both, nullptr);
  // Each entry of the first list with a partner, then its partners.
  EXPECT_EQ(LinesOf(both), (std::vector<int>{4, 4, 4, 9, 9, 9}));
  EXPECT_EQ(both->matches[0].begin, a + 1);
  EXPECT_EQ(both->matches[1].begin, b + 0);
  MatchListFree(both);
  WorkChangeContext(2);
  both = AndMatchList(ListOf({1, 5}, a), ListOf({2, 7}, b));
  EXPECT_EQ(LinesOf(both), (std::vector<int>{1, 2}));
  MatchListFree(both);
  EXPECT_EQ(AndMatchList(ListOf({1}, a), ListOf({3}, b)), nullptr);
  EXPECT_EQ(AndMatchList(ListOf({1}, a), nullptr), nullptr);
  EXPECT_EQ(AndMatchList(nullptr, ListOf({1}, b)), nullptr);
  // Every one of 30 and 30 entries on one line pairs: all 60 are kept, each
  // once, however many partners it has.
  static const std::uint8_t c[64] = {};
  static const std::uint8_t d[64] = {};
  both = AndMatchList(ListOf(std::vector<int>(30, 3), c), ListOf(std::vector<int>(30, 3), d));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->count, 60);
  std::vector<const std::uint8_t*> begins;
  for (int i = 0; i < both->count; ++i) begins.push_back(both->matches[i].begin);
  std::sort(begins.begin(), begins.end(), std::less<const std::uint8_t*>());
  EXPECT_EQ(std::adjacent_find(begins.begin(), begins.end()), begins.end());
  MatchListFree(both);
}

TEST(MatchLists, OrAppendsEveryEntryAndNotKeepsTheFirst) {
  static const std::uint8_t a[32] = {};
  MATCHLIST* either = OrMatchList(ListOf({5, 6}, a), ListOf({1}, a));
  EXPECT_EQ(LinesOf(either), (std::vector<int>{5, 6, 1}));
  MatchListFree(either);
  either = OrMatchList(ListOf(std::vector<int>(20, 1), a), ListOf(std::vector<int>(20, 2), a));
  EXPECT_EQ(LinesOf(either).size(), 40u);
  EXPECT_EQ(LinesOf(either)[20], 2);
  MatchListFree(either);
  MATCHLIST* only = ListOf({2}, a);
  EXPECT_EQ(OrMatchList(nullptr, only), only);
  EXPECT_EQ(OrMatchList(only, nullptr), only);
  EXPECT_EQ(OrMatchList(nullptr, nullptr), nullptr);
  EXPECT_EQ(NotMatchList(only, ListOf({1}, a)), only);
  EXPECT_EQ(NotMatchList(nullptr, ListOf({1}, a)), nullptr);
  MatchListFree(only);
}

TEST(MatchLists, FindOfAnUnknownOperatorIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TREENODE node{};
  node.type = kOperatorNode;
  node.elem.oper = '#';
  EXPECT_EXIT(Find(&node), ::testing::ExitedWithCode(99),
              "Fatal error number 99 in work at line 788");
  EXPECT_EQ(Find(nullptr), nullptr);
}

// ---- End to end: the matches NextMatch visits against a reading of the
// author's text file done here.

struct RefLine {
  int block;
  std::string cit;   // levels v to z, dotted
  int work;          // level b as a number
  std::string text;  // up to the next ID byte
};

std::string DottedLow(const citation_t& cit) {
  std::string dotted;
  for (int level = kLevelV; level <= kLevelZ; ++level) {
    const char* val = cit[static_cast<std::size_t>(level)].level_val;
    if (val[0] == '\0') continue;
    if (!dotted.empty()) dotted += '.';
    dotted += val;
  }
  return dotted;
}

std::vector<RefLine> ReadText(const std::filesystem::path& file) {
  std::vector<RefLine> lines;
  FILE* in = std::fopen(file.string().c_str(), "rb");
  if (in == nullptr) return lines;
  std::vector<std::uint8_t> block(8193, 0);
  for (int n = 0; std::fread(block.data(), 1, 8192, in) == 8192; ++n) {
    block[8191] = 0;
    citation_t cit{};
    const std::uint8_t* p = block.data();
    while (*p != 0) {
      p = DecodeBinCitBuf(p, &cit);
      const std::uint8_t* text = p;
      while (*p != 0 && *p < 0x80) ++p;
      lines.push_back(RefLine{
          n, DottedLow(cit), std::atoi(cit[kLevelB].level_val),
          std::string(reinterpret_cast<const char*>(text), reinterpret_cast<const char*>(p))});
    }
  }
  std::fclose(in);
  return lines;
}

bool IsMark(char c) { return std::strchr(")(/\\=+|", c) != nullptr && c != '\0'; }

// The whole-word occurrences of a pattern of plain letters in a line's
// text, every diacritical mark ignored.
int CountWords(const std::string& text, const std::string& word) {
  const bool marks_between = true;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != word[0]) continue;
    std::size_t p = i;
    std::size_t w = 0;
    while (w < word.size() && p < text.size()) {
      if (text[p] == word[w]) {
        ++w;
        ++p;
      } else if (w > 0 && marks_between && IsMark(text[p])) {
        ++p;
      } else {
        break;
      }
    }
    if (w < word.size()) continue;
    while (p < text.size() && IsMark(text[p])) ++p;
    std::size_t b = i;
    while (b > 0 && IsMark(text[b - 1])) --b;
    const char before = b == 0 ? ' ' : text[b - 1];
    const char after = p == text.size() ? ' ' : text[p];
    if ((before == ' ' || before == '*') && std::strchr(" .;,-:?", after) != nullptr) {
      ++count;
    }
    i = p - 1;
  }
  return count;
}

// What NextMatch visits in a work of a single-pattern search: windows of
// three blocks from the work's first, each with every occurrence on the
// work's lines.
std::vector<std::string> ExpectedVisits(const std::vector<RefLine>& lines, int work,
                                        int start_block, int end_block, const std::string& word) {
  std::vector<std::string> visits;
  for (int first = start_block; first <= end_block; first += 3) {
    for (const RefLine& line : lines) {
      if (line.block < first || line.block > std::min(first + 2, end_block) || line.work != work) {
        continue;
      }
      for (int n = CountWords(line.text, word); n > 0; --n) {
        visits.push_back(line.cit);
      }
    }
  }
  return visits;
}

struct WorkRange {
  int number;
  int start_block;
  int end_block;  // the next work's first block, -1 for the last
};

// The works of an ID table on the corpus drive (a DOS name).
std::vector<WorkRange> WorksOf(const char* idt_name, int last_block) {
  std::vector<WorkRange> works;
  auto file = plat::dos::File::open(idt_name, plat::dos::Mode::ReadBinary);
  std::uint8_t* table = CitationLoadFromIdt(file.get());
  if (table == nullptr) return works;
  citation_t cit{};
  const std::uint8_t* p = FindNextTypeCodeinBuf(table, kRecNewWork);
  while (p != nullptr) {
    std::uint16_t len = 0;
    std::uint16_t loc = 0;
    DecodeNewAuthWork(p, &len, &loc, &cit);
    if (!works.empty()) works.back().end_block = loc;
    works.push_back(WorkRange{std::atoi(cit[kLevelB].level_val), loc, last_block});
    if (len == 0) break;
    p = FindNextTypeCodeinBuf(p + len, kRecNewWork);
  }
  TLGfree(table);
  return works;
}

// Every work of every author on the corpus drive: NextMatch visits the
// expected citations in order, on lines that hold the word.
int CheckEveryWork(const std::filesystem::path& dir, const std::string& word) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    int author = 0;
    if (std::sscanf(name.c_str(), "TLG%4d.TXT", &author) != 1 || name.size() != 11) continue;
    const std::vector<RefLine> lines = ReadText(entry.path());
    if (lines.empty()) continue;
    const int last_block = lines.back().block;
    char idt[20];
    std::snprintf(idt, sizeof idt, "D:TLG%04d.IDT", author);
    for (const WorkRange& work : WorksOf(idt, last_block)) {
      SCOPED_TRACE(name + " work " + std::to_string(work.number) + " " + word);
      const int end = work.end_block;
      const std::vector<std::string> expected =
          ExpectedVisits(lines, work.number, work.start_block, end, word);
      EXPECT_GT(Parse(word.c_str()), 0u);
      NewAuthor(author);
      std::vector<std::string> visited;
      if (NewWork(TextFile(), "work", author, work.number, work.start_block, end, 1) != 0) {
        do {
          visited.push_back(CurrentCit());
          EXPECT_GT(CountWords(CurrentText(), word), 0) << CurrentText();
        } while (NextMatch() != 0 && visited.size() < 100000);
      }
      EXPECT_EQ(visited, expected);
      // Opened to be read, the work stands on its first line, with its
      // citation.
      const auto first = std::find_if(lines.begin(), lines.end(), [&](const RefLine& line) {
        return line.block >= work.start_block && line.work == work.number;
      });
      EXPECT_NE(first, lines.end());
      if (first != lines.end()) {
        EXPECT_NE(NewWork(TextFile(), "work", author, work.number, work.start_block, end, 0), 0u);
        EXPECT_EQ(CurrentCit(), first->cit);
        EXPECT_EQ(CurrentText(), first->text);
      }
      ++checked;
    }
  }
  return checked;
}

TEST_F(WorkSearch, NextMatchVisitsEveryMatchOfEveryWorkInLineOrder) {
  EXPECT_EQ(CheckEveryWork(corpus_->dir(), "LOGOS"), 5);
  EXPECT_EQ(CheckEveryWork(corpus_->dir(), "MURIOI"), 5);
  // The sparse work visits each of its lines with the word once.
  std::vector<std::string> every_37th;
  for (int i = 5; i < 900; i += 37) every_37th.push_back(std::to_string(i + 1));
  EXPECT_EQ(Visit(11, 2, "LOGOS"), every_37th);
}

// The most frequent words of a text file's lines, marks dropped.
std::vector<std::string> FrequentWords(const std::filesystem::path& text_file, std::size_t count) {
  std::map<std::string, int> counts;
  for (const RefLine& line : ReadText(text_file)) {
    std::string word;
    for (const char c : line.text + " ") {
      if (c >= 'A' && c <= 'Z') {
        word += c;
      } else if (!IsMark(c)) {
        if (word.size() >= 2) ++counts[word];
        word.clear();
      }
    }
  }
  std::vector<std::pair<int, std::string>> by_count;
  for (const auto& [word, n] : counts) by_count.emplace_back(-n, word);
  std::sort(by_count.begin(), by_count.end());
  std::vector<std::string> words;
  for (std::size_t i = 0; i < by_count.size() && i < count; ++i)
    words.push_back(by_count[i].second);
  return words;
}

TEST(SyntheticCorpus, NextMatchVisitsEveryMatchOfEveryWorkInLineOrder) {
  const std::filesystem::path dir = tlgbuild::MakeTempDir("pelmar_work_synth");
  tlgbuild::SynthOptions options;
  options.seed = 5;
  options.authors = 3;
  options.works = 9;
  options.mean_lines = 500;
  options.vocabulary = 400;
  const tlgbuild::BuildReport report = tlgbuild::BuildSyntheticCorpus(options, dir);
  {
    const WorkCorpus drive(dir);
    searchtype = 0;
    char name[16];
    std::snprintf(name, sizeof name, "TLG%04d.TXT", report.layout.front().author);
    const std::vector<std::string> words = FrequentWords(dir / name, 40);
    ASSERT_EQ(words.size(), 40u);
    // Frequent words fill windows past 25; rarer ones leave windows empty.
    for (const std::size_t i : {0u, 1u, 5u, 20u, 39u}) {
      EXPECT_EQ(CheckEveryWork(dir, words[i]), 9);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(SampleCorpus, NextMatchVisitsEveryMatchOfEveryWorkInLineOrder) {
  const std::filesystem::path dir = std::filesystem::path(PELMAR_BINARY_DIR) / "samples" / "corpus";
  if (!std::filesystem::exists(dir / "AUTHTAB.DIR")) {
    GTEST_SKIP() << "no sample corpus at " << dir << " (target sample_corpus)";
  }
  const WorkCorpus drive(dir);
  searchtype = 0;
  for (const char* word : {"KAI", "DE", "LOGOS", "QEOS"}) {
    EXPECT_GT(CheckEveryWork(dir, word), 0);
  }
}

// ---- Passing over windows without a candidate against the plain path.

// Every visit of a walk over every work of the corpus for an expression:
// the work and whether it opened, then for each match its place in the
// text file, the current line, its citation and text, and the entries of
// the window's list.
std::vector<std::string> WalkRecord(const std::filesystem::path& dir, const char* expression) {
  std::vector<std::string> record;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    int author = 0;
    if (std::sscanf(name.c_str(), "TLG%4d.TXT", &author) != 1 || name.size() != 11) continue;
    const int last_block = static_cast<int>(std::filesystem::file_size(entry.path()) / 8192) - 1;
    char idt[20];
    std::snprintf(idt, sizeof idt, "D:TLG%04d.IDT", author);
    for (const WorkRange& work : WorksOf(idt, last_block)) {
      EXPECT_GT(Parse(expression), 0u) << expression;
      NewAuthor(author);
      const unsigned int open =
          NewWork(TextFile(), "work", author, work.number, work.start_block, work.end_block, 1);
      record.push_back(name + " work " + std::to_string(work.number) + " open " +
                       std::to_string(open));
      if (open == 0) continue;
      do {
        int block = -1;
        int offset = -1;
        WorkMatchPlace(&block, &offset);
        std::string entries;
        for (int n = 0; n < WorkMatchCount(); ++n) {
          entries += std::to_string(WorkMatchEnd(n) - WorkMatchBegin(n)) + ",";
        }
        record.push_back(std::to_string(block) + ":" + std::to_string(offset) + " line " +
                         std::to_string(WorkLineIndex()) + " " + CurrentCit() + " " +
                         CurrentText() + " [" + entries + "]");
      } while (NextMatch() != 0 && record.size() < 200000);
    }
  }
  return record;
}

// The walk that takes the search's shortcuts (passing over the windows
// without a candidate, taking a shared block's occurrences from the work
// before) visits the same matches, in the same order, with the same
// citations and lists, as the walk that cuts and searches every window: on built corpora with words
// of every frequency, strings, the three operators, and both ignore sets
// (under the second, words with a breathing are also looked for as
// capitals).
TEST(SearchShortcuts, ChangeNoMatchOfAnyWalk) {
  for (const std::uint64_t seed : {11u, 12u}) {
    const std::filesystem::path dir = tlgbuild::MakeTempDir("pelmar_work_pass_over");
    tlgbuild::SynthOptions options;
    options.seed = seed;
    options.authors = 3;
    options.works = 8;
    options.mean_lines = 600;
    options.vocabulary = 600;
    const tlgbuild::BuildReport report = tlgbuild::BuildSyntheticCorpus(options, dir);
    {
      const WorkCorpus drive(dir);
      char name[16];
      std::snprintf(name, sizeof name, "TLG%04d.TXT", report.layout.front().author);
      const std::vector<std::string> words = FrequentWords(dir / name, 400);
      ASSERT_GE(words.size(), 300u);
      const std::string& common = words[0];
      const std::string& middle = words[40];
      const std::string& rare = words[299];
      const std::string& rarer = words[250];
      const std::vector<std::string> expressions = {
          common,
          rare,
          "<" + middle.substr(0, 3) + ">",
          rare + " & " + common,
          rare + " & " + rarer,
          rare + " % " + rarer,
          rare + " ~ " + middle,
          "ZZZZQ",
          "ZZZZQ % " + rare,
      };
      int visits = 0;
      for (const int type : {0, 1}) {
        testsupport::ScopedSwap<int> type_swap(searchtype, type);
        for (const std::string& expression : expressions) {
          SCOPED_TRACE("seed " + std::to_string(seed) + " type " + std::to_string(type) + " " +
                       expression);
          SetSearchShortcuts(false);
          const std::vector<std::string> plain = WalkRecord(dir, expression.c_str());
          SetSearchShortcuts(true);
          const std::vector<std::string> passing = WalkRecord(dir, expression.c_str());
          EXPECT_EQ(passing, plain);
          visits += static_cast<int>(plain.size());
        }
      }
      EXPECT_GT(visits, 1000);
    }
    std::filesystem::remove_all(dir);
  }
}

// The same comparison on the sample corpus, where real texts give the
// words their frequencies and the capitals their breathings.
TEST(SearchShortcuts, ChangeNoMatchOfTheSampleCorpusWalk) {
  const std::filesystem::path dir = std::filesystem::path(PELMAR_BINARY_DIR) / "samples" / "corpus";
  if (!std::filesystem::exists(dir / "AUTHTAB.DIR")) {
    GTEST_SKIP() << "no sample corpus at " << dir << " (target sample_corpus)";
  }
  const WorkCorpus drive(dir);
  std::size_t records = 0;
  for (const int type : {0, 1}) {
    testsupport::ScopedSwap<int> type_swap(searchtype, type);
    for (const char* expression :
         {"KAI", "MHNIN", "A)XILLEU/S", "<QEO>", "QEOS & KAI", "ZEUS % MHNIN", "LOGOS ~ KAI"}) {
      SCOPED_TRACE(std::string(expression) + " type " + std::to_string(type));
      SetSearchShortcuts(false);
      const std::vector<std::string> plain = WalkRecord(dir, expression);
      SetSearchShortcuts(true);
      EXPECT_EQ(WalkRecord(dir, expression), plain);
      records += plain.size();
    }
  }
  // The works opened, and the matches visited in them.
  EXPECT_GT(records, 1000u);
}

}  // namespace

// A walk that moves its window on and decodes the citation of a line of the
// new window must begin that line's block afresh, never from a line of the
// window before: a page's letter that alone changes (18a to 18b) applied to
// another line's citation finds no letter to update on a page without one.
TEST(WindowCitations, AWalkIntoANewWindowDecodesItsCitationsAfresh) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<std::string> expected;
  for (int i = 0; i < 1500; ++i) {
    // Odd pages without letters, even pages in three lettered parts.
    const int page = 1 + i / 30;
    const std::string cit =
        page % 2 == 1 ? std::to_string(page) + "." + std::to_string(1 + i % 30)
                      : std::to_string(page) + static_cast<char>('a' + (i % 30) / 10) + "." +
                            std::to_string(1 + i % 10);
    // A window holds about 516 lines (three blocks of about 172): matches
    // only in the middle block of each, on pages without letters, so that
    // the next window begins inside a lettered page.
    const bool match = i % 60 == 5 && i % 516 >= 190 && i % 516 < 320;
    lines.push_back({cit, match ? "O( LO/GOS " + Filler(i) : Filler(i)});
    if (match) expected.push_back(cit);
  }
  tlgbuild::Corpus source;
  source.authors.push_back(
      MakeAuthor(7, "Paginatus", {MakeWork(1, "Paginae", {"page", "line"}, lines)}));
  const WorkCorpus corpus(source);
  const testsupport::ScopedSwap<int> type(searchtype, 0);
  ASSERT_GT(Parse("LOGOS"), 0u);
  ASSERT_EQ(corpus.Open(7, 1, true), 1u);
  std::vector<std::string> visited;
  do {
    visited.push_back(CurrentCit());
  } while (NextMatch() != 0 && visited.size() <= expected.size());
  EXPECT_EQ(visited, expected);
  Parse("");
}
