// Citation lookup in ID tables, the citation of a text line and the dotted
// text form.
#include "citation/citation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/tlgmem.h"
#include "cit_bytes.h"

namespace {

using cittest::Bytes;
using cittest::Cat;
using cittest::Cit;
using cittest::Values;
using V = std::array<std::string, kCitLevels>;

// The run that sets y and z to small numbers (below 128).
Bytes YZ(unsigned y, unsigned z) {
  return {0x98, static_cast<std::uint8_t>(0x80 | y), 0x88, static_cast<std::uint8_t>(0x80 | z)};
}

Bytes Author(unsigned loc, const char* number, const Bytes& works) {
  const Bytes run = cittest::SetLevel(kLevelA, number);
  return Cat({cittest::NewAuthWork(kRecNewAuthor, 5 + run.size() + works.size(), loc, run), works});
}

Bytes Work(unsigned loc, const char* number, const Bytes& records) {
  const Bytes run = cittest::SetLevel(kLevelB, number);
  return Cat(
      {cittest::NewAuthWork(kRecNewWork, 5 + run.size() + records.size(), loc, run), records});
}

// Author 0012 (text from block 7). Work 001: a first section from block
// 40 whose block 40 ends at 1.30 and which ends at 3.20 in block 41; a
// second section from block 42 whose block 42 ends at 4.30 and which ends
// at 5.10 in block 43. Work 002: one section in block 44, 1.1 to 1.9.
Bytes ExampleRecords() {
  return Author(
      7, "0012",
      Cat({Work(40, "001",
                Cat({cittest::Desc(kRecAuthWorkDesc, kLevelB, "Opus primum"),
                     cittest::Desc(kRecLowLevDesc, 0, "line"), cittest::NewSection(40),
                     cittest::RunRecord(kRecSectionStart, YZ(1, 1)),
                     cittest::RunRecord(kRecBlockEnd, YZ(1, 30)),
                     cittest::RunRecord(kRecSectionEnd, YZ(3, 20)), cittest::NewSection(42),
                     cittest::RunRecord(kRecSectionStart, YZ(4, 1)),
                     cittest::RunRecord(kRecBlockEnd, YZ(4, 30)),
                     cittest::RunRecord(kRecSectionEnd, YZ(5, 10))})),
           Work(44, "002",
                Cat({cittest::NewSection(44), cittest::RunRecord(kRecSectionStart, YZ(1, 1)),
                     cittest::RunRecord(kRecSectionEnd, YZ(1, 9))}))}));
}

citation_t Searched(const char* work, const char* y, const char* z) {
  return Cit({{kLevelA, "0012"}, {kLevelB, work}, {kLevelY, y}, {kLevelZ, z}});
}

TEST(CheckCit, ClassifiesByTheLevelsGiven) {
  citation_t desc_only{};
  std::strcpy(desc_only[kLevelA].level_desc, "Homerus");
  const std::pair<citation_t, int> cases[] = {
      {citation_t{}, 3},
      {Cit({{kLevelA, "0012"}}), 2},
      {desc_only, 2},
      {Cit({{kLevelA, "0012"}, {kLevelB, "001"}}), 1},
      {Cit({{kLevelA, "0012"}, {kLevelB, "001"}, {kLevelZ, "5"}}), 0},
      {Cit({{kLevelA, "0012"}, {kLevelB, "001"}, {kLevelC, "3"}}), 1},
      {Cit({{kLevelB, "001"}, {kLevelZ, "5"}}), 3},
  };
  for (const auto& [cit, expected] : cases) {
    EXPECT_EQ(CheckCit(&cit), expected) << ::testing::PrintToString(Values(cit));
  }
}

TEST(WhereisCit, WithoutLevelAAnswersNull) {
  const Bytes table = cittest::Table(ExampleRecords());
  const citation_t cit = Cit({{kLevelB, "001"}, {kLevelZ, "5"}});
  std::uint16_t block = 0;
  EXPECT_EQ(WhereisCit(table.data(), &cit, &block), nullptr);
  EXPECT_EQ(block, 65336);
}

TEST(WhereisCit, FindsTheAuthorAndTheWork) {
  const Bytes records = ExampleRecords();
  const Bytes table = cittest::Table(records);
  std::uint16_t block = 0;
  const citation_t author = Cit({{kLevelA, "0012"}});
  EXPECT_EQ(WhereisCit(table.data(), &author, &block), table.data());
  EXPECT_EQ(block, 7);
  const citation_t work2 = Cit({{kLevelA, "12"}, {kLevelB, "002"}});
  const std::uint8_t* p = WhereisCit(table.data(), &work2, &block);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], kRecNewWork);
  EXPECT_EQ(block, 44);
}

