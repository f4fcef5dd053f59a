// The output, information and help commands on the sample corpus: saving
// through the Save Filename entry and F9, every match saved or printed
// with Escape between them, F8 on the printer port, the Info notices, the
// Help screens, the printer at start-up, and the save file after a break.
#include "commands/output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/services.h"
#include "canon/canon.h"
#include "citation/citation.h"
#include "commands/info.h"
#include "commands/selection.h"
#include "commands/walk.h"
#include "commands/workstation_fixture.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "output/epson_fx.h"
#include "output/file_size_limit.h"
#include "output/fx_bytes.h"
#include "output/print.h"
#include "output/savetext.h"
#include "platform/dosfile.h"
#include "platform/printer.h"
#include "search/work.h"
#include "shell/pelmar.h"
#include "tlgbuild/fixture.h"
#include "ui/help.h"

namespace {

namespace fs = std::filesystem;
using workstation::Workstation;
using Strings = std::vector<std::string>;

const fs::path kBuiltFont = fs::path(PELMAR_BINARY_DIR) / "epson_fx.fxf";
const std::string kSeparator = "--------------------------";
using outputtest::kFlush;
using outputtest::kInit;
using outputtest::kLatin;
using outputtest::kLineFeed;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Strings ReadLines(const fs::path& path) {
  std::ifstream in(path);
  Strings lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line (the citation) of each record of a save file.
Strings RecordCitations(const fs::path& path) {
  Strings cits;
  bool at_start = true;
  for (const std::string& line : ReadLines(path)) {
    if (at_start) cits.push_back(line);
    at_start = line == kSeparator;
  }
  return cits;
}

// What selecting the Greek set sends for the built font.
std::string GreekDownload() { return outputtest::GreekFor(ReadBytes(kBuiltFont)); }

// A Beta Code line as the driver prints it.
std::string Printed(const std::string& beta) {
  std::vector<BETALETTER> letters(kPrintLineLetters);
  std::int16_t count = 0;
  GetBetaLine(beta.c_str(), letters, kPrintLineLetters, &count);
  std::vector<char> out(kPrintLineBuffer);
  const int len = FX_XlateBetaLine(letters.data(), out.data(), count);
  return std::string(out.data(), static_cast<std::size_t>(len));
}

std::string TextOfLine(int line) {
  const std::uint8_t* text = WorkTextLine(line);
  std::string s;
  while (text != nullptr && *text != 0 && *text < 0x80) s += static_cast<char>(*text++);
  return s;
}

class OutputCommands : public Workstation {
 protected:
  void SetUp() override {
    Workstation::SetUp();
    CloseSaveFile();
    for (const char* name : {"plmrsave.btx", "other.btx", "lpt1.prn"}) fs::remove(name);
    // As start-up sets it.
    std::array<char, kSaveFilenameSize> name{};
    std::strcpy(name.data(), kDefaultSaveFile);
    SetSaveFile(name.data());
    save_mode = 3;
    page_line = 0;
    // As at the start of a run, no work has been opened yet (opening one
    // sets both again).
    Work.is_open = 0;
    Work.num_blocks_loaded = 0;
  }
  void TearDown() override {
    CloseSaveFile();
    plat::printer::release();
    if (pelmar_cfg != nullptr) pelmar_cfg->printer_port_id = -1;
    Workstation::TearDown();
  }

  // F1 on the pattern, its first word, author and work, then F4.
  void openFirstMatch(const char* pattern) {
    type(pattern);
    key("F1");
    key("Enter");
    key("Enter");
    key("Enter");
    key("F4");
    ASSERT_EQ(work_is_open, 1);
  }
  // Chooses item n of a button's menu, which opens where it was left.
  void menu(const char* alt_key, int n) {
    key(alt_key);
    for (int i = 0; i < 6; ++i) key("Up");
    choose(n);
  }
  void output(int n) { menu("Alt-O", n); }
  // Item n of a menu whose procedure raises one waiting notice: its picture.
  fs::path menuWithNotice(const char* alt_key, int n) {
    key(alt_key);
    for (int i = 0; i < 6; ++i) key("Up");
    for (int i = 0; i < n; ++i) key("Down");
    return keyWithNotice("Enter");
  }
  // The works of "zeus" (Homer's and Hesiod's), the first opened.
  void openZeusWorks() {
    key("Alt-P");
    EntrySetValue(word_entry, "zeus");
    keyAnswering("F2", 1);  // the total
    key("Enter");
    key("F4");
    ASSERT_EQ(work_is_open, 1);
  }
  // A printer on port 0 whose bytes go to lpt1.prn, with the built font.
  void attachPrinter() {
    ASSERT_TRUE(fs::exists(kBuiltFont)) << "build the epson_fx_font target";
    fs::copy_file(kBuiltFont, "epson_fx.fxf", fs::copy_options::overwrite_existing);
    plat::machine::loadFromText(
        "drive C = " + program_->dir().string() +
            "\ndrive D = " + workstation::kSampleCorpus.string() +
            "\ncurrent_drive = C\nprinter 0 = " + (program_->dir() / "lpt1.prn").string() + "\n",
        "/");
    pelmar_cfg->printer_port_id = 0;
    SelectPrinter(epson_fx);
  }
  static std::string printed() {
    plat::printer::release();
    return ReadBytes("lpt1.prn");
  }

  // Whether the picture shows the notice of box_lines lines holding
  // `lines` that stays up while a key is awaited, as makeNotice and
  // addToNotice draw it.
  static testing::AssertionResult NoticeHolds(const fs::path& picture, const Strings& lines,
                                              int box_lines) {
    return PictureShowsDrawing(picture, "the notice \"" + lines.at(0) + "\"", [&] {
      makeNotice(lines.at(0).c_str(), box_lines, 0);
      for (std::size_t i = 1; i < lines.size(); ++i) addToNotice(lines[i].c_str());
    });
  }
};

TEST_F(OutputCommands, OutputItem3ShowsTheFileNameAndEnterSavesTheCurrentCitation) {
  openFirstMatch("mhnin");
  output(3);
  EXPECT_EQ(save_mode, 3);
  EXPECT_EQ(focus(), sfile_entry);
  EXPECT_EQ(value(sfile_entry), "plmrsave.btx");
  key("Enter");
  EXPECT_EQ(save_mode, 3);
  const Strings lines = ReadLines("plmrsave.btx");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), kSeparator);
  EXPECT_NE(std::find(lines.begin(), lines.end(), TextOfLine(Work.line_index)), lines.end());

