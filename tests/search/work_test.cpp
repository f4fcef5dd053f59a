// The open work's text: opening, scrolling across blocks, the work's edges,
// go-to-citation, authors without files, and the window's fatal limits.
#include "search/work.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "corpus/author.h"
#include "platform/dosfile.h"
#include "search/work_fixture.h"

namespace {

using worktest::CurrentCit;
using worktest::CurrentText;
using worktest::MakeAuthor;
using worktest::MakeWork;
using worktest::WindowFirstBlock;
using worktest::WorkCorpus;

using Lines = std::vector<std::pair<std::string, std::string>>;

std::string Words(int n) {
  static const char* const kWords[] = {"KAI\\",      "LO/GOS", "E)GE/NETO", "TOU=", "QEOU=",
                                       "A)/NQRWPOS", "E)N",    "A)RXH=|",   "H)=N", "O("};
  std::string text;
  for (int i = 0; i < 8; ++i) {
    text += kWords[(n * 7 + i * 3) % 10];
    text += ' ';
  }
  return text + std::to_string(n % 97);
}

// Author 7: work 1 of three books of 300 lines over several blocks; work 2
// of ten lines, in the last block of work 1; work 3 of a single line and
// work 4 after it in the same block.
Lines BookLines() {
  Lines lines;
  int n = 0;
  for (int book = 1; book <= 3; ++book) {
    for (int line = 1; line <= 300; ++line) {
      lines.emplace_back(std::to_string(book) + "." + std::to_string(line), Words(n++));
    }
  }
  return lines;
}

Lines NumberedLines(int count, int seed) {
  Lines lines;
  for (int line = 1; line <= count; ++line) {
    lines.emplace_back(std::to_string(line), Words(seed + line));
  }
  return lines;
}

tlgbuild::Corpus TextCorpus() {
  tlgbuild::Corpus corpus;
  corpus.authors.push_back(MakeAuthor(7, "Testus",
                                      {MakeWork(1, "Longa", {"book", "line"}, BookLines()),
                                       MakeWork(2, "Brevis", {"line"}, NumberedLines(10, 1000)),
                                       MakeWork(3, "Unica", {"line"}, {{"1", "MONH\\ GRAMMH/"}}),
                                       MakeWork(4, "Post", {"line"}, NumberedLines(5, 2000))}));
  return corpus;
}

class WorkText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { corpus_ = new WorkCorpus(TextCorpus()); }
  static void TearDownTestSuite() {
    delete corpus_;
    corpus_ = nullptr;
  }
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  static WorkCorpus* corpus_;
};

WorkCorpus* WorkText::corpus_ = nullptr;

// Steps through the work one line at a time in one direction until the
// move is refused; answers the citations and texts visited, the start
// included.
Lines Walk(int delta) {
  Lines seen;
  seen.emplace_back(CurrentCit(), CurrentText());
  while (WorkMoveLineIndex(delta) != 0) {
    seen.emplace_back(CurrentCit(), CurrentText());
    if (seen.size() > 5000) break;
  }
  return seen;
}

