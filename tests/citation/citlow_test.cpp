// Decoding ID runs and ID-table records, and ordering citations.
#include "citation/citlow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cit_bytes.h"

namespace {

using cittest::Bytes;
using cittest::Cat;
using cittest::Cit;
using cittest::Values;
using V = std::array<std::string, kCitLevels>;

// a b c v w x y z all set.
const citation_t kFull =
    Cit({{0, "0012"}, {1, "001"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}});

struct RunCase {
  const char* name;
  citation_t start;
  Bytes run;  // followed by a text byte in the test
  V expected;
  int decode_result;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

std::uint8_t Hi7(char c) { return static_cast<std::uint8_t>(0x80 | c); }

const RunCase kRunCases[] = {
    {"FourteenBitNumber", citation_t{}, {0x8B, 0x83, 0x85}, {"", "", "", "", "", "", "", "389"}, 0},
    {"NamedLevelIncrementThenX",
     kFull,
     {0xE0, 0x81, 0xA3},
     {"0012", "2", "", "", "", "3", "1", "1"},
     0},
    {"NewWorkEmptiesLowerLevels", kFull, {0xE5, 0x81}, {"0012", "5", "", "", "", "", "", ""}, 0},
    {"NewAuthorEmptiesEverything", kFull, {0xE1, 0x80}, {"1", "", "", "", "", "", "", ""}, 0},
    {"VSetsLowerLevelsToOne", kFull, {0xC4}, {"0012", "001", "2", "4", "1", "1", "1", "1"}, 0},
    {"NibbleItself", kFull, {0x82}, {"0012", "001", "2", "3", "4", "5", "6", "2"}, 0},
    {"ByteValue", citation_t{}, {0x98, 0x8C}, {"", "", "", "", "", "", "12", "1"}, 0},
    {"ByteValueAndLetter",
     citation_t{},
     {0x89, 0x8C, Hi7('a')},
     {"", "", "", "", "", "", "", "12a"},
     0},
    {"ByteValueAndString",
     citation_t{},
     Cat({{0x8A, 0x8C}, cittest::IdString("ab")}),
     {"", "", "", "", "", "", "", "12ab"},
     0},
    {"FourteenBitAndLetter",
     citation_t{},
     {0x8C, 0x83, 0x85, Hi7('b')},
     {"", "", "", "", "", "", "", "389b"},
     0},
    {"FourteenBitAndString",
     citation_t{},
     Cat({{0x8D, 0x83, 0x85}, cittest::IdString("x")}),
     {"", "", "", "", "", "", "", "389x"},
     0},
    {"String",
     citation_t{},
     Cat({{0xAF}, cittest::IdString("Pro")}),
     {"", "", "", "", "", "Pro", "1", "1"},
     0},
    {"LetterReplaced", Cit({{7, "a"}}), {0x8E, Hi7('b')}, {"", "", "", "", "", "", "", "b"}, 0},
    {"LetterOfNumberReplaced",
     Cit({{7, "12a"}}),
     {0x8E, Hi7('b')},
     {"", "", "", "", "", "", "", "12b"},
     0},
    {"LeftThirteenKeepsLevel", citation_t{}, {0x93, 0xD0}, {"", "", "", "", "", "", "4", "1"}, 0},
    {"RunStartsAtLevelA", Cit({{0, "7"}}), {0xD0}, {"8", "", "", "", "", "", "", ""}, 0},
    {"SpecialFF", kFull, {0xFF}, Values(kFull), kSpecialFF},
    {"SpecialFE", kFull, {0xFE}, Values(kFull), kSpecialFE},
    {"SpecialF0", kFull, {0xF0}, Values(kFull), kSpecialF0},
    {"LeftThirteenAfterSpecialStaysSpecial", kFull, {0xFF, 0xD3}, Values(kFull), kSpecialFF},
    {"LevelChangeAfterSpecial",
     kFull,
     {0xFE, 0x85},
     {"0012", "001", "2", "3", "4", "5", "6", "5"},
     0},
    {"EmptyRun", kFull, {}, Values(kFull), 0},
};

class Run : public testing::TestWithParam<RunCase> {};

TEST_P(Run, DecodesToTheValuesAndStopsAtTheText) {
  const RunCase& c = GetParam();
  citation_t cit = c.start;
  Bytes bytes = c.run;
  bytes.push_back('K');
  bytes.push_back(0);
  const std::uint8_t* end = DecodeBinCitBuf(bytes.data(), &cit);
  EXPECT_EQ(end, bytes.data() + c.run.size());
  EXPECT_EQ(Values(cit), c.expected);
  EXPECT_EQ(DecodeResult(), c.decode_result);
}

INSTANTIATE_TEST_SUITE_P(Citlow, Run, testing::ValuesIn(kRunCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The author's, work's and section's levels only: what DecodeUpperLevels
// keeps exact.
std::array<std::string, 3> Upper(const citation_t& cit) {
  return {cit[kLevelA].level_val, cit[kLevelB].level_val, cit[kLevelC].level_val};
}

// Every run of the table, then a thousand lines of random runs, each
// decoded both ways from the same start: the same levels a to c, the same
// end and the same result; null only for a run that changes the letters of
// a level v to z.
TEST(Citlow, DecodeUpperLevelsKeepsTheAuthorAndWorkOfEveryRun) {
  for (const RunCase& c : kRunCases) {
    citation_t whole = c.start;
    citation_t upper = c.start;
    Bytes bytes = c.run;
    bytes.push_back('K');
    const std::uint8_t* end = DecodeBinCitBuf(bytes.data(), &whole);
    const int result = DecodeResult();
    const bool letters = std::string(c.name).rfind("Letter", 0) == 0;
    const std::uint8_t* upper_end = DecodeUpperLevels(bytes.data(), &upper);
    if (letters) {
      EXPECT_EQ(upper_end, nullptr) << c.name;
      continue;
    }
    EXPECT_EQ(upper_end, end) << c.name;
    EXPECT_EQ(Upper(upper), Upper(whole)) << c.name;
    EXPECT_EQ(DecodeResult(), result) << c.name;
  }

  std::mt19937 rng(20261225);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const auto letter = [&] { return Hi7(static_cast<char>('a' + pick(26))); };
  citation_t whole = kFull;
  citation_t upper = kFull;
  int nulls = 0;
  for (int line = 0; line < 1000; ++line) {
    Bytes run;
    bool letters_low = false;  // a letter change at a level v to z
    int level = kLevelA;       // as the decoders carry it through the run
    for (int op = 0, ops = 1 + pick(3); op < ops; ++op) {
      const int kind = pick(20);
      int right = pick(16);
      if (kind < 2) {
        run.push_back(static_cast<std::uint8_t>(0xF0 | (kind == 0 ? 0x0F : 0x0E)));
        level = kSpecialFF;
        continue;
      }
      if (kind == 2) {
        // A line's letter changed after a value that has one (12a, then b).
        run.insert(run.end(), {0x89, Hi7(12), letter(), 0x8E, letter()});
        level = kLevelZ;
        letters_low = true;
        continue;
      }
      // A letter change elsewhere needs a letter in the value: a string instead.
      if (right == 14) right = 15;
      if (kind < 5 && op > 0) {
        // The level of the byte before carries over (at a run's start, a's:
        // rare, for it empties the others).
        run.push_back(static_cast<std::uint8_t>(0xD0 | right));
      } else if (kind < 8) {
        // Mostly b and c: a change of a empties them.
        const int named = pick(8);
        level = named == 0 ? kLevelA : named < 4 ? kLevelB : kLevelC;
        run.push_back(static_cast<std::uint8_t>(0xE0 | right));
        run.push_back(static_cast<std::uint8_t>(0x80 | level));
      } else {
        level = kLevelZ - pick(5);
        run.push_back(static_cast<std::uint8_t>(((8 + kLevelZ - level) << 4) | right));
      }
      if (level > kLevelZ) continue;  // after a special code: no data
      const Bytes word = cittest::IdString(std::string(1 + pick(3), 'p'));
      const auto number = [&] { return Hi7(static_cast<char>(1 + pick(100))); };
      switch (right) {
        case 8:
          run.push_back(number());
          break;
        case 9:
          run.insert(run.end(), {number(), letter()});
          break;
        case 10:
          run.push_back(number());
          cittest::Append(run, word);
          break;
        case 11:
          run.insert(run.end(), {Hi7(static_cast<char>(pick(3))), number()});
          break;
        case 12:
          run.insert(run.end(), {0x81, number(), letter()});
          break;
        case 13:
          run.insert(run.end(), {0x80, number()});
          cittest::Append(run, word);
          break;
        case 15:
          cittest::Append(run, word);
          break;
        default:
          break;
      }
    }
    run.push_back('K');
    SCOPED_TRACE("line " + std::to_string(line));
    const std::uint8_t* end = DecodeBinCitBuf(run.data(), &whole);
    const int result = DecodeResult();
    const std::uint8_t* upper_end = DecodeUpperLevels(run.data(), &upper);
    if (upper_end == nullptr) {
      EXPECT_TRUE(letters_low);
      ++nulls;
      upper = whole;  // the caller decodes whole instead
      continue;
    }
    EXPECT_FALSE(letters_low);
    ASSERT_EQ(upper_end, end);
    ASSERT_EQ(Upper(upper), Upper(whole));
    EXPECT_EQ(DecodeResult(), result);
  }
  EXPECT_GT(nulls, 10);
}

// A damaged run faults in the same place whichever way it is decoded.
TEST(CitlowDeathTest, DecodeUpperLevelsMeetsTheFaultsOfTheWholeDecode) {
  const struct {
    Bytes run;
    int code;
  } damaged[] = {
      {{0xE0, 0x85}, 203},                     // a named level beyond c
      {{0x80, 0xF3}, 204},                     // no special code
      {{0x88}, 212},                           // the data byte cut short by the text
      {Cat({{0xAF}, Bytes(160, 0xE1)}), 207},  // a string longer than a level
      {{0xEE, 0x81, Hi7('a')}, 205},           // a work number without letters
  };
  for (const auto& [run, code] : damaged) {
    Bytes bytes = run;
    bytes.push_back('K');
    citation_t whole = kFull;
    citation_t upper = kFull;
    const std::string message = "^Fatal error number " + std::to_string(code) + " in citlow";
    EXPECT_EXIT(DecodeBinCitBuf(bytes.data(), &whole), testing::ExitedWithCode(code), message);
    EXPECT_EXIT(DecodeUpperLevels(bytes.data(), &upper), testing::ExitedWithCode(code), message);
  }
}

TEST(Citlow, DecodeResultIsResetByTheNextRun) {
  citation_t cit{};
  const Bytes special{0xFE, 0x00};
  DecodeBinCitBuf(special.data(), &cit);
  ASSERT_EQ(DecodeResult(), kSpecialFE);
  const Bytes text{'K', 0x00};
  DecodeBinCitBuf(text.data(), &cit);
  EXPECT_EQ(DecodeResult(), 0);
}

TEST(Citlow, DescriptionsSurviveLevelChanges) {
  citation_t cit = kFull;
  std::strcpy(cit[kLevelZ].level_desc, "line");
  const Bytes run{0xE0, 0x80, 0x81, 0x00};
  DecodeBinCitBuf(run.data(), &cit);
  EXPECT_STREQ(cit[kLevelZ].level_desc, "line");
}

TEST(Citlow, IncrementByOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"9", "10"}, {"c", "d"}, {"12a", "12a"},     {"ab", "*ERROR*"},
      {"", ""},    {"0", "0"}, {"32767", "32768"},
  };
  for (const auto& [before, after] : cases) {
    char val[kCitLevLen];
    std::strcpy(val, before);
    IncrementByOne(val);
    EXPECT_STREQ(val, after) << "from \"" << before << "\"";
  }
}

TEST(Citlow, StrUpdateReplacesEveryLetter) {
  char val[kCitLevLen] = "12ab-c";
  EXPECT_EQ(StrUpdate(val, 'x'), 1);
  EXPECT_STREQ(val, "12xx-x");
  char digits[kCitLevLen] = "12";
  EXPECT_EQ(StrUpdate(digits, 'x'), 0);
  EXPECT_STREQ(digits, "12");
}

TEST(Citlow, ParseLevelValueSplitsNumberAndRest) {
  int number = -1;
  const char* rest = nullptr;
  const char value[] = "12a";
  ParseLevelValue(value, &number, &rest);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(rest, value + 2);
  const char letters[] = "a";
  ParseLevelValue(letters, &number, &rest);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(rest, letters);
}

TEST(Citlow, LvlCmpOrdersNumbersThenLetters) {
  const char* ascending[] = {"9", "10", "12", "12a", "12b", "13"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(LvlCmp(ascending[i], ascending[i + 1]), 0) << ascending[i];
    EXPECT_GT(LvlCmp(ascending[i + 1], ascending[i]), 0) << ascending[i + 1];
  }
  EXPECT_EQ(LvlCmp("12a", "12a"), 0);
}

TEST(Citlow, CompareCitPassesOverEmptyLevels) {
  const citation_t only_z = Cit({{7, "5"}});
  const citation_t abz = Cit({{0, "0012"}, {1, "001"}, {7, "7"}});
  EXPECT_LT(CompareCit(&only_z, &abz), 0);
  EXPECT_GT(CompareCit(&abz, &only_z), 0);
  const citation_t other_work = Cit({{0, "0012"}, {1, "002"}});
  EXPECT_LT(CompareCit(&abz, &other_work), 0);
  const citation_t empty{};
  EXPECT_EQ(CompareCit(&empty, &abz), 0);
}

// --- ID-table records -------------------------------------------------

TEST(CitlowRecords, NewAuthorReadsLengthLocationAndRun) {
  const Bytes table = cittest::Table(
      cittest::NewAuthWork(kRecNewAuthor, 0x1234, 0x0056, cittest::SetLevel(kLevelA, "0012")));
  std::uint16_t len = 0;
  std::uint16_t loc = 0;
  citation_t cit{};
  const std::uint8_t* next = DecodeNewAuthWork(table.data(), &len, &loc, &cit);
  EXPECT_EQ(len, 0x1234);
  EXPECT_EQ(loc, 0x0056);
  EXPECT_STREQ(cit[kLevelA].level_val, "0012");
  EXPECT_EQ(next, table.data() + 5 + cittest::SetLevel(kLevelA, "0012").size());
}

TEST(CitlowRecords, RunEndingWithFEOrF0AnswersEnd) {
  for (std::uint8_t special : {0xFE, 0xF0}) {
    const Bytes table = cittest::Table({kRecBlockEnd, 0x85, special});
    citation_t cit{};
    EXPECT_EQ(DecodeBlockEndCit(table.data(), &cit), nullptr);
    EXPECT_STREQ(cit[kLevelZ].level_val, "5");
  }
  const Bytes table = cittest::Table({kRecBlockEnd, 0x85, 0xFF});
  citation_t cit{};
  EXPECT_EQ(DecodeBlockEndCit(table.data(), &cit), table.data() + 3);
}

TEST(CitlowRecords, FixedFields) {
  citation_t cit{};
  const Bytes section = cittest::Table(cittest::NewSection(300));
  std::uint16_t block = 0;
  EXPECT_EQ(DecodeNewSection(section.data(), &block), section.data() + 3);
  EXPECT_EQ(block, 300);

  const Bytes file =
      cittest::Table({kRecNewFile, 0x01, 0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0x03, 0x04, 0x83});
  std::uint16_t cit_length = 0;
  std::uint16_t text_length = 0;
  std::uint32_t offset = 0;
  EXPECT_EQ(DecodeNewFile(file.data(), &cit_length, &offset, &text_length, &cit), file.data() + 10);
  EXPECT_EQ(cit_length, 0x0102);
  EXPECT_EQ(text_length, 0x0304);
  EXPECT_EQ(std::memcmp(&offset, file.data() + 3, 4), 0);  // as stored
  EXPECT_STREQ(cit[kLevelZ].level_val, "3");

  const Bytes exception = cittest::Table({kRecExceptionStart, 0x00, 0x3C, 0x92});
  EXPECT_EQ(DecodeExceptionStart(exception.data(), &block, &cit), exception.data() + 4);
  EXPECT_EQ(block, 60);
  EXPECT_STREQ(cit[kLevelY].level_val, "2");
}

TEST(CitlowRecords, SkippedRecordsAnswerEndBeforeTheClosingByte) {
  const Bytes type13 = {kRecType13, 0x05, 0x06, 0x85, 0x86, kRecBlockEnd, 0x81, 0x00};
  EXPECT_EQ(DecodeUnknownType13(type13.data()), type13.data() + 5);
  const Bytes type13_last = cittest::Table({kRecType13, 0x05, 0x06, 0x85});
  EXPECT_EQ(DecodeUnknownType13(type13_last.data()), nullptr);

  const Bytes header = {kRecCombinedHeader, 1, 2, 3, kRecBlockEnd, 0x00};
  EXPECT_EQ(DecodeCombinedHeader(header.data()), header.data() + 4);
  const Bytes header_last = cittest::Table({kRecCombinedHeader, 1, 2, 3});
  EXPECT_EQ(DecodeCombinedHeader(header_last.data()), nullptr);
}

TEST(CitlowRecords, DescriptionsFillTheirLevel) {
  citation_t cit{};
  const Bytes work = Cat({cittest::Desc(kRecAuthWorkDesc, 1, "Ilias"), {kRecBlockEnd, 0x00}});
  EXPECT_EQ(DecodeAuthWorkDesc(work.data(), &cit), work.data() + 8);
  EXPECT_STREQ(cit[kLevelB].level_desc, "Ilias");

  const Bytes line = Cat({cittest::Desc(kRecLowLevDesc, 0, "line"), {kRecBlockEnd, 0x00}});
  EXPECT_EQ(DecodeLowLevDesc(line.data(), &cit), line.data() + 7);
  EXPECT_STREQ(cit[kLevelZ].level_desc, "line");
  const Bytes book = cittest::Table(cittest::Desc(kRecLowLevDesc, 1, "book"));
  EXPECT_EQ(DecodeLowLevDesc(book.data(), &cit), nullptr);  // the table ends after it
  EXPECT_STREQ(cit[kLevelY].level_desc, "book");

  const std::string longest(149, 'd');
  const Bytes full = cittest::Table(cittest::Desc(kRecAuthWorkDesc, 0, longest));
  DecodeAuthWorkDesc(full.data(), &cit);
  EXPECT_EQ(cit[kLevelA].level_desc, longest);
}

TEST(CitlowRecords, DescriptionOutsideTheCitationIsPassedOver) {
  citation_t cit = kFull;
  for (auto& level : cit) {
    std::strcpy(level.level_desc, "kept");
  }
  const citation_t before = cit;
  const Bytes work = Cat({cittest::Desc(kRecAuthWorkDesc, 8, "Ilias"), {kRecBlockEnd, 0x00}});
  EXPECT_EQ(DecodeAuthWorkDesc(work.data(), &cit), work.data() + 8);
  const Bytes low = Cat({cittest::Desc(kRecLowLevDesc, 8, "line"), {kRecBlockEnd, 0x00}});
  EXPECT_EQ(DecodeLowLevDesc(low.data(), &cit), low.data() + 7);
  const Bytes far = Cat({cittest::Desc(kRecLowLevDesc, 200, "x"), {kRecBlockEnd, 0x00}});
  EXPECT_EQ(DecodeLowLevDesc(far.data(), &cit), far.data() + 4);
  EXPECT_EQ(std::memcmp(&cit, &before, sizeof cit), 0);
}

TEST(CitlowRecords, FindNextTypeCodeWalksToTheWantedRecord) {
  const Bytes records = Cat({
      cittest::NewAuthWork(kRecNewAuthor, 100, 0, cittest::SetLevel(kLevelA, "0012")),
      cittest::NewAuthWork(kRecNewWork, 50, 0, cittest::SetLevel(kLevelB, "001")),
      cittest::Desc(kRecAuthWorkDesc, 1, "Ilias"),
      cittest::Desc(kRecLowLevDesc, 0, "line"),
      {kRecCombinedHeader, 1, 2, 3},
      {kRecType13, 0, 0, 0x81},
      {kRecNewFile, 0, 0, 0, 0, 0, 0, 0, 0, 0x81},
      cittest::NewSection(40),
      {kRecSectionStart, 0x91, 0x81},
      {kRecExceptionStart, 0, 41, 0x92},
      {kRecExceptionEnd, 0x93},
      {kRecSectionEnd, 0x94},
  });
  const Bytes table = cittest::Table(records);
  const std::uint8_t* section = FindNextTypeCodeinBuf(table.data(), kRecNewSection);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section[0], kRecNewSection);
  EXPECT_EQ(section[2], 40);
  EXPECT_EQ(FindNextTypeCodeinBuf(section, kRecNewSection), section);
  const std::uint8_t* end = FindNextTypeCodeinBuf(table.data(), kRecSectionEnd);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end, table.data() + records.size() - 2);
  EXPECT_EQ(FindNextTypeCodeinBuf(table.data(), kRecNewAuthor), table.data());
  EXPECT_EQ(FindNextTypeCodeinBuf(table.data(), kRecBlockEnd), nullptr);
}