  // Another name from the entry is a new file; the mode stays 3.
  output(3);
  EntrySetValue(sfile_entry, "other.btx");
  key("Enter");
  EXPECT_EQ(ReadLines("other.btx"), lines);
  EXPECT_EQ(ReadLines("plmrsave.btx"), lines);
}

TEST_F(OutputCommands, AltSThenEnterSavesInTheModeInForce) {
  openFirstMatch("mhnin");
  key("Alt-S");
  EXPECT_EQ(focus(), sfile_entry);
  key("Enter");
  key("Alt-S");
  key("Enter");
  EXPECT_EQ(RecordCitations("plmrsave.btx").size(), 2u);
  EXPECT_EQ(save_mode, 3);
}

TEST_F(OutputCommands, TheSaveTriggerBeforeAnyTextRefusesAndKeepsTheMode) {
  save_mode = 5;
  key("Alt-S");
  EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"), "No Text Retrieved Yet", 2));
  EXPECT_EQ(save_mode, 5);
  EXPECT_FALSE(fs::exists("plmrsave.btx"));
  // F9 then writes nothing either.
  key("F9");
  EXPECT_FALSE(fs::exists("plmrsave.btx"));
}

TEST_F(OutputCommands, F9TwiceGivesTwoRecordsInOrder) {
  openFirstMatch("mhnin");
  key("F9");
  const std::string first = TextOfLine(Work.line_index);
  key("Alt-R");
  key("Down");
  key("F9");
  const std::string second = TextOfLine(Work.line_index);
  ASSERT_NE(first, second);
  const Strings lines = ReadLines("plmrsave.btx");
  const auto at_first = std::find(lines.begin(), lines.end(), first);
  const auto separator = std::find(lines.begin(), lines.end(), kSeparator);
  ASSERT_NE(at_first, lines.end());
  EXPECT_LT(at_first, separator);
  // The second record holds its current line after the first separator.
  EXPECT_NE(std::find(separator + 1, lines.end(), second), lines.end());
  EXPECT_EQ(RecordCitations("plmrsave.btx").size(), 2u);
}