// The lines walked with the end-of-block lines taken out; counts them in
// *block_ends. An end-of-block line has empty text and the citation of the
// line before it.
Lines WithoutBlockEnds(const Lines& walked, int* block_ends) {
  Lines lines;
  *block_ends = 0;
  for (const auto& line : walked) {
    if (line.second.empty()) {
      ++*block_ends;
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

// The first place where two walks differ, for short failure messages.
std::string FirstDifference(const Lines& got, const Lines& want) {
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    const std::string g = i < got.size() ? got[i].first + " " + got[i].second : "<end>";
    const std::string w = i < want.size() ? want[i].first + " " + want[i].second : "<end>";
    if (g != w) return "at " + std::to_string(i) + ": got " + g + ", want " + w;
  }
  return "";
}

TEST_F(WorkText, TheLayoutIsTheOneTheTestsNeed) {
  const auto& longa = corpus_->Layout(7, 1);
  EXPECT_GE(longa.end_block, longa.start_block + 4);
  EXPECT_EQ(corpus_->Layout(7, 2).start_block, longa.end_block);
  EXPECT_EQ(corpus_->Layout(7, 2).end_block, longa.end_block);
  EXPECT_EQ(corpus_->Layout(7, 3).start_block, longa.end_block);
  EXPECT_EQ(corpus_->Layout(7, 4).start_block, longa.end_block);
}

TEST_F(WorkText, OpeningPutsTheCurrentLineOnTheWorksFirstLine) {
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  EXPECT_EQ(WorkIsOpen(), 1u);
  EXPECT_EQ(WorkIsSearchMode(), 0u);
  EXPECT_EQ(WorkLineIndex(), 0);
  EXPECT_EQ(CurrentCit(), "1.1");
  EXPECT_EQ(CurrentText(), BookLines()[0].second);
  EXPECT_STREQ((*WorkCitStruct())[kLevelA].level_val, "0007");
  EXPECT_EQ(WorkBegFound(), 1u);
  EXPECT_EQ(WorkBegFound(), 0u) << "reading the flag clears it";
  EXPECT_EQ(Work.num_blocks_loaded, 3);
  EXPECT_EQ(WindowFirstBlock(), static_cast<int>(corpus_->Layout(7, 1).start_block));
  // The index ends with null entries after the window's last line.
  const int lines = Work.line_ptr[2] + Work.line_cnt[2];
  EXPECT_EQ(WorkTextLine(lines), nullptr);
  EXPECT_EQ(WorkCitLine(lines), nullptr);
  EXPECT_NE(WorkCitLine(lines - 1), nullptr);
  EXPECT_EQ(WorkTextLine(-1), nullptr);
  EXPECT_EQ(WorkNumLinesInBlock(0), Work.line_cnt[0]);
  EXPECT_EQ(WorkNumLinesInBlock(3), 0);
}

TEST_F(WorkText, ScrollingForwardAndBackVisitsEveryLineOnceInFileOrder) {
  const Lines source = BookLines();
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  const auto& layout = corpus_->Layout(7, 1);
  const int crossed = static_cast<int>(layout.end_block - layout.start_block);
  int block_ends = 0;
  const Lines forward = WithoutBlockEnds(Walk(1), &block_ends);
  EXPECT_EQ(FirstDifference(forward, source), "");
  EXPECT_EQ(block_ends, crossed) << "each block's end-of-block line is a line of the text";
  EXPECT_EQ(Work.curr_block, static_cast<int>(corpus_->Layout(7, 1).end_block) + 1);
  // At the last line moving on fails and the line stays.
  EXPECT_EQ(WorkMoveLineIndex(1), 0u);
  EXPECT_EQ(CurrentCit(), "3.300");

  Lines back = WithoutBlockEnds(Walk(-1), &block_ends);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(FirstDifference(back, source), "");
  EXPECT_EQ(block_ends, crossed);
  EXPECT_EQ(WindowFirstBlock(), static_cast<int>(corpus_->Layout(7, 1).start_block));
  EXPECT_EQ(WorkMoveLineIndex(-1), 0u);
  EXPECT_EQ(CurrentCit(), "1.1");

  // And forward again: the same lines, no block twice.
  EXPECT_EQ(FirstDifference(WithoutBlockEnds(Walk(1), &block_ends), source), "");
}

TEST_F(WorkText, MovesOfManyLinesKeepTheLineUnderTheCursor) {
  // The lines one at a time, end-of-block lines included.
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  const Lines source = Walk(1);
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  int at = 0;
  while (WorkMoveLineIndex(23) != 0) {
    at += 23;
    ASSERT_EQ(CurrentCit(), source[static_cast<std::size_t>(at)].first);
    ASSERT_EQ(CurrentText(), source[static_cast<std::size_t>(at)].second);
  }
  EXPECT_GT(at + 23, static_cast<int>(source.size()) - 1);
  while (WorkMoveLineIndex(-17) != 0) {
    at -= 17;
    ASSERT_EQ(CurrentCit(), source[static_cast<std::size_t>(at)].first);
    ASSERT_EQ(CurrentText(), source[static_cast<std::size_t>(at)].second);
  }
  EXPECT_LT(at, 17);
}

TEST_F(WorkText, AOneBlockWorkSharingItsBlockStopsAtItsOwnLines) {
  ASSERT_EQ(corpus_->Open(7, 2), 1u);
  EXPECT_EQ(Work.num_blocks_loaded, 1);
  EXPECT_GT(WorkLineIndex(), 0) << "the previous work's lines come first";
  EXPECT_EQ(WorkBegFound(), 1u);
  EXPECT_EQ(Work.line_min, WorkLineIndex());
  EXPECT_EQ(CurrentCit(), "1");
  const int first = WorkLineIndex();
  // Back: the line before is work 1's, and the window cannot move before
  // the work's first block.
  EXPECT_EQ(WorkMoveLineIndex(-1), 0u);
  EXPECT_EQ(WorkLineIndex(), first);
  EXPECT_EQ(WorkMoveLineIndex(-first - 1), 0u);
  EXPECT_EQ(WorkLineIndex(), first);
  EXPECT_EQ(FirstDifference(Walk(1), NumberedLines(10, 1000)), "");
  EXPECT_EQ(WorkMoveLineIndex(1), 0u) << "the next line is work 3's";
}

TEST_F(WorkText, AOneLineWorkIsFoundAtItsBeginning) {
  // Its only line is the window's last line of the work.
  ASSERT_EQ(corpus_->Open(7, 3), 1u);
  EXPECT_EQ(WorkBegFound(), 1u);
  EXPECT_EQ(WorkLineIndex(), Work.line_max);
  EXPECT_EQ(CurrentText(), "MONH\\ GRAMMH/");
  EXPECT_EQ(WorkMoveLineIndex(1), 0u);
  EXPECT_EQ(WorkMoveLineIndex(-1), 0u);
  EXPECT_EQ(WorkGotoCit("1"), 1u);
  EXPECT_EQ(CurrentText(), "MONH\\ GRAMMH/");
}

TEST_F(WorkText, GoToCitationInsideTheWork) {
  const Lines source = BookLines();
  struct Case {
    const char* typed;
    const char* lands_on;
  };
  // The first line of each later book lies in a section beyond the first
  // window; the last line is followed by another work in its block.
  const Case cases[] = {{"1.1", "1.1"},     {"1.150", "1.150"}, {"2.1", "2.1"},
                        {"3.1", "3.1"},     {"2.300", "2.300"}, {"3.299", "3.299"},
                        {"3.300", "3.300"}, {"2", "1.2"},       {"3.", "3.1"}};
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(WorkGotoCit(c.typed), 1u);
    EXPECT_EQ(CurrentCit(), c.lands_on);
    const auto it = std::find_if(source.begin(), source.end(),
                                 [&](const auto& line) { return line.first == c.lands_on; });
    ASSERT_NE(it, source.end());
    EXPECT_EQ(CurrentText(), it->second);
  }
  // After a go-to the text scrolls on from there.
  ASSERT_EQ(WorkGotoCit("2.300"), 1u);
  ASSERT_EQ(WorkMoveLineIndex(1), 1u);
  EXPECT_EQ(CurrentCit(), "3.1");
}

TEST_F(WorkText, TheFirstLineOfALaterSectionLiesBeyondTheFirstWindow) {
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  ASSERT_EQ(WorkGotoCit("3.1"), 1u);
  EXPECT_GT(WindowFirstBlock(), static_cast<int>(corpus_->Layout(7, 1).start_block) + 2);
  EXPECT_EQ(CurrentCit(), "3.1");
}

TEST_F(WorkText, GoToCitationBeyondTheWorkFailsAndLeavesTheTextAsItWas) {
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  ASSERT_EQ(WorkMoveLineIndex(40), 1u);
  const int line = WorkLineIndex();
  const int first_block = WindowFirstBlock();
  const std::string text = CurrentText();
  for (const char* typed : {"4.1", "3.301", "1.2.3.4.5.6.7.8.9", "12345678901234567890"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(WorkGotoCit(typed), 0u);
    EXPECT_EQ(WorkLineIndex(), line);
    EXPECT_EQ(WindowFirstBlock(), first_block);
    EXPECT_EQ(CurrentText(), text);
    EXPECT_EQ(CurrentCit(), "1.41");
  }
  // In a one-block work.
  ASSERT_EQ(corpus_->Open(7, 2), 1u);
  EXPECT_EQ(WorkGotoCit("11"), 0u);
  EXPECT_EQ(WorkGotoCit("10"), 1u);
  EXPECT_EQ(CurrentText(), NumberedLines(10, 1000).back().second);
}

TEST_F(WorkText, AReadOnceTheAuthorHasChangedFailsQuietly) {
  ASSERT_EQ(corpus_->Open(7, 1), 1u);
  CloseAuthor();  // closes the files the work was opened with
  EXPECT_EQ(WorkMoveLineIndex(1), 1u) << "inside the window nothing is read";
  EXPECT_EQ(WorkMoveLineIndex(2000), 0u);
  EXPECT_EQ(WorkGotoCit("3.1"), 0u);
  EXPECT_EQ(NextMatch(), 0u);
  EXPECT_EQ(CurrentCit(), "1.2");
}

// Authors whose files are missing: drive D holds a copy of the corpus
// without one of the files.
class MissingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    corpus_.emplace(TextCorpus());
    start_ = static_cast<int>(corpus_->Layout(7, 1).start_block);
    end_ = corpus_->EndBlock(7, 1);
  }
  void Remove(const char* name) { std::filesystem::remove(corpus_->dir() / name); }

  std::optional<WorkCorpus> corpus_;
  int start_ = 0;
  int end_ = 0;
};