TEST(FindByNumber, AnotherAuthorOrAMissingWorkEndsAtTheClosingByte) {
  const Bytes records = ExampleRecords();
  const Bytes table = cittest::Table(records);
  const std::uint8_t* closing = table.data() + records.size();
  std::uint16_t block = 0;
  EXPECT_EQ(FindAuthBlockByNumber(table.data(), 13, &block), closing);
  EXPECT_EQ(block, 65335);
  const citation_t other = Cit({{kLevelA, "0013"}});
  EXPECT_EQ(WhereisCit(table.data(), &other, &block), closing);
  EXPECT_EQ(block, 65335);

  const std::uint8_t* author = FindAuthBlockByNumber(table.data(), 12, &block);
  ASSERT_EQ(author, table.data());
  EXPECT_EQ(FindWorkBlockByNumber(author, 3, &block), closing);
  EXPECT_EQ(block, 65334);
}

TEST(FindByNumber, AWorkMissingBeforeTheNextAuthorIsAnotherRecord) {
  const Bytes first = Author(7, "0012", Work(40, "001", cittest::NewSection(40)));
  const Bytes second = Author(50, "0013", Work(51, "001", cittest::NewSection(51)));
  const Bytes table = cittest::Table(Cat({{kRecCombinedHeader, 1, 2, 3}, first, second}));
  std::uint16_t block = 0;
  const std::uint8_t* author = FindAuthBlockByNumber(table.data(), 13, &block);
  EXPECT_EQ(author, table.data() + 4 + first.size());
  EXPECT_EQ(block, 50);
  author = FindAuthBlockByNumber(table.data(), 12, &block);
  EXPECT_EQ(FindWorkBlockByNumber(author, 2, &block), nullptr);
  EXPECT_EQ(block, 65332);
}

TEST(FindByNumber, NoAuthorRecordOrAnotherRecordInItsPlace) {
  std::uint16_t block = 0;
  const Bytes none = cittest::Table({kRecCombinedHeader, 1, 2, 3});
  EXPECT_EQ(FindAuthBlockByNumber(none.data(), 12, &block), nullptr);
  EXPECT_EQ(block, 65335);
  // The author section's length leads to a new-section record.
  const Bytes run = cittest::SetLevel(kLevelA, "0012");
  const Bytes wrong = cittest::Table(
      Cat({cittest::NewAuthWork(kRecNewAuthor, 5 + run.size(), 7, run), cittest::NewSection(9)}));
  EXPECT_EQ(FindAuthBlockByNumber(wrong.data(), 13, &block), nullptr);
  EXPECT_EQ(block, 65333);
}

struct LowCase {
  const char* name;
  const char* work;
  const char* y;
  const char* z;
  std::uint16_t block;
};

void PrintTo(const LowCase& c, std::ostream* os) { *os << c.name; }

// Blocks of citations in the example table. The first three are the
// classic example; the later ones are in the second section, whose first
// lines lie in its own block 42.
const LowCase kLowCases[] = {
    {"SectionEndAfterBlockEnd", "001", "2", "5", 41},
    {"BeforeTheBlockEnd", "001", "1", "10", 40},
    {"AtTheBlockEnd", "001", "1", "30", 40},
    {"BeforeTheFirstSectionStart", "001", "1", "0", 40},
    {"FirstLineOfTheFirstSection", "001", "1", "1", 40},
    {"FirstLineOfALaterSection", "001", "4", "1", 42},
    {"BetweenTwoSections", "001", "3", "25", 42},
    {"InsideALaterSection", "001", "4", "17", 42},
    {"LastBlockOfTheWork", "001", "5", "2", 43},
    {"LastLineOfTheWork", "001", "5", "10", 43},
    {"BeyondTheWorkKeepsItsFirstBlock", "001", "9", "1", 40},
    {"LastWorkOfTheTable", "002", "1", "5", 44},
};