TEST_F(OutputCommands, SaveCanonInfoWithAnEmptyNameAppendsTheOpenWorksEntry) {
  openFirstMatch("mhnin");
  key("F9");
  // An author search replaces the author/work list; the Ilias stays open.
  key("Alt-A");
  EntrySetValue(author_entry, "hes");
  key("F3");
  key("Esc");  // the author list
  output(5);
  EXPECT_EQ(save_mode, 5);
  EntrySetValue(sfile_entry, "");
  key("Enter");
  EXPECT_EQ(save_mode, 3);
  key("F9");
  const Strings lines = ReadLines("plmrsave.btx");
  const Strings canon = {"  TLG Canon:  Bibliography Format",
                         "",
                         "******************************",
                         "",
                         "Homerus Epicus",
                         "  Ilias, Odyssea",
                         "Ilias"};
  const auto at = std::search(lines.begin(), lines.end(), canon.begin(), canon.end());
  ASSERT_NE(at, lines.end());
  // The entry's last line ends with a line end: the next record's citation
  // starts a line of its own.
  ASSERT_LT(at + static_cast<std::ptrdiff_t>(canon.size()) + 1, lines.end());
  EXPECT_EQ(at[static_cast<std::ptrdiff_t>(canon.size())],
            "  ed. D. B. Monro et T. W. Allen, Oxford 1920 (ed. 3)");
  EXPECT_EQ(at[static_cast<std::ptrdiff_t>(canon.size()) + 1], "0012.001.0.0.0.0.1.1.");
  // Between the two records, and both records kept.
  EXPECT_GT(at, std::find(lines.begin(), lines.end(), kSeparator));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kSeparator), 2);
}

TEST_F(OutputCommands, ASaveThatFailsStopsWithANoticeAndLeavesWholeRecords) {
  // Save All onto a disk that fills up in the middle of the walk.
  openZeusWorks();
  WorkChangeContext(10);
  output(4);
  fs::path picture;
  {
    const outputtest::FileSizeLimit full(12000);
    picture = keyWithNotice("Enter");
  }
  EXPECT_TRUE(NoticeShows(picture, "  Could not write plmrsave.btx: File too large  ", 2));
  const Strings lines = ReadLines("plmrsave.btx");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), kSeparator);
  EXPECT_LT(fs::file_size("plmrsave.btx"), 12000u);

  // F9 and the canon save to a file that cannot be opened say so.
  output(3);
  EntrySetValue(sfile_entry, "nodir\\x.btx");
  EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"),
                          "  Could not write nodir\\x.btx: No such file or directory  ", 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F9"),
                          "  Could not write nodir\\x.btx: No such file or directory  ", 2));
  output(5);
  EntrySetValue(sfile_entry, "nodir\\c.btx");
  EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"),
                          "  Could not write nodir\\c.btx: No such file or directory  ", 2));
}

TEST_F(OutputCommands, APrinterCommandThatFailsIsReported) {
  attachPrinter();
  plat::machine::loadFromText("drive C = " + program_->dir().string() +
                                  "\ndrive D = " + workstation::kSampleCorpus.string() +
                                  "\ncurrent_drive = C\nprinter 0 = |false\n",
                              "/");
  openFirstMatch("mhnin");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F8"),
                          "  Unable to print: the printer command ended with status 1  ", 2));
}

TEST_F(OutputCommands, ACanonEntryAsTheFirstSaveToANewNameIsKeptByTheNextSave) {
  openFirstMatch("mhnin");
  output(5);
  EntrySetValue(sfile_entry, "canon.btx");
  key("Enter");
  key("F9");
  const Strings lines = ReadLines("canon.btx");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  TLG Canon:  Bibliography Format"),
            lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kSeparator), 1);
}

// The full citation of the open work's current line, as a record gives it.
std::string CurrentCitation() {
  std::array<char, kCitStrSize> c{};
  CitStrfromStruc(WorkCitStruct(), c.data(), c.size());
  return c.data();
}

// From the match the selection stands on: every match to the end, as F6
// steps through them.
Strings MatchesFromHere() {
  Strings cits = {CurrentCitation()};
  while (GoToNextMatchCitation() == 1) cits.push_back(CurrentCitation());
  return cits;
}

