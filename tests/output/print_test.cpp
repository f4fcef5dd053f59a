// Printing on the Epson FX: the exact bytes that reach the printer port for
// letters and their marks, the passage with its range and page breaks, the
// canon entry with its font switches, and the readiness test.
#include "output/print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "canon/canon_fixture.h"
#include "output/epson_fx.h"
#include "output/fx_bytes.h"
#include "output/output_fixture.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "search/work.h"
#include "support/scoped_swap.h"
#include "ui/greek.h"

namespace {

using outputtest::GreekFor;
using outputtest::kFlush;
using outputtest::kFormFeed;
using outputtest::kInit;
using outputtest::kLatin;
using outputtest::kLineFeed;
using outputtest::Lines;
using outputtest::ReadFile;
using outputtest::WriteFile;

const std::string kRule = "__________";

// A font file of our own for the tests: record r defines code '!' + r with
// the attribute 0x8A and the columns r, r + 1, ..., r + 10.
std::string TestFont() {
  std::string font;
  for (int r = 0; r < kFxRecords; ++r) {
    font += static_cast<char>('!' + r);
    font += '\x8a';
    for (int c = 0; c < 11; ++c) {
      font += static_cast<char>(r + c + 1);
    }
  }
  return font;
}

std::vector<BETALETTER> Letters(const char* beta) {
  std::vector<BETALETTER> letters(kPrintLineLetters);
  std::int16_t count = 0;
  latin_mode = 0;
  GetBetaLine(beta, letters, kPrintLineLetters, &count);
  letters.resize(static_cast<std::size_t>(count));
  return letters;
}

std::string Xlate(const char* beta) {
  const std::vector<BETALETTER> letters = Letters(beta);
  std::vector<char> out(kPrintLineBuffer);
  const int len = FX_XlateBetaLine(letters.data(), out.data(), static_cast<int>(letters.size()));
  EXPECT_EQ(out[static_cast<std::size_t>(len)], '\0');
  return std::string(out.data(), static_cast<std::size_t>(len));
}

const std::string kIota("\x1bS\x01\x0f|\x12\x1bT", 8);

TEST(FxTranslateTest, LettersAndTheirMarks) {
  const struct {
    const char* beta;
    std::string bytes;
  } cases[] = {
      {"A)/", "a\x08]"},               // breathing and accent: the combined code
      {"A|", "a" + kIota},             // iota subscript: small and low, after the letter
      {"A(/|", "a\x08[" + kIota},      //
      {"*)A", "A\x08)"},               // a capital's marks stand before it in Beta Code
      {"E)PEI\\", "e\x08)pei\x08\\"},  //
      {"LO/GOS,", "lo\x08/goj,"},      // final sigma, punctuation
      {"A5B", "a b"},                  // a digit prints as a blank
      {"[1]", "   "},                  // markup characters too
      {"I+/", "i\x08+\x08/"},          //
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Xlate(c.beta), c.bytes + "\n\r") << c.beta;
  }
}

TEST(FxTranslateTest, ALongTranslationKeepsWithinItsBuffer) {
  // Every letter with a mark and an iota subscript takes 11 bytes: 27 of
  // them and the line end fill the 300 bytes.
  std::string beta;
  std::string expected;
  for (int i = 0; i < kPrintLineLetters; ++i) {
    beta += "W(=|";
    if (i < 27) {
      expected += "w\x08<" + kIota;
    }
  }
  EXPECT_EQ(Xlate(beta.c_str()), expected + "\n\r");
}

// A printer on port 0 writing into the current directory, with the test
// font there.
class PrinterTest : public outputtest::InTempDir {
 protected:
  PrinterTest() {
    WriteFile("epson_fx.fxf", TestFont());
    plat::machine::loadFromText("printer 0 = lpt1.out\n", dir().string());
    SelectPrinter(epson_fx);
    page_line = 0;
  }
  ~PrinterTest() override {
    plat::printer::release();
    plat::machine::reset();
  }

  // The bytes printed so far, and a fresh start.
  std::string Printed() {
    plat::printer::release();
    std::string bytes = ReadFile(dir() / "lpt1.out");
    std::filesystem::remove(dir() / "lpt1.out");
    return bytes;
  }

  const std::string kGreek = GreekFor(TestFont());
};