class FindLowBlockCase : public testing::TestWithParam<LowCase> {};

TEST_P(FindLowBlockCase, AnswersTheBlockOfTheCitation) {
  const LowCase& c = GetParam();
  const Bytes table = cittest::Table(ExampleRecords());
  const citation_t cit = Searched(c.work, c.y, c.z);
  std::uint16_t block = 0;
  EXPECT_NE(WhereisCit(table.data(), &cit, &block), nullptr);
  EXPECT_EQ(block, c.block);
}

INSTANTIATE_TEST_SUITE_P(Citation, FindLowBlockCase, testing::ValuesIn(kLowCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(FindLowBlock, StopsAtTheRecordThatHoldsTheCitation) {
  const Bytes records = ExampleRecords();
  const Bytes table = cittest::Table(records);
  const std::uint8_t* section = FindNextTypeCodeinBuf(table.data(), kRecNewSection);
  ASSERT_NE(section, nullptr);
  const std::uint8_t* start = section + 3;
  const std::uint8_t* block_end = start + 1 + YZ(1, 1).size();
  const std::uint8_t* section_end = block_end + 1 + YZ(1, 30).size();
  const std::uint8_t* next_section = section_end + 1 + YZ(3, 20).size();
  std::uint16_t block = 0;

  citation_t cit = Searched("001", "1", "0");
  EXPECT_EQ(WhereisCit(table.data(), &cit, &block), start + 1 + YZ(1, 1).size());
  cit = Searched("001", "1", "10");
  EXPECT_EQ(WhereisCit(table.data(), &cit, &block), section_end);
  // The section end holds it; the record after it is read as a block end
  // (its first byte passed over, an empty run after it).
  cit = Searched("001", "2", "5");
  EXPECT_EQ(WhereisCit(table.data(), &cit, &block), next_section + 1);
  // Beyond the work: the walk ends at the next work record.
  cit = Searched("001", "9", "1");
  const std::uint8_t* p = WhereisCit(table.data(), &cit, &block);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], kRecNewWork);
}

TEST(FindLowBlock, ExceptionsAnswerTheirOwnBlock) {
  const Bytes table = cittest::Table(
      Author(7, "0012",
             Work(40, "001",
                  Cat({cittest::NewSection(40), cittest::RunRecord(kRecSectionStart, YZ(1, 1)),
                       cittest::Cat({{kRecExceptionStart, 0, 60}, YZ(1, 5)}),
                       cittest::RunRecord(kRecExceptionEnd, YZ(1, 8)),
                       cittest::RunRecord(kRecSectionEnd, YZ(1, 20))}))));
  std::uint16_t block = 0;
  citation_t cit = Searched("001", "1", "7");
  EXPECT_NE(WhereisCit(table.data(), &cit, &block), nullptr);
  EXPECT_EQ(block, 60);
  cit = Searched("001", "1", "12");
  EXPECT_NE(WhereisCit(table.data(), &cit, &block), nullptr);
  EXPECT_EQ(block, 40);
}

TEST(FindLowBlock, WorkWithoutSectionsAnswersNull) {
  const Bytes table = cittest::Table(Author(7, "0012", Work(40, "001", {})));
  const citation_t cit = Searched("001", "1", "1");
  std::uint16_t block = 0;
  EXPECT_EQ(WhereisCit(table.data(), &cit, &block), nullptr);
  EXPECT_EQ(block, 40);
}