TEST_F(OutputCommands, SaveAllMatchesSavesEveryMatchFromTheFirstWorkThatHoldsOne) {
  // Every work of the corpus; the first ones hold no match.
  type("zeus");
  menu("Alt-F", 2);
  ASSERT_GT(CurrentAWIndex(), 0);
  const Strings matches = MatchesFromHere();
  ASSERT_GT(matches.size(), 3u);
  // Back at the first match, and on to the second: the walk rewinds from
  // wherever the selection stands.
  menu("Alt-F", 2);
  key("F6");
  output(4);
  key("Enter");
  EXPECT_EQ(RecordCitations("plmrsave.btx"), matches);
  EXPECT_EQ(save_mode, 3);
  EXPECT_EQ(text_search, 1);
  // The walk went on to the list's end and came back to its last match,
  // which the entries and the window show.
  EXPECT_EQ(value(author_entry), "Hesiodus");
  EXPECT_EQ(value(work_entry), "Opera et Dies");
  EXPECT_EQ(CurrentCitation(), matches.back());
  EXPECT_EQ(work_is_open, 1);
}

TEST_F(OutputCommands, AfterSaveAllAndPrintAllTheWindowShowsTheLastMatchHighlighted) {
  // Every work of the corpus: the last match of "zeus" is Works and Days
  // 104, and Herodotus, the New Testament and Plato follow it without one.
  // The screen at that match:
  type("zeus");
  menu("Alt-F", 2);
  while (CurrentCitation() != "0020.002.0.0.0.0.0.104.") {
    ASSERT_EQ(GoToNextMatchCitation(), 1u);
  }
  ShowMatch(1);
  const auto at_last_match = plat::gfx::snapshot();
  ASSERT_EQ(cit(), "104");
  // Save All Matches walks to the list's end and comes back to the last
  // match put out: the entries name it, the window shows it, its match
  // inverted.
  menu("Alt-F", 2);
  output(4);
  key("Enter");
  EXPECT_EQ(cit(), "104");
  EXPECT_EQ(value(author_entry), "Hesiodus");
  EXPECT_EQ(value(work_entry), "Opera et Dies");
  EXPECT_EQ(plat::gfx::snapshot(), at_last_match);
  EXPECT_TRUE(golden::ScreenMatches(mainscreen::kGolden, "zeus_after_save_all"));
  // Print All Matches the same.
  attachPrinter();
  menu("Alt-F", 2);
  output(1);
  EXPECT_EQ(cit(), "104");
  EXPECT_EQ(value(work_entry), "Opera et Dies");
  EXPECT_EQ(plat::gfx::snapshot(), at_last_match);
  // F6 there: "No More Matches" over the same match.
  const auto pictures = keyAnswering("F6", 1);
  EXPECT_TRUE(NoticeShows(pictures[0], "       No More Matches       ", 2));
  EXPECT_EQ(cit(), "104");
  EXPECT_EQ(value(work_entry), "Opera et Dies");
  EXPECT_EQ(plat::gfx::snapshot(), at_last_match);
}

TEST_F(OutputCommands, EscapeStopsTheWalkBeforeTheNextMatchIsPutOut) {
  openZeusWorks();
  // An Escape waiting before the walk's first test: nothing is saved.
  output(4);
  ASSERT_TRUE(plat::headless::addScript("Enter\nEsc\n"));
  keyLoopStep();
  EXPECT_EQ(plat::headless::pendingItems(), 0u);
  EXPECT_FALSE(fs::exists("plmrsave.btx"));

  // An Escape typed while a match is put out stops the walk after it.
  static int put = 0;
  put = 0;
  const int count = WalkMatches(
      RewindToFirstMatch(),
      [] {
        SaveCurrentCit();
        ++put;
        plat::headless::pushKey(plat::key::kEscape);
        return true;
      },
      "     Saving ALL Citations     ");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(put, 1);
  EXPECT_EQ(RecordCitations("plmrsave.btx").size(), 1u);
}

TEST_F(OutputCommands, PrintAllMatchesStoppedByEscapePrintsNothing) {
  attachPrinter();
  openZeusWorks();
  const std::size_t at_start = printed().size();
  key("Alt-O");
  key("Down");
  // The Escape is typed after Enter, before the walk's first test.
  ASSERT_TRUE(plat::headless::addScript("Enter\nEsc\n"));
  keyLoopStep();
  EXPECT_EQ(plat::headless::pendingItems(), 0u);
  EXPECT_EQ(printed().size(), at_start);
}