TEST(CitlowRecords, FindNextTypeCodeStopsWhereAHandlerAnswersEnd) {
  const Bytes table = cittest::Table(Cat({
      {kRecBlockEnd, 0x85, 0xFE},
      cittest::NewSection(40),
  }));
  EXPECT_EQ(FindNextTypeCodeinBuf(table.data(), kRecNewSection), nullptr);
}

// --- Faults in the data -------------------------------------------------

struct FatalCase {
  const char* name;
  citation_t start;
  Bytes bytes;  // a run, or a record when record is set
  bool record;
  const char* message;
  int number;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

Bytes StringOf(std::size_t n) { return cittest::IdString(std::string(n, 'q')); }

const FatalCase kFatalCases[] = {
    {"LevelByteOutOfRange",
     citation_t{},
     {0xE0, 0x83, 0x00},
     false,
     "Fatal error number 203 in citlow at line 217",
     203},
    {"BadSpecialCode",
     citation_t{},
     {0xF5, 0x00},
     false,
     "Fatal error number 204 in citlow at line 228",
     204},
    {"LetterUpdateWithoutLetter",
     Cit({{7, "12"}}),
     {0x8E, 0xE2, 0x00},
     false,
     "Fatal error number 205 in citlow at line 324",
     205},
    {"ByteValueAndStringTooLong", citation_t{}, Cat({{0x8A, 0x8C}, StringOf(148), {0x00}}), false,
     "Fatal error number 207 in citlow at line 289", 207},
    {"FourteenBitAndStringTooLong", citation_t{}, Cat({{0x8D, 0x83, 0x85}, StringOf(147), {0x00}}),
     false, "Fatal error number 207 in citlow at line 314", 207},
    {"StringTooLong", citation_t{}, Cat({{0x8F}, StringOf(150), {0x00}}), false,
     "Fatal error number 207 in citlow at line 331", 207},
    {"DataByteMissing",
     citation_t{},
     {0x88, 0x00},
     false,
     "Fatal error number 212 in citlow at line 240",
     212},
    {"StringCutShort",
     citation_t{},
     {0x8F, 0xC1, 'B', 0xFF, 0x00},
     false,
     "Fatal error number 212 in citlow at line 240",
     212},
    {"LevelByteMissing",
     citation_t{},
     {0xE0, 0x00},
     false,
     "Fatal error number 212 in citlow at line 240",
     212},
    {"AuthWorkDescTooLong", citation_t{},
     cittest::Table(cittest::Desc(kRecAuthWorkDesc, 1, std::string(150, 'd'))), true,
     "Fatal error number 208 in citlow at line 619", 208},
    {"LowLevDescTooLong", citation_t{},
     cittest::Table(cittest::Desc(kRecLowLevDesc, 1, std::string(150, 'd'))), true,
     "Fatal error number 209 in citlow at line 658", 209},
    {"InvalidRecordType", citation_t{}, cittest::Table({5, 1, 2, 3}), true,
     "Fatal error number 210 in citlow at line 914", 210},
};

class CitlowFatalDeathTest : public testing::TestWithParam<FatalCase> {};

TEST_P(CitlowFatalDeathTest, ExitsWithItsNumberAndLine) {
  const FatalCase& c = GetParam();
  citation_t cit = c.start;
  EXPECT_EXIT(
      {
        if (c.record) {
          FindNextTypeCodeinBuf(c.bytes.data(), kRecNewSection);
        } else {
          DecodeBinCitBuf(c.bytes.data(), &cit);
        }
      },
      testing::ExitedWithCode(c.number), std::string("^") + c.message + "\n$");
}

INSTANTIATE_TEST_SUITE_P(Citlow, CitlowFatalDeathTest, testing::ValuesIn(kFatalCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(Citlow, LongestStringsFit) {
  citation_t cit{};
  const Bytes byte_and_string = Cat({{0x8A, 0x8C}, StringOf(147), {0x00}});
  DecodeBinCitBuf(byte_and_string.data(), &cit);
  EXPECT_EQ(std::strlen(cit[kLevelZ].level_val), 149u);
  const Bytes number_and_string = Cat({{0x8D, 0x83, 0x85}, StringOf(146), {0x00}});
  DecodeBinCitBuf(number_and_string.data(), &cit);
  EXPECT_EQ(std::strlen(cit[kLevelZ].level_val), 149u);
  const Bytes string = Cat({{0x8F}, StringOf(149), {0x00}});
  DecodeBinCitBuf(string.data(), &cit);
  EXPECT_EQ(std::strlen(cit[kLevelZ].level_val), 149u);
}

// Every number an ID run can carry is written as its decimal digits, alone,
// with a letter and with a string; and every increment up to the largest
// 16-bit value, where the count wraps to 0.
TEST(Citlow, NumbersAreWrittenInDecimalOverTheirWholeRange) {
  citation_t cit{};
  for (unsigned n = 0; n < 0x4000; ++n) {
    const auto hi = static_cast<std::uint8_t>(0x80 | (n >> 7));
    const auto lo = static_cast<std::uint8_t>(0x80 | (n & 0x7F));
    const std::string digits = std::to_string(n);
    const Bytes forms[] = {{0x8B, hi, lo, 0x00},
                           {0x8C, hi, lo, Hi7('q'), 0x00},
                           Cat({{0x8D, hi, lo}, cittest::IdString("ab"), {0x00}})};
    const std::string expected[] = {digits, digits + "q", digits + "ab"};
    for (std::size_t f = 0; f < 3; ++f) {
      DecodeBinCitBuf(forms[f].data(), &cit);
      ASSERT_EQ(std::string(cit[kLevelZ].level_val), expected[f]) << "n=" << n << " form " << f;
    }
    if (n < 0x80) {
      const Bytes byte_forms[] = {{0x88, lo, 0x00}, {0x89, lo, Hi7('q'), 0x00}};
      DecodeBinCitBuf(byte_forms[0].data(), &cit);
      ASSERT_EQ(std::string(cit[kLevelZ].level_val), digits);
      DecodeBinCitBuf(byte_forms[1].data(), &cit);
      ASSERT_EQ(std::string(cit[kLevelZ].level_val), digits + "q");
    }
  }
  char val[kCitLevLen] = "1";
  for (unsigned n = 2; n <= 0x10000; ++n) {
    IncrementByOne(val);
    ASSERT_EQ(std::string(val), std::to_string(n & 0xFFFF));
  }
}

// Values of digits alone, counted up in place when they are short, against
// the count by value: the number in 16 bits plus one, a value that counts
// 0 left as it is; with leading zeros, nines that carry, and lengths of one
// to seven digits.
TEST(Citlow, CountingUpInPlaceAgreesWithTheCountByValue) {
  std::mt19937 rng(6110);
  for (int round = 0; round < 20000; ++round) {
    const int digits = std::uniform_int_distribution<int>(1, 7)(rng);
    std::string value;
    for (int i = 0; i < digits; ++i) {
      const int d = std::uniform_int_distribution<int>(0, 12)(rng);
      value += static_cast<char>('0' + (d > 9 ? 9 : d));  // nines are frequent
    }
    unsigned number = 0;
    for (const char c : value) number = (number * 10 + static_cast<unsigned>(c - '0')) & 0xFFFFu;
    const std::string expected = number == 0 ? value : std::to_string((number + 1) & 0xFFFFu);
    char val[kCitLevLen] = {};
    std::memcpy(val, value.c_str(), value.size() + 1);
    IncrementByOne(val);
    ASSERT_EQ(std::string(val), expected) << value;
  }
}

}  // namespace