TEST(FindLowBlock, TableEndingInsideARunAnswersNull) {
  const Bytes table = cittest::Table(Author(
      7, "0012",
      Work(40, "001",
           Cat({cittest::NewSection(40), cittest::RunRecord(kRecBlockEnd, Bytes{0x85, 0xFE})}))));
  const citation_t cit = Searched("001", "9", "1");
  std::uint16_t block = 0;
  EXPECT_EQ(WhereisCit(table.data(), &cit, &block), nullptr);
}

// --- Loading an ID table ---------------------------------------------

class LoadFromIdt : public testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& name : made_) {
      std::error_code ec;
      std::filesystem::remove(name, ec);
    }
  }
  // Writes `bytes` to a file of the current directory and opens it.
  std::unique_ptr<plat::dos::File> Make(const char* name, const Bytes& bytes) {
    made_.emplace_back(name);
    {
      auto out = plat::dos::File::open(name, plat::dos::Mode::WriteBinary);
      EXPECT_NE(out, nullptr);
      if (out == nullptr) return nullptr;
      EXPECT_EQ(out->write(bytes.data(), bytes.size()), bytes.size());
    }
    return plat::dos::File::open(name, plat::dos::Mode::ReadBinary);
  }

 private:
  std::vector<std::string> made_;
};

TEST_F(LoadFromIdt, ReadsTheWholeTableFromTheStart) {
  const Bytes records = Cat({ExampleRecords(), {kRecEnd}});
  auto file = Make("load.idt", records);
  ASSERT_NE(file, nullptr);
  file->seek(17, plat::dos::Whence::Begin);
  std::uint8_t* table = CitationLoadFromIdt(file.get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::memcmp(table, records.data(), records.size()), 0);
  EXPECT_EQ(table[records.size()], 0);
  const citation_t cit = Searched("001", "2", "5");
  std::uint16_t block = 0;
  EXPECT_NE(WhereisCit(table, &cit, &block), nullptr);
  EXPECT_EQ(block, 41);
  TLGfree(table);
}

TEST_F(LoadFromIdt, A65536ByteTableLoadsAllButItsLastByte) {
  Bytes bytes(65536, 0x2A);
  auto file = Make("full.idt", bytes);
  ASSERT_NE(file, nullptr);
  std::uint8_t* table = CitationLoadFromIdt(file.get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0], 0x2A);
  EXPECT_EQ(table[65534], 0x2A);
  EXPECT_EQ(table[65535], 0);
  TLGfree(table);
}

TEST_F(LoadFromIdt, NoFileNoTable) { EXPECT_EQ(CitationLoadFromIdt(nullptr), nullptr); }

TEST_F(LoadFromIdt, DamagedLengthsStayInsideTheBlock) {
  // The author's length leads 65535 bytes on; the last record's run has no
  // closing byte after it.
  const Bytes run = cittest::SetLevel(kLevelA, "0012");
  const Bytes records =
      Cat({cittest::NewAuthWork(kRecNewAuthor, 0xFFFF, 7, run), {kRecBlockEnd, 0x85}});
  auto file = Make("damaged.idt", records);
  ASSERT_NE(file, nullptr);
  std::uint8_t* table = CitationLoadFromIdt(file.get());
  std::uint16_t block = 0;
  EXPECT_EQ(FindAuthBlockByNumber(table, 13, &block), table + 0xFFFF);
  EXPECT_EQ(block, 65335);
  EXPECT_EQ(FindNextTypeCodeinBuf(table, kRecNewSection), nullptr);
  TLGfree(table);
}

using LoadFromIdtDeathTest = LoadFromIdt;

TEST_F(LoadFromIdtDeathTest, ALargerTableIsFatal) {
  auto file = Make("large.idt", Bytes(65537, 0x2A));
  ASSERT_NE(file, nullptr);
  EXPECT_EXIT(CitationLoadFromIdt(file.get()), testing::ExitedWithCode(218),
              "^Fatal error number 218 in citation at line 569\n$");
}

// --- Faults in the data ---------------------------------------------