TEST_F(OutputCommands, PrintAllMatchesPrintsAPassageForEveryMatch) {
  attachPrinter();
  openZeusWorks();
  const std::size_t matches = MatchesFromHere().size();
  openZeusWorks();
  output(1);
  const std::string bytes = printed();
  std::size_t rules = 0;
  for (auto at = bytes.find("__________"); at != std::string::npos;
       at = bytes.find("__________", at + 1))
    ++rules;
  EXPECT_EQ(rules, matches);
}

TEST_F(OutputCommands, SaveAllAndPrintAllTakeTheCapitalsIncludeDiacriticalsFinds) {
  // The Iliad names Achilles twice in the genitive, both times *)AXILH=OS.
  attachPrinter();
  menu("Alt-F", 4);  // Include Diacriticals
  ASSERT_EQ(searchtype, 1);
  key("Alt-P");
  EntrySetValue(word_entry, "a)xilh=os");
  keyAnswering("F2", 1);  // the total
  key("Enter");
  key("F4");
  ASSERT_EQ(work_is_open, 1);
  const Strings matches = MatchesFromHere();
  EXPECT_EQ(matches, (Strings{"0012.001.0.0.0.0.1.1.", "0012.001.0.0.0.0.1.322."}));
  output(4);
  key("Enter");
  EXPECT_EQ(RecordCitations("plmrsave.btx"), matches);
  output(1);
  const std::string bytes = printed();
  std::size_t rules = 0;
  for (auto at = bytes.find("__________"); at != std::string::npos;
       at = bytes.find("__________", at + 1))
    ++rules;
  EXPECT_EQ(rules, 2u);
}

TEST_F(OutputCommands, F8PrintsTheCurrentLineWithItsContextOnThePort) {
  attachPrinter();
  openFirstMatch("mhnin");
  key("Alt-R");
  key("Down");
  key("Down");
  const int line = Work.line_index;
  ASSERT_EQ(Work.context, 1);
  key("F8");
  const std::string bytes = printed();
  std::string passage = kLatin + CurrentCitation() + kLineFeed + kLineFeed + GreekDownload();
  for (int l = line - 1; l <= line + 1; ++l) passage += Printed(TextOfLine(l));
  passage += kLineFeed + "__________" + kLineFeed + kLineFeed + kLineFeed;
  EXPECT_EQ(bytes, kInit + GreekDownload() + kFlush + passage);
}

TEST_F(OutputCommands, AtAWorksFirstLineTheContextTakesNoLineOfTheWorkBefore) {
  // The Odyssey begins in the block where the Iliad ends.
  attachPrinter();
  key("Alt-P");
  EntrySetValue(word_entry, "a)/ndra");
  keyAnswering("F2", 1);
  const Strings authors = items(author_entry);
  choose(static_cast<int>(std::find(authors.begin(), authors.end(), "Homerus") - authors.begin()));
  choose(1);
  key("F4");
  ASSERT_EQ(value(work_entry), "Odyssea");
  ASSERT_EQ(Work.context, 1);
  const std::string first = "A)/NDRA MOI E)/NNEPE, *MOU=SA, POLU/TROPON, O(\\S MA/LA POLLA\\";
  const std::string second = "PLA/GXQH, E)PEI\\ *TROI/HS I(ERO\\N PTOLI/EQRON E)/PERSEN:";
  ASSERT_EQ(TextOfLine(Work.line_index), first);
  key("F9");
  EXPECT_EQ(ReadLines("plmrsave.btx"), (Strings{CurrentCitation(), first, second, kSeparator}));
  key("F8");
  std::string passage = kLatin + CurrentCitation() + kLineFeed + kLineFeed + GreekDownload();
  passage += Printed(first) + Printed(second);
  passage += kLineFeed + "__________" + kLineFeed + kLineFeed + kLineFeed;
  EXPECT_EQ(printed(), kInit + GreekDownload() + kFlush + passage);
}

TEST_F(OutputCommands, PrintingRefusesWithoutAPrinterOrText) {
  EXPECT_TRUE(NoticeShows(keyWithNotice("F8"), "     No text retrieved yet     ", 2));
  openFirstMatch("mhnin");
  // The fixture's configuration names no printer port.
  EXPECT_TRUE(NoticeShows(keyWithNotice("F8"), "Printer Offline -- Unable to print", 2));
  EXPECT_TRUE(NoticeShows(menuWithNotice("Alt-O", 2), "Printer Offline -- Unable to print", 2));
}