TEST_F(PrinterTest, PreparingThePrinter) {
  InitializePrinter(greek);
  EXPECT_EQ(Printed(), kInit + kGreek + kFlush);
  InitializePrinter(latin);
  EXPECT_EQ(Printed(), kInit + kLatin + kFlush);
  EXPECT_EQ(kGreek.size(), 83U * 17 + 4);
}

TEST_F(PrinterTest, AMissingFontDownloadsBlankCharacters) {
  std::filesystem::remove("epson_fx.fxf");
  SelectPrinter(epson_fx);
  prin_funcs.SelectFont(greek);
  EXPECT_EQ(Printed(), GreekFor(""));
  // A short file: the records it lacks are zero.
  WriteFile("epson_fx.fxf", TestFont().substr(0, 100));
  SelectPrinter(epson_fx);
  prin_funcs.SelectFont(greek);
  EXPECT_EQ(Printed(), GreekFor(TestFont().substr(0, 100)));
}

TEST_F(PrinterTest, StringsSwitchFontsOnAmpersandAndDollar) {
  prin_funcs.PrintStr("ab$QEOS&cd", 10);
  EXPECT_EQ(Printed(), "ab" + kGreek + "QEOS" + kLatin + "cd");
}

TEST_F(PrinterTest, TheOtherOperations) {
  prin_funcs.HomePrinter();
  prin_funcs.LineFeed();
  prin_funcs.FormFeed();
  prin_funcs.FlushPrinter();
  EXPECT_EQ(Printed(), "\r\n" + kLineFeed + kFormFeed + kFlush);
  EXPECT_EQ(prin_funcs.SelectFont(nlq_greek), -1);
  SelectPrinter(7);  // no such printer: the Epson driver stays
  EXPECT_EQ(prin_funcs.FormFeed, FX_FormFeed);
  EXPECT_EQ(Printed(), "");
}

TEST_F(PrinterTest, ReadinessFollowsThePort) {
  EXPECT_EQ(PingPrinter(0), 1);
  EXPECT_EQ(PingPrinter(-1), 0);
  EXPECT_EQ(PingPrinter(1), 0);  // no printer on the second port
  plat::machine::loadFromText("printer 0 = missing/lpt1.out\n", dir().string());
  EXPECT_EQ(PingPrinter(0), 0);
}

std::string Cit(int line) { return "0007.001.0.0.0.0.0." + std::to_string(line) + "."; }

// The passage's opening: the citation in the printer's characters, two
// line feeds, the Greek set.
std::string Head(const std::string& greek, int line) {
  return kLatin + Cit(line) + kLineFeed + kLineFeed + greek;
}

std::string Tail() { return kLineFeed + kRule + kLineFeed + kLineFeed + kLineFeed; }

class PassageTest : public PrinterTest {
 protected:
  void Open(const Lines& lines) {
    corpus_.emplace(outputtest::OneWork(lines));
    plat::machine::loadFromText("printer 0 = lpt1.out\ndrive D = " + corpus_->dir().string() + "\n",
                                dir().string());
    ASSERT_EQ(corpus_->Open(7, 1), 1U);
  }
  static void GoTo(int index) {
    WorkGotoBeg();
    ASSERT_EQ(WorkMoveLineIndex(index), 1U);
  }
  static void Print(int context) {
    PrintContext(Work.linestart.data(), static_cast<std::int16_t>(Work.line_max),
                 static_cast<std::int16_t>(Work.line_index), static_cast<std::int16_t>(context));
  }

  std::optional<worktest::WorkCorpus> corpus_;
};

const Lines kSix = {{"1", "A)/NDRA"}, {"2", "MOI"},     {"3", "E)/NNEPE"},
                    {"4", "MOU=SA"},  {"5", "PO/NTW|"}, {"6", "QEO/S"}};

TEST_F(PassageTest, TheRangeAroundTheCurrentLine) {
  Open(kSix);
  GoTo(1);
  Print(3);
  EXPECT_EQ(Printed(), Head(kGreek, 2) + "a\x08]ndra\n\r" + "moi\n\r" + "e\x08]nnepe\n\r" +
                           "mou\x08=sa\n\r" + "po\x08/ntw" + kIota + "\n\r" + Tail());
  EXPECT_EQ(page_line, 2 + 5 + 4);
}