TEST(CitationDeathTest, NoTableIsFatal) {
  const citation_t cit = Searched("001", "1", "1");
  std::uint16_t block = 40;
  EXPECT_EXIT(FindAuthBlock(nullptr, &cit, &block), testing::ExitedWithCode(215),
              "^Fatal error number 215 in citation at line 315\n$");
  EXPECT_EXIT(FindWorkBlock(nullptr, &cit, &block), testing::ExitedWithCode(215),
              "^Fatal error number 215 in citation at line 342\n$");
  EXPECT_EXIT(FindLowBlock(nullptr, &cit, &block), testing::ExitedWithCode(215),
              "^Fatal error number 215 in citation at line 376\n$");
}

TEST(CitationDeathTest, SectionOfLengthZeroIsFatal) {
  const Bytes author_run = cittest::SetLevel(kLevelA, "0012");
  const Bytes author = cittest::Table(cittest::NewAuthWork(kRecNewAuthor, 0, 7, author_run));
  std::uint16_t block = 0;
  EXPECT_EXIT(FindAuthBlockByNumber(author.data(), 13, &block), testing::ExitedWithCode(211),
              "^Fatal error number 211 in citation at line 283\n$");
  const Bytes work_run = cittest::SetLevel(kLevelB, "001");
  const Bytes work = cittest::Table(cittest::NewAuthWork(kRecNewWork, 0, 40, work_run));
  EXPECT_EXIT(FindWorkBlockByNumber(work.data(), 2, &block), testing::ExitedWithCode(211),
              "^Fatal error number 211 in citation at line 309\n$");
}

TEST(CitationDeathTest, AnotherRecordAmongTheSectionsIsFatal) {
  const Bytes table = cittest::Table(Author(
      7, "0012",
      Work(40, "001", Cat({cittest::NewSection(40), cittest::Desc(kRecLowLevDesc, 0, "line")}))));
  const citation_t cit = Searched("001", "1", "1");
  std::uint16_t block = 0;
  EXPECT_EXIT(WhereisCit(table.data(), &cit, &block), testing::ExitedWithCode(210),
              "^Fatal error number 210 in citation at line 455\n$");
}

// --- The citation of a text line -------------------------------------

TEST(CitFromTextIndex, AppliesTheRunsUpToTheLine) {
  const Bytes text = Cat({cittest::SetLevel(kLevelA, "0012"),
                          cittest::SetLevel(kLevelB, "001"),
                          {0x91},
                          {'M', 'H', 'N', 'I', 'N', ' '},  // 1.1
                          {0x80},
                          {'A', 'E', 'I', 'D', 'E'},  // 1.2
                          {0x92},
                          {'Q', 'E', 'A', 0}});  // 2.1
  const std::uint8_t* base = text.data();
  const std::size_t first =
      cittest::SetLevel(kLevelA, "0012").size() + cittest::SetLevel(kLevelB, "001").size() + 1 + 6;
  const std::uint8_t* index[] = {base, base + first, base + first + 6};
  citation_t cit{};
  CitFromTextIndex(index, 0, &cit);
  EXPECT_EQ(Values(cit), (V{"0012", "001", "", "", "", "", "1", "1"}));
  CitFromTextIndex(index, 1, &cit);
  EXPECT_EQ(Values(cit), (V{"0012", "001", "", "", "", "", "1", "2"}));
  CitFromTextIndex(index, 2, &cit);
  EXPECT_EQ(Values(cit), (V{"0012", "001", "", "", "", "", "2", "1"}));
}

// --- The dotted text form --------------------------------------------

TEST(CitStrfromStruc, WritesEveryLevelWithAFullStop) {
  char text[kCitStrSize];
  citation_t cit = Cit({{kLevelB, "001"}, {kLevelZ, "5"}});
  EXPECT_TRUE(CitStrfromStruc(&cit, text, sizeof text));
  EXPECT_STREQ(text, "0.001.0.0.0.0.0.5.");
  cit = Cit({{kLevelA, "0012"}, {kLevelB, "001"}, {kLevelZ, "5"}});
  EXPECT_TRUE(CitStrfromStruc(&cit, text, sizeof text));
  EXPECT_STREQ(text, "0012.001.0.0.0.0.0.5.");
}