TEST_F(MissingFile, NoTextFileOpensNothingAndEveryOperationAnswersZero) {
  Remove("TLG0007.TXT");
  NewAuthor(7);
  ASSERT_EQ(TextFile(), nullptr);
  for (unsigned int search : {0u, 1u}) {
    EXPECT_EQ(NewWork(TextFile(), "Longa", 7, 1, start_, end_, search), 0u);
    EXPECT_EQ(WorkIsOpen(), 0u);
    EXPECT_EQ(WorkTextLine(0), nullptr);
    EXPECT_EQ(WorkTextLine(1), nullptr);
    EXPECT_EQ(WorkMoveLineIndex(1), 0u);
    EXPECT_EQ(WorkMoveLineIndex(-1), 0u);
    EXPECT_EQ(GetNewBlock(0), 0u);
    EXPECT_EQ(GetNewBlock(1), 0u);
    EXPECT_EQ(WorkGotoCit("1.1"), 0u);
    EXPECT_EQ(WorkRecalcCit(), 0u);
    EXPECT_EQ(WorkGotoBeg(), 0u);
    EXPECT_EQ(NextMatch(), 0u);
    EXPECT_EQ(SearchWork(), 0u);
    EXPECT_EQ(WorkMatchCount(), 0);
    EXPECT_EQ(WorkBegFound(), 0u);
  }
}

