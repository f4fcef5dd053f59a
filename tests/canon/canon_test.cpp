// The canon bibliography: records collected from built canons, across
// blocks and up to the end of the canon, the line rules, the table's limit,
// the fatal faults and the appended save text.
#include "canon/canon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "canon/canon_fixture.h"
#include "citation/cit_bytes.h"
#include "tlgbuild/fixture.h"

namespace {

using canontest::Author;
using canontest::CanonCorpus;
using canontest::Collected;
using canontest::Concat;
using canontest::Lines;
using cittest::Bytes;

tlgbuild::Corpus ThreeAuthors() {
  tlgbuild::Corpus corpus;
  corpus.authors.push_back(Author(7, {"TESTUS Poeta", "Epic."},
                                  {{1, {"OPUS primum"}}, {3, {"OPUS tertium", "fr. 1-3"}}}));
  corpus.authors.push_back(Author(12, {"HOMERUS Epicus"}, {{1, {"Ilias"}}, {2, {"Odyssea"}}}));
  corpus.authors.push_back(
      Author(40, {"ULTIMUS"}, {{1, {"OPUS unum"}}, {2, {"OPUS ultimum", "last line"}}}));
  return corpus;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CanonTest, TheAuthorsRecordThenTheWorksRecord) {
  CanonCorpus corpus(ThreeAuthors());
  corpus.Open();
  EXPECT_EQ(Collected(CanBibGetBiblio(7, 3)),
            (std::vector<std::string>{"TESTUS Poeta", "Epic.", "OPUS tertium", "fr. 1-3"}));
  EXPECT_EQ(canbib_curr_line, 4);
  CanBibFree();
  EXPECT_EQ(Collected(CanBibGetBiblio(12, 1)),
            (std::vector<std::string>{"HOMERUS Epicus", "Ilias"}));
  CanBibFree();
  // The author's record alone, and the last record of the canon, which ends
  // at the end of DOCCAN1.TXT.
  EXPECT_EQ(Collected(CanBibGetBiblio(12, 0)), (std::vector<std::string>{"HOMERUS Epicus"}));
  CanBibFree();
  EXPECT_EQ(Collected(CanBibGetBiblio(40, 2)),
            (std::vector<std::string>{"ULTIMUS", "OPUS ultimum", "last line"}));
  CanBibFree();
}

TEST(CanonTest, AuthorAndWorkZeroGiveAnEmptyTable) {
  CanonCorpus corpus(ThreeAuthors());
  corpus.Open();
  char** table = CanBibGetBiblio(0, 0);
  EXPECT_EQ(table, canbib_biblio);
  EXPECT_EQ(table[0], nullptr);
  // A work without its author is not looked up either.
  EXPECT_EQ(CanBibGetBiblio(0, 3)[0], nullptr);
}

TEST(CanonTest, ARecordRunsOnIntoTheNextBlock) {
  // Author 1's lines nearly fill the first block; its work's record starts
  // there and ends in the second, and the author after it starts there too.
  const std::vector<std::string> author = Lines("AUCTOR", 40, 99);
  const std::vector<std::string> work = Lines("OPUS", 50, 90);
  tlgbuild::Corpus source;
  source.authors.push_back(Author(1, author, {{1, work}}));
  source.authors.push_back(Author(2, {"SECUNDUS"}, {{5, {"OPUS quintum"}}}));
  CanonCorpus corpus(source);
  ASSERT_GT(corpus.CanonBytes(), kBlockSize);
  corpus.Open();
  const std::vector<std::string> got = Collected(CanBibGetBiblio(1, 1));
  ASSERT_EQ(got.size(), 90U);
  EXPECT_EQ(got, Concat(author, work));
  // No empty line where the block's end-of-block line stands.
  for (const std::string& line : got) {
    EXPECT_FALSE(line.empty());
  }
  CanBibFree();
  EXPECT_EQ(Collected(CanBibGetBiblio(2, 5)),
            (std::vector<std::string>{"SECUNDUS", "OPUS quintum"}));
  CanBibFree();
}

TEST(CanonTest, LinesOf99CharactersAndTrailingBlanks) {
  const std::string longest(99, 'L');
  tlgbuild::Corpus source;
  source.authors.push_back(
      Author(3, {longest, "two blanks  ", "one blank ", "none"}, {{1, {"OPUS"}}}));
  CanonCorpus corpus(source);
  corpus.Open();
  EXPECT_EQ(Collected(CanBibGetBiblio(3, 0)),
            (std::vector<std::string>{longest, "two blanks ", "one blank", "none"}));
  CanBibFree();
}

TEST(CanonTest, ATableKeepsNinetyNineLinesAndItsNull) {
  tlgbuild::Corpus source;
  source.authors.push_back(Author(4, Lines("AUCTOR", 80), {{1, Lines("OPUS", 40)}}));
  CanonCorpus corpus(source);
  corpus.Open();
  const std::vector<std::string> got = Collected(CanBibGetBiblio(4, 1));
  ASSERT_EQ(got.size(), 99U);
  EXPECT_EQ(got[79], Lines("AUCTOR", 80)[79]);
  EXPECT_EQ(got[80], Lines("OPUS", 40)[0]);
  EXPECT_EQ(got[98], Lines("OPUS", 40)[18]);
  EXPECT_EQ(canbib_biblio[kCanBibLines - 1], nullptr);
  CanBibFree();
}

// The canon's first block made by hand: lines whose runs set the canon's
// levels; the built ID table places every record in that block.
Bytes CanonLine(int author, const std::string& y, int z, const std::string& text) {
  Bytes line = cittest::Cat({cittest::SetLevel(kLevelA, "9999"), cittest::SetLevel(kLevelB, "001"),
                             cittest::SetSmall(kLevelX, author), cittest::SetLevel(kLevelY, y),
                             cittest::SetSmall(kLevelZ, z)});
  line.insert(line.end(), text.begin(), text.end());
  return line;
}

tlgbuild::Corpus SmallAuthors() {
  tlgbuild::Corpus source;
  for (int a = 1; a <= 3; ++a) {
    source.authors.push_back(Author(a, {"A"}, {{1, {"W"}}}));
  }
  return source;
}

TEST(CanonTest, AnAuthorsRecordStopsWhereTheNextAuthorBegins) {
  // Author 1 has no work records: the next author's own record follows.
  CanonCorpus corpus(SmallAuthors());
  corpus.ReplaceFirstBlock(
      cittest::Cat({CanonLine(1, "a", 1, "PRIMUS"), CanonLine(1, "a", 2, "sine operibus"),
                    CanonLine(2, "a", 1, "SECUNDUS"), CanonLine(2, "1", 1, "OPUS"), Bytes{0xFE}}));
  corpus.Open();
  EXPECT_EQ(Collected(CanBibGetBiblio(1, 0)),
            (std::vector<std::string>{"PRIMUS", "sine operibus"}));
  CanBibFree();
  EXPECT_EQ(Collected(CanBibGetBiblio(2, 1)), (std::vector<std::string>{"SECUNDUS", "OPUS"}));
  CanBibFree();
}

TEST(CanonDeathTest, ALineOf100CharactersIsFatal) {
  CanonCorpus corpus(SmallAuthors());
  corpus.ReplaceFirstBlock(
      cittest::Cat({CanonLine(1, "a", 1, std::string(100, 'L')), Bytes{0xFE}}));
  corpus.Open();
  EXPECT_EXIT(CanBibGetBiblio(1, 0), ::testing::ExitedWithCode(232),
              "Fatal error number 232 in canon at line 209");
}

TEST(CanonDeathTest, ABlockOf500LinesIsFatal) {
  CanonCorpus corpus(SmallAuthors());
  Bytes block = CanonLine(1, "a", 1, "A");
  for (int i = 0; i < 499; ++i) {
    block.push_back(0x80);  // z one more
    block.push_back('x');
  }
  block.push_back(0xFE);
  corpus.ReplaceFirstBlock(block);
  corpus.Open();
  EXPECT_EXIT(CanBibGetBiblio(1, 0), ::testing::ExitedWithCode(234),
              "Fatal error number 234 in canon at line 199");
}

TEST(CanonDeathTest, ARecordTheTableDoesNotPlaceIsFatal) {
  CanonCorpus corpus(SmallAuthors());
  // A canon whose ID table names another author than 9999.
  std::ofstream(corpus.dir() / "DOCCAN1.IDT", std::ios::binary | std::ios::trunc)
      << std::string(kCanIdtSize, '\0');
  corpus.Open();
  EXPECT_EXIT(CanBibGetBiblio(1, 0), ::testing::ExitedWithCode(230),
              "Fatal error number 230 in canon");
}

TEST(CanonDeathTest, NoLineAtOrAfterTheCitationIsFatal) {
  CanonCorpus corpus(SmallAuthors());
  corpus.ReplaceFirstBlock(cittest::Cat({CanonLine(1, "a", 1, "PRIMUS"), Bytes{0xFE}}));
  corpus.Open();
  EXPECT_EXIT(CanBibGetBiblio(3, 0), ::testing::ExitedWithCode(231),
              "Fatal error number 231 in canon at line 228");
}

TEST(CanonTest, ToDiskAppendsTheHeaderAndTheLines) {
  CanonCorpus corpus(ThreeAuthors());
  corpus.Open();
  const std::filesystem::path path = corpus.dir() / "saved.btx";
  std::ofstream(path, std::ios::binary) << "earlier text\n";
  plat::machine::loadFromText(
      "drive C = " + corpus.dir().string() + "\ndrive D = " + corpus.dir().string() + "\n",
      corpus.dir().string());
  const std::string dos_name = "C:\\saved.btx";
  CanBibGetBiblio(7, 1);
  EXPECT_EQ(CanBibToDisk(dos_name.c_str()), 1);
  EXPECT_EQ(CanBibToDisk(dos_name.c_str()), 1);  // the table is kept
  const std::string entry =
      "\n\n******************************\n\n"
      "  TLG Canon:  Bibliography Format\n"
      "\n******************************\n"
      "\nTESTUS Poeta\nEpic.\nOPUS primum\n";  // ends with its line end
  EXPECT_EQ(ReadFile(path), "earlier text\n" + entry + entry);
  CanBibFree();
  EXPECT_EQ(CanBibToDisk("C:\\nodir\\saved.btx"), 0);
}

}  // namespace