TEST_F(OutputCommands, PrintCanonInformationPrintsTheOpenWorksEntry) {
  attachPrinter();
  openFirstMatch("mhnin");
  const std::size_t before = printed().size();
  output(2);
  const std::string bytes = printed().substr(before);
  EXPECT_EQ(bytes.rfind(kInit + kLatin + kFlush, 0), 0u);
  EXPECT_NE(bytes.find("  TLG Canon Bibliography\n"), std::string::npos);
  EXPECT_NE(bytes.find("Homerus Epicus\n  Ilias, Odyssea\nIlias\n"), std::string::npos);
}

TEST_F(OutputCommands, TheWalksRefuseWithoutASearchOrAfterItsListsWereReleased) {
  openFirstMatch("mhnin");
  word_is_set = 0;
  output(4);
  EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"), "     No search performed yet     ", 2));
  EXPECT_EQ(save_mode, 3);
  EXPECT_TRUE(NoticeShows(menuWithNotice("Alt-O", 1), "     No search performed yet     ", 2));
  // F1 releases the work lists; the open work stays open.
  key("Alt-P");
  key("F1");
  key("Esc");
  ASSERT_EQ(word_is_set, 1);
  ASSERT_EQ(work_is_open, 1);
  attachPrinter();
  EXPECT_TRUE(NoticeShows(menuWithNotice("Alt-O", 1), "     No search performed yet     ", 2));
  EXPECT_TRUE(printed().empty());
  output(4);
  EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"), "     No search performed yet     ", 2));
  EXPECT_FALSE(fs::exists("plmrsave.btx"));
}

TEST_F(OutputCommands, TheOutputMenuRefusesBeforeF4WhileInfoDescribesTheLastWork) {
  openFirstMatch("mhnin");
  const std::string opened = CurrentCitation();
  key("Alt-W");
  key("Enter");
  key("Enter");
  ASSERT_EQ(work_is_open, 0);
  EXPECT_TRUE(NoticeShows(menuWithNotice("Alt-O", 0), "    No text retrieved yet    ", 2));
  EXPECT_EQ(CurrentCitation(), opened);

  const fs::path canon = menuWithNotice("Alt-I", 0);
  EXPECT_TRUE(
      NoticeHolds(canon,
                  {"              TLG Canon Bibliography for Current Work                    ",
                   "Homerus Epicus", "  Ilias, Odyssea", "Ilias",
                   "  ed. D. B. Monro et T. W. Allen, Oxford 1920 (ed. 3)"},
                  11));
  EXPECT_EQ(canbib_biblio[0], nullptr);

  const fs::path cit = menuWithNotice("Alt-I", 1);
  // Iliad 1.1: author and work in levels a and b, book and line in y and z;
  // the sample corpus gives the levels no descriptions.
  auto level = [](char name, const std::string& desc, const std::string& val) {
    std::string line = std::string("Level ") + name + ":  " + desc;
    line.resize(10 + 20, ' ');
    line += " " + val;
    line.resize(10 + 20 + 1 + 20, ' ');
    return line;
  };
  const Strings lines = {level('a', "", "0012"), level('b', "", "001"), level('c', "", ""),
                         level('v', "", ""),     level('w', "", ""),    level('x', "", ""),
                         level('y', "", "1"),    level('z', "", "1")};
  EXPECT_TRUE(NoticeHolds(cit, lines, 10));
}

TEST_F(OutputCommands, InfoBeforeAnyWorkRefuses) {
  for (int item : {0, 1}) {
    EXPECT_TRUE(
        NoticeShows(menuWithNotice("Alt-I", item), "         No work opened yet        ", 2));
  }
}

TEST_F(OutputCommands, HelpItemsShowTheHelpScreens) {
  for (int item = 0; item < 3; ++item) {
    const fs::path from_menu = menuWithNotice("Alt-H", item);
    const fs::path direct = shots_ / ("help" + std::to_string(item) + ".png");
    ASSERT_TRUE(plat::headless::addScript("idle\nshot " + direct.string() + "\nSpace\n"));
    help(item);
    EXPECT_EQ(golden::readPng(from_menu), golden::readPng(direct)) << item;
    EXPECT_NE(golden::readPng(from_menu), plat::gfx::snapshot()) << item;
  }
}