TEST_F(MissingFile, NoIdTableStillOpensTheTextButCannotGoToACitation) {
  Remove("TLG0007.IDT");
  NewAuthor(7);
  ASSERT_EQ(IdtFile(), nullptr);
  ASSERT_EQ(NewWork(TextFile(), "Longa", 7, 1, start_, end_, 0), 1u);
  EXPECT_EQ(CurrentCit(), "1.1");
  EXPECT_EQ(WorkGotoCit("1.5"), 0u);
  EXPECT_EQ(CurrentCit(), "1.1");
  EXPECT_EQ(WorkMoveLineIndex(4), 1u);
  EXPECT_EQ(CurrentCit(), "1.5");
}

// Text files written byte by byte, for the window's limits.
class HandMadeText : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir_ = tlgbuild::MakeTempDir("pelmar_work_text");
    plat::machine::loadFromText("drive D = " + dir_.string() + "\n", dir_.string());
  }
  void TearDown() override {
    plat::machine::reset();
    std::filesystem::remove_all(dir_);
  }
  // Writes one block for each entry of lines_per_block, holding that many
  // lines of author 7, work 1 and its end-of-block line. A block's first
  // line sets levels a, b and z (to 1); every later line steps z by one.
  void WriteBlocks(const std::vector<int>& lines_per_block) {
    std::ofstream out(dir_ / "TLG0007.TXT", std::ios::binary | std::ios::trunc);
    for (const int lines : lines_per_block) {
      std::vector<std::uint8_t> block(8192, 0);
      std::size_t at = 0;
      for (int line = 0; line < lines; ++line) {
        if (line == 0) {
          for (const std::uint8_t b : {0xE7, 0x80, 0xE1, 0x81, 0x81}) block[at++] = b;
        } else {
          block[at++] = 0x80;
        }
        block[at++] = 'A';
      }
      block[at] = 0xFE;  // end of block
      out.write(reinterpret_cast<const char*>(block.data()), 8192);
    }
  }
  std::unique_ptr<plat::dos::File> Open() {
    auto file = plat::dos::File::open("D:TLG0007.TXT", plat::dos::Mode::ReadBinary);
    EXPECT_NE(file, nullptr);
    return file;
  }
  std::filesystem::path dir_;
};

