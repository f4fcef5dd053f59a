// Saving citations: records in order, files started afresh at the first
// save and after a change of name, the default name, the edges of the
// loaded text, bytes unchanged, and text appended by another stream kept.
#include "output/savetext.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "canon/canon.h"
#include "canon/canon_fixture.h"
#include "output/file_size_limit.h"
#include "output/output_fixture.h"
#include "platform/dosfile.h"
#include "search/work.h"
#include "support/scoped_swap.h"

namespace {

using outputtest::Lines;
using outputtest::ReadFile;
using outputtest::WriteFile;

const Lines kText = {
    {"1", "*)/ANDRA MOI E)/NNEPE, MOU=SA,"}, {"2", "PLA/GXQH, E)PEI\\ TROI/HS"},
    {"3", "[1] %3 &Latin$ ;:'-!?"},          {"4", "POLLW=N D' A)NQRW/PWN I)/DEN"},
    {"5", "POLLA\\ D' O(/ G' E)N PO/NTW|"},
};

const std::string kSep = "--------------------------\n";

std::string Cit(int line) { return "0007.001.0.0.0.0.0." + std::to_string(line) + ".\n"; }

std::string Text(int line) { return kText[static_cast<std::size_t>(line - 1)].second + "\n"; }

// The record of line n (1-based) with context 1 inside the work.
std::string Record(int n) { return Cit(n) + Text(n - 1) + Text(n) + Text(n + 1) + kSep; }

class SaveTextTest : public outputtest::InTempDir {
 protected:
  SaveTextTest() : corpus_(outputtest::OneWork(kText)) {
    CloseSaveFile();
    EXPECT_EQ(corpus_.Open(7, 1), 1U);
    WorkChangeContext(1);
  }
  ~SaveTextTest() override { CloseSaveFile(); }

  // Makes line n (1-based) the current line.
  static void GoTo(int n) {
    WorkGotoBeg();
    ASSERT_EQ(WorkMoveLineIndex(n - 1), 1U);
  }

  static void Name(const char* name) {
    std::array<char, kSaveFilenameSize> buf{};
    std::snprintf(buf.data(), buf.size(), "%s", name);
    SetSaveFile(buf.data());
  }