TEST(CitStrfromStruc, CutsWhatDoesNotFitTheBuffer) {
  char text[kCitStrSize];
  std::memset(text, '#', sizeof text);
  // 7 values of 9 characters and one of 8, each with its full stop: 79.
  const std::string nine(9, '9');
  citation_t cit{};
  for (auto& level : cit) std::strcpy(level.level_val, nine.c_str());
  cit[kLevelZ].level_val[8] = '\0';
  EXPECT_TRUE(CitStrfromStruc(&cit, text, sizeof text));
  EXPECT_EQ(std::strlen(text), 79u);
  // One more character does not fit.
  std::strcpy(cit[kLevelZ].level_val, nine.c_str());
  EXPECT_FALSE(CitStrfromStruc(&cit, text, sizeof text));
  EXPECT_EQ(std::strlen(text), 79u);
  std::string full;
  for (int i = 0; i < kCitLevels; ++i) full += nine + ".";
  EXPECT_EQ(std::string(text), full.substr(0, 79));
  // The longest values: 8 * 150 characters, still cut at the buffer.
  for (auto& level : cit) {
    std::memset(level.level_val, 'v', kCitLevLen - 1);
    level.level_val[kCitLevLen - 1] = '\0';
  }
  char small[kCitStrSize + 1];
  small[kCitStrSize] = '!';
  EXPECT_FALSE(CitStrfromStruc(&cit, small, kCitStrSize));
  EXPECT_EQ(std::string(small), std::string(79, 'v'));
  EXPECT_EQ(small[kCitStrSize], '!');
}

struct ToStructCase {
  const char* text;
  int answer;
  V values;
};

const ToStructCase kToStructCases[] = {
    {"10.1a", kCitStrOk, {"", "", "", "", "", "", "10", "1a"}},
    {"5", kCitStrOk, {"", "", "", "", "", "", "", "5"}},
    {"3.", kCitStrOk, {"", "", "", "", "", "", "3", ""}},
    {"", kCitStrOk, {"", "", "", "", "", "", "", ""}},
    {"2..7", kCitStrOk, {"", "", "", "", "", "2", "", "7"}},
    {"1.2.3.4.5.6.7.8", kCitStrOk, {"1", "2", "3", "4", "5", "6", "7", "8"}},
    {"1234567890123456789.1", kCitStrOk, {"", "", "", "", "", "", "1234567890123456789", "1"}},
    {"1.2.3.4.5.6.7.8.9", kCitStrTooManyFields, {}},
    {"1.2.3.4.5.6.7.8.", kCitStrTooManyFields, {}},
    {"12345678901234567890.1", kCitStrFieldTooLong, {}},
    {"1.12345678901234567890", kCitStrFieldTooLong, {}},
};

TEST(CitStrtoStruct, ReadsFieldsFromTheRightOrRefuses) {
  for (const ToStructCase& c : kToStructCases) {
    citation_t cit = Cit({{kLevelA, "left"}, {kLevelZ, "over"}});
    EXPECT_EQ(CitStrtoStruct(c.text, &cit), c.answer) << c.text;
    EXPECT_EQ(Values(cit), c.values) << c.text;
  }
}

TEST(CitStrtoStruct, RoundTripsTheTextFormOfAFullCitation) {
  const citation_t cit = Cit({{kLevelA, "0012"},
                              {kLevelB, "001"},
                              {kLevelC, "2"},
                              {kLevelV, "1"},
                              {kLevelW, "1"},
                              {kLevelX, "3a"},
                              {kLevelY, "12"},
                              {kLevelZ, "5"}});
  char text[kCitStrSize];
  ASSERT_TRUE(CitStrfromStruc(&cit, text, sizeof text));
  std::string dotted(text);
  ASSERT_EQ(dotted.back(), '.');
  dotted.pop_back();
  citation_t back{};
  EXPECT_EQ(CitStrtoStruct(dotted.c_str(), &back), kCitStrOk);
  EXPECT_EQ(Values(back), Values(cit));
  ASSERT_TRUE(CitStrfromStruc(&back, text, sizeof text));
  EXPECT_EQ(std::string(text), dotted + ".");
}

}  // namespace