TEST_F(HandMadeText, TheWindowIndexesAtMost1700Lines) {
  // 1700 lines with the three end-of-block lines.
  WriteBlocks({566, 566, 565});
  auto file = Open();
  ASSERT_EQ(NewWork(file.get(), "x", 7, 1, 0, 2, 0), 1u);
  EXPECT_EQ(Work.line_ptr[2] + Work.line_cnt[2], 1700);
  EXPECT_EQ(Work.line_max, 1699);
  EXPECT_EQ(WorkTextLine(1699), Work.buffers[2] + 5 + 1 + 564 * 2 + 1);
  EXPECT_EQ(WorkTextLine(1700), nullptr);
  EXPECT_EQ(WorkBegFound(), 1u);
  EXPECT_STREQ((*WorkCitStruct())[kLevelZ].level_val, "1");
  // One more is fatal.
  WriteBlocks({566, 566, 566});
  file = Open();
  EXPECT_EXIT(NewWork(file.get(), "x", 7, 1, 0, 2, 0), ::testing::ExitedWithCode(99),
              "Fatal error number 99 in work at line 512");
}

// A thread's own file is read ahead in pieces of several blocks: every line
// and citation of a walk forward and back over more blocks than a piece
// holds, and the short read of a block the file holds only in part, are
// those of the file read block by block.
TEST_F(HandMadeText, AThreadsOwnFileReadsAsThePlainFileDoes) {
  constexpr int kBlocks = 40;
  {
    std::ofstream out(dir_ / "TLG0007.TXT", std::ios::binary | std::ios::trunc);
    for (int b = 0; b < kBlocks; ++b) {
      std::vector<std::uint8_t> block(8192, 0);
      std::size_t at = 0;
      // Levels a, b and y set, z stepped; each block's lines its own letters.
      for (const int x : {0xE7, 0x80, 0xE1, 0x81, 0x98, 0x80 | b}) {
        block[at++] = static_cast<std::uint8_t>(x);
      }
      for (int line = 0; line < 30; ++line) {
        if (line > 0) block[at++] = 0x80;
        block[at++] = static_cast<std::uint8_t>('A' + b % 26);
        block[at++] = static_cast<std::uint8_t>('A' + line % 26);
      }
      block[at] = 0xFE;
      out.write(reinterpret_cast<const char*>(block.data()), 8192);
    }
    // Half a block more.
    out.write(std::string(4096, 'A').data(), 4096);
  }
  auto file = Open();
  const auto walk = [&](bool own) {
    SetThreadTextFile(own ? file.get() : nullptr, nullptr);
    std::vector<std::string> seen;
    EXPECT_EQ(NewWork(file.get(), "x", 7, 1, 0, kBlocks - 1, 0), 1u);
    do {
      seen.push_back(CurrentCit() + " " + CurrentText());
    } while (WorkMoveLineIndex(1) != 0);
    while (WorkMoveLineIndex(-7) != 0) seen.push_back(CurrentCit() + " " + CurrentText());
    EndThreadWork();
    return seen;
  };
  const std::vector<std::string> plain = walk(false);
  ASSERT_GT(plain.size(), static_cast<std::size_t>(kBlocks * 30));
  EXPECT_EQ(walk(true), plain);
  for (const bool own : {false, true}) {
    SetThreadTextFile(own ? file.get() : nullptr, nullptr);
    EXPECT_EXIT(NewWork(file.get(), "x", 7, 1, kBlocks - 2, kBlocks, 0),
                ::testing::ExitedWithCode(1), "Could not read 8192 bytes in work at line 489");
  }
  EndThreadWork();
}

TEST_F(HandMadeText, ABlockPastTheFileEndIsAShortRead) {
  WriteBlocks({10, 10});
  auto file = Open();
  EXPECT_EXIT(NewWork(file.get(), "x", 7, 1, 0, 3, 0), ::testing::ExitedWithCode(1),
              "Could not read 8192 bytes in work at line 489");
}

}  // namespace