TEST_F(PassageTest, APassageThatWouldNotFitStartsANewPage) {
  Open(kSix);
  GoTo(1);
  page_line = 55;
  Print(3);
  EXPECT_EQ(Printed(), Head(kGreek, 2) + kFormFeed + "a\x08]ndra\n\r" + "moi\n\r" +
                           "e\x08]nnepe\n\r" + "mou\x08=sa\n\r" + "po\x08/ntw" + kIota + "\n\r" +
                           Tail());
  EXPECT_EQ(page_line, 5 + 4);
}

TEST_F(PassageTest, ALargeContextBreaksPagesOnlyWhenTheyAreFull) {
  Lines lines;
  for (int i = 1; i <= 70; ++i) {
    lines.emplace_back(std::to_string(i), "KAI\\");
  }
  Open(lines);
  GoTo(35);
  Print(30);
  // Lines 5 to 65: a new page first, 60 lines, a new page, the last line.
  std::string body;
  for (int i = 0; i < 61; ++i) {
    body += (i == 60 ? kFormFeed : "") + "kai\x08\\\n\r";
  }
  EXPECT_EQ(Printed(), Head(kGreek, 36) + kFormFeed + body + Tail());
  EXPECT_EQ(page_line, 1 + 4);
}

TEST_F(PassageTest, LongLinesGoOnExceptTheLast) {
  std::string hundred;  // 100 letters, blanks counted
  std::string first_80;
  for (int i = 0; i < 25; ++i) {
    hundred += i < 24 ? "BBB " : "BBBB";
    first_80 += i < 20 ? "bbb " : "";
  }
  Open({{"1", hundred}, {"2", "MOI"}, {"3", hundred}});
  GoTo(1);
  Print(1);
  const std::string rest = "bbb bbb bbb bbb bbbb";
  EXPECT_EQ(Printed(), Head(kGreek, 2) + first_80 + "\n\r" + rest + "\n\r" + "moi\n\r" + first_80 +
                           "\n\r" + Tail());
  EXPECT_EQ(page_line, 2 + 4 + 4);
}

TEST_F(PassageTest, TheEndOfABlockIsAnEmptyLine) {
  // A work over two blocks: its first block's end-of-block line has only
  // padding after it.
  Lines lines;
  for (int i = 1; i <= 700; ++i) {
    lines.emplace_back(std::to_string(i), "KAI\\");
  }
  Open(lines);
  ASSERT_GE(Work.num_blocks_loaded, 2);
  const int end_line = Work.line_cnt[0] - 1;
  GoTo(end_line);
  Print(1);
  EXPECT_EQ(Printed(),
            Head(kGreek, end_line) + "kai\x08\\\n\r" + "\n\r" + "kai\x08\\\n\r" + Tail());
}

TEST(PrintCanonTest, TheCanonEntryWithItsFontSwitches) {
  tlgbuild::Corpus source;
  source.authors.push_back(
      canontest::Author(7, {"PLATO $*PLA/TWN& Atheniensis"}, {{1, {"Apologia"}}}));
  canontest::CanonCorpus canon(source);
  canon.Open();
  const std::filesystem::path port = canon.dir() / "lpt1.out";
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(canon.dir());
  WriteFile("epson_fx.fxf", TestFont());
  plat::machine::loadFromText("printer 0 = lpt1.out\ndrive D = " + canon.dir().string() + "\n",
                              canon.dir().string());
  SelectPrinter(epson_fx);
  const testsupport::ScopedSwap<int> author(Work.author_num, 7);
  const testsupport::ScopedSwap<int> work(Work.work_num, 1);
  EXPECT_EQ(PrintCanon(), 1);
  plat::printer::release();
  EXPECT_EQ(ReadFile(port), kLatin + "\n\n******************************\n\n" +
                                "  TLG Canon Bibliography\n" + "PLATO " + GreekFor(TestFont()) +
                                "*PLA/TWN" + kLatin + " Atheniensis\n" + "Apologia\n" + kLineFeed +
                                "--------------" + kLineFeed + kFlush);
  EXPECT_EQ(canbib_biblio[0], nullptr);  // released
  std::filesystem::current_path(old_cwd);
}

}  // namespace