TEST_F(OutputCommands, CanonInfoShowsTenLinesCutToTheBox) {
  openFirstMatch("mhnin");
  // A canon in which the Ilias has twelve lines, the third longer than the
  // box is wide.
  std::string source = "author 12 Homerus\n";
  for (int i = 1; i <= 6; ++i) source += "author-canon author line " + std::to_string(i) + "\n";
  source += "work 1 Ilias\nlevel line\n";
  const std::string wide(90, 'w');
  for (int i = 1; i <= 6; ++i) {
    source += "canon " + (i == 1 ? wide : "work line " + std::to_string(i)) + "\n";
  }
  source += "1\tMH=NIN\n";
  tlgbuild::TempCorpus canon(source);
  plat::machine::loadFromText("drive C = " + program_->dir().string() +
                                  "\ndrive D = " + workstation::kSampleCorpus.string() +
                                  "\ndrive E = " + canon.dir().string() + "\ncurrent_drive = C\n",
                              "/");
  TLGcantxt = plat::dos::File::open("E:DOCCAN1.TXT", plat::dos::Mode::ReadBinary);
  auto idt = plat::dos::File::open("E:DOCCAN1.IDT", plat::dos::Mode::ReadBinary);
  ASSERT_NE(TLGcantxt, nullptr);
  ASSERT_NE(idt, nullptr);
  std::fill_n(CANIDTbuf, kCanIdtSize, 0);
  idt->read(CANIDTbuf, kCanIdtSize);

  const fs::path shown = menuWithNotice("Alt-I", 0);
  const std::string title =
      "              TLG Canon Bibliography for Current Work                    ";
  EXPECT_TRUE(NoticeHolds(
      shown,
      {title, "author line 1", "author line 2", "author line 3", "author line 4", "author line 5",
       "author line 6", wide.substr(0, title.size()), "work line 2", "work line 3", "work line 4"},
      11));
}

// Start-up and the break run in a child process of their own.
using OutputCommandsDeathTest = OutputCommands;

TEST_F(OutputCommandsDeathTest, StartUpPreparesAPrinterThatAnswers) {
  ASSERT_TRUE(fs::exists(kBuiltFont)) << "build the epson_fx_font target";
  fs::copy_file(kBuiltFont, "epson_fx.fxf", fs::copy_options::overwrite_existing);
  CFG cfg{};
  cfg.cdrom_drive = 3;
  cfg.printer_port_id = 0;
  const auto raw = EncodeConfig(cfg);
  const std::string kept = ReadBytes("pelmar.cfg");
  std::ofstream("pelmar.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  plat::machine::loadFromText(
      "drive C = " + program_->dir().string() +
          "\ndrive D = " + workstation::kSampleCorpus.string() +
          "\ncurrent_drive = C\nprinter 0 = " + (program_->dir() / "lpt1.prn").string() + "\n",
      "/");
  // The key script is empty: the key loop's first read ends the program.
  char program[] = "pelmar";
  char* argv[] = {program, nullptr};
  EXPECT_EXIT(PelmarMain(1, argv), testing::ExitedWithCode(0), "");
  std::ofstream("pelmar.cfg", std::ios::binary) << kept;
  EXPECT_EQ(ReadBytes("lpt1.prn"), kInit + GreekDownload() + kFlush);
}

TEST_F(OutputCommandsDeathTest, ABreakDuringSaveAllKeepsEveryRecordSaved) {
  openZeusWorks();
  // The program ends at the third match, before it is saved, without any
  // stream being flushed or closed on the way out.
  EXPECT_EXIT(
      {
        plat::setBreakHandler([]() -> int { std::_Exit(0); });
        static int put = 0;
        WalkMatches(
            RewindToFirstMatch(),
            [] {
              if (++put == 3) plat::requestBreak();
              return SaveCurrentCit() == 1;
            },
            "     Saving ALL Citations     ");
      },
      testing::ExitedWithCode(0), "");
  const Strings cits = RecordCitations("plmrsave.btx");
  EXPECT_EQ(cits.size(), 2u);
  const Strings lines = ReadLines("plmrsave.btx");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), kSeparator);
}

}  // namespace