  worktest::WorkCorpus corpus_;
};

TEST_F(SaveTextTest, TwoSavesGiveTwoRecordsInAFileEmptiedAtTheFirst) {
  WriteFile("plmrsave.btx", "from an earlier run\n");
  std::array<char, kSaveFilenameSize> name{};  // the entry left empty
  SetSaveFile(name.data());
  EXPECT_STREQ(name.data(), "plmrsave.btx");
  GoTo(2);
  EXPECT_EQ(SaveCurrentCit(), 1);
  EXPECT_EQ(ReadFile("plmrsave.btx"), Record(2));  // on disk when the save returns
  GoTo(4);
  EXPECT_EQ(SaveCurrentCit(), 1);
  EXPECT_EQ(ReadFile("plmrsave.btx"), Record(2) + Record(4));
}

TEST_F(SaveTextTest, ANameUsedBeforeStartsAfreshWhenChosenAgain) {
  GoTo(2);
  Name("a.btx");
  SaveCurrentCit();
  Name("b.btx");
  SaveCurrentCit();
  GoTo(3);
  Name("a.btx");
  SaveCurrentCit();
  EXPECT_EQ(ReadFile("a.btx"), Record(3));
  EXPECT_EQ(ReadFile("b.btx"), Record(2));
  // The same name again keeps the file going.
  Name("a.btx");
  SaveCurrentCit();
  EXPECT_EQ(ReadFile("a.btx"), Record(3) + Record(3));
}

TEST_F(SaveTextTest, AChangeOfNameWaitsForTheNextSave) {
  Name("a.btx");
  GoTo(2);
  SaveCurrentCit();
  // A new name set for a save that was then refused, and set again.
  Name("b.btx");
  Name("b.btx");
  SaveCurrentCit();
  EXPECT_EQ(ReadFile("a.btx"), Record(2));
  EXPECT_EQ(ReadFile("b.btx"), Record(2));
}

TEST_F(SaveTextTest, TheEdgesOfTheTextClipTheContext) {
  Name("edges.btx");
  GoTo(1);
  SaveCurrentCit();
  // The work's last line is the last of its block: its text ends before
  // the block's padding, and the end-of-block line after it, the window's
  // last line, is an empty line.
  GoTo(5);
  SaveCurrentCit();
  WorkChangeContext(3);
  GoTo(3);
  SaveCurrentCit();
  EXPECT_EQ(ReadFile("edges.btx"), Cit(1) + Text(1) + Text(2) + kSep +             //
                                       Cit(5) + Text(4) + Text(5) + "\n" + kSep +  //
                                       Cit(3) + Text(1) + Text(2) + Text(3) + Text(4) + Text(5) +
                                       "\n" + kSep);
}

TEST_F(SaveTextTest, BytesAreWrittenAsTheCorpusHoldsThem) {
  Name("bytes.btx");
  GoTo(3);
  SaveCurrentCit();
  EXPECT_EQ(ReadFile("bytes.btx"), Record(3));
  EXPECT_NE(ReadFile("bytes.btx").find("[1] %3 &Latin$ ;:'-!?\n"), std::string::npos);
}

TEST_F(SaveTextTest, TextAppendedByAnotherStreamStays) {
  Name("plmrsave.btx");
  GoTo(2);
  SaveCurrentCit();
  {
    auto other = plat::dos::File::open("plmrsave.btx", plat::dos::Mode::AppendText);
    ASSERT_NE(other, nullptr);
    other->write("\nCANON ENTRY\n");
  }
  GoTo(4);
  SaveCurrentCit();
  EXPECT_EQ(ReadFile("plmrsave.btx"), Record(2) + "\nCANON ENTRY\n" + Record(4));
}

TEST(SaveAndCanonTest, ACanonSaveBetweenTwoSavesStaysInTheFile) {
  const outputtest::ScopedDir here;
  tlgbuild::Corpus source = outputtest::OneWork(kText);
  source.authors[0].canon = {"TESTUS Poeta"};
  source.authors[0].works[0].canon = {"OPUS primum"};
  // The canon's fixture frees the canon files at the end; the work's
  // corpus, the same one built again, is drive D while they are opened.
  canontest::CanonCorpus canon(source);
  worktest::WorkCorpus work(source);
  canon.Open();
  ASSERT_EQ(work.Open(7, 1), 1U);
  WorkChangeContext(1);
  CloseSaveFile();
  char name[kSaveFilenameSize] = "";
  SetSaveFile(name);
  WorkMoveLineIndex(1);
  SaveCurrentCit();
  CanBibGetBiblio(7, 1);
  EXPECT_EQ(CanBibToDisk(name), 1);
  CanBibFree();
  WorkMoveLineIndex(2);
  SaveCurrentCit();
  CloseSaveFile();
  EXPECT_EQ(ReadFile("plmrsave.btx"), Record(2) +
                                          "\n\n******************************\n\n"
                                          "  TLG Canon:  Bibliography Format\n"
                                          "\n******************************\n"
                                          "\nTESTUS Poeta\nOPUS primum\n" +
                                          Record(4));
}

TEST_F(SaveTextTest, NothingIsSavedWithoutLoadedText) {
  WriteFile("plmrsave.btx", "kept\n");
  Name("plmrsave.btx");
  {
    const testsupport::ScopedSwap<int> none(Work.num_blocks_loaded, 0);  // before any work
    EXPECT_EQ(SaveCurrentCit(), 0);
  }
  EXPECT_EQ(ReadFile("plmrsave.btx"), "kept\n");
  // The first save with text still starts the file afresh.
  GoTo(2);
  EXPECT_EQ(SaveCurrentCit(), 1);
  EXPECT_EQ(ReadFile("plmrsave.btx"), Record(2));
}

TEST_F(SaveTextTest, AFileThatCannotBeOpenedIsReportedAndTriedAgain) {
  Name("nodir/x.btx");
  GoTo(2);
  EXPECT_EQ(SaveCurrentCit(), -1);
  EXPECT_STREQ(SaveFailure(), "  Could not write nodir/x.btx: No such file or directory  ");
  std::filesystem::create_directory("nodir");
  EXPECT_EQ(SaveCurrentCit(), 1);
  EXPECT_EQ(ReadFile("nodir/x.btx"), Record(2));
}

TEST_F(SaveTextTest, ARecordThatCannotBeWrittenIsTakenBackWhole) {
  Name("full.btx");
  GoTo(2);
  ASSERT_EQ(SaveCurrentCit(), 1);
  {
    // Room for a few bytes of the next record only.
    const outputtest::FileSizeLimit full(Record(2).size() + 10);
    GoTo(4);
    EXPECT_EQ(SaveCurrentCit(), -1);
    EXPECT_STREQ(SaveFailure(), "  Could not write full.btx: File too large  ");
  }
  EXPECT_EQ(ReadFile("full.btx"), Record(2));
  // With room again the next record follows the last whole one.
  EXPECT_EQ(SaveCurrentCit(), 1);
  EXPECT_EQ(ReadFile("full.btx"), Record(2) + Record(4));
}

TEST_F(SaveTextTest, ARecordLargerThanTheStreamBufferIsWrittenWholeOrNotAtAll) {
  // 31 lines of 240 characters: a record of about 7.5 KB, more than the
  // 4 KB a stream hands the host at a time.
  std::string words;
  for (int i = 0; i < 60; ++i) words += "KAI ";
  Lines long_lines;
  for (int i = 1; i <= 31; ++i) long_lines.emplace_back(std::to_string(i), words.substr(0, 239));
  worktest::WorkCorpus corpus(outputtest::OneWork(long_lines));
  ASSERT_EQ(corpus.Open(7, 1), 1U);
  WorkChangeContext(15);
  WorkGotoBeg();
  ASSERT_EQ(WorkMoveLineIndex(15), 1U);
  Name("big.btx");
  {
    const outputtest::FileSizeLimit full(6000);
    EXPECT_EQ(SaveCurrentCit(), -1);
  }
  EXPECT_EQ(ReadFile("big.btx"), "");
  ASSERT_EQ(SaveCurrentCit(), 1);
  const std::string record = ReadFile("big.btx");
  EXPECT_GT(record.size(), 7000u);
  EXPECT_EQ(record.substr(record.size() - kSep.size()), kSep);
}

TEST(SaveAndCanonTest, ACanonEntryThatCannotBeWrittenLeavesTheFileAsItWas) {
  const outputtest::ScopedDir here;
  tlgbuild::Corpus source = outputtest::OneWork(kText);
  source.authors[0].canon = {"TESTUS Poeta"};
  source.authors[0].works[0].canon = {"OPUS primum"};
  canontest::CanonCorpus canon(source);
  canon.Open();
  WriteFile("plmrsave.btx", "one record\n");
  CanBibGetBiblio(7, 1);
  {
    const outputtest::FileSizeLimit full(20);
    EXPECT_EQ(CanBibToDisk("plmrsave.btx"), 0);
    EXPECT_EQ(plat::dos::lastError(), "File too large");
  }
  CanBibFree();
  EXPECT_EQ(ReadFile("plmrsave.btx"), "one record\n");
}

}  // namespace
