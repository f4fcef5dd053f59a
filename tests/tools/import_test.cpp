// tlgimport on small fixtures (tests/tools/import): a verse work, a prose
// work of three levels wrapped into lines, a group without TLG numbers, a
// malformed edition beside a good one, and Tesserae files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tlgbuild/source.h"
#include "tlgimport/import.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(PELMAR_SOURCE_DIR) / "tests/tools/import";

const tlgbuild::SourceWork* FindWork(const tlgbuild::Corpus& c, int author, int work) {
  for (const auto& a : c.authors) {
    for (const auto& w : a.works) {
      if (a.number == author && w.number == work) return &w;
    }
  }
  return nullptr;
}

TEST(Tlgimport, CtsVerseProseNumbersAndAMalformedFile) {
  tlgimport::Numbering numbering;
  tlgimport::ImportReport report;
  const tlgbuild::Corpus c = tlgimport::ReadCts(kFixtures / "cts", {}, numbering, report);
  // Verse: the newest edition, one line per l, head and note left out.
  const auto* iliad = FindWork(c, 12, 1);
  ASSERT_NE(iliad, nullptr);
  EXPECT_EQ(iliad->levels, (std::vector<std::string>{"book", "line"}));
  ASSERT_EQ(iliad->lines.size(), 4u);
  EXPECT_EQ(iliad->lines[0].citation, "1.1");
  EXPECT_EQ(iliad->lines[0].text, "MH=NIN A)/EIDE QEA\\ *PHLHI+A/DEW *)AXILH=OS");
  EXPECT_EQ(iliad->lines[1].text, "OU)LOME/NHN, H(\\ MURI/' *)AXAIOI=S A)/LGE' E)/QHKE,");
  EXPECT_EQ(iliad->lines[3].citation, "2.1");
  EXPECT_EQ(iliad->canon[1], "  *ILIAS");
  EXPECT_NE(iliad->canon[2].find("Monro"), std::string::npos);
  // Prose: book, page, section from the milestones, then the lines of the
  // wrapped section; the milestone inside πομπὴ does not break the word.
  const auto* republic = FindWork(c, 59, 1);
  ASSERT_NE(republic, nullptr);
  EXPECT_EQ(republic->levels, (std::vector<std::string>{"book", "page", "section", "line"}));
  std::vector<std::string> cits;
  for (const auto& l : republic->lines) {
    EXPECT_LE(l.text.size(), tlgimport::kWrapColumn);
    cits.push_back(l.citation);
  }
  EXPECT_EQ(cits.front(), "1.327.a.1");
  EXPECT_GE(cits.size(), 4u);
  bool b_starts_with_pompe = false;
  for (const auto& l : republic->lines) {
    if (l.citation == "1.327.b.1") b_starts_with_pompe = l.text.rfind("POMPH\\", 0) == 0;
  }
  EXPECT_TRUE(b_starts_with_pompe);
  // A division whose number a milestone has refined already (406a set at
  // the end of 405, then the division 406) goes on with the finer value.
  const auto* pages = FindWork(c, 59, 30);
  ASSERT_NE(pages, nullptr);
  std::vector<std::string> refined;
  for (const auto& l : pages->lines) refined.push_back(l.citation + " " + l.text);
  EXPECT_EQ(refined, (std::vector<std::string>{"3.405e.1 PRW=TON", "3.406a.1 DEU/TERON", "3.406a.2 TRI/TON",
                                               "3.406b.1 TE/TARTON"}));
  // A group without TLG numbers gets the first free number; its malformed
  // edition is reported and skipped, its good one read.
  // Its lines printed out of order (4 before 3) are put in citation order.
  const auto* anonymous = FindWork(c, tlgimport::kFirstFreeAuthor, 1);
  ASSERT_NE(anonymous, nullptr);
  std::vector<std::string> lines;
  for (const auto& l : anonymous->lines) lines.push_back(l.citation + " " + l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"1 A)RXH\\", "2 TE/LOS", "3 GA/R", "4 D'"}));
  bool malformed_reported = false;
  for (const auto& w : report.works) {
    if (w.id.find("stoa002") != std::string::npos) malformed_reported = w.skipped.find("not well-formed") == 0;
    if (w.id.find("stoa001") != std::string::npos) {
      EXPECT_EQ(w.reordered, 2u);
    }
  }
  EXPECT_TRUE(malformed_reported);
}

TEST(Tlgimport, AnEditionChosenByItsUrn) {
  tlgimport::Numbering numbering;
  tlgimport::ImportReport report;
  tlgimport::ImportOptions options;
  options.editions.insert("urn:cts:greekLit:tlg0012.tlg001.test-grc1");
  const tlgbuild::Corpus c = tlgimport::ReadCts(kFixtures / "cts", options, numbering, report);
  const auto* iliad = FindWork(c, 12, 1);
  ASSERT_NE(iliad, nullptr);
  ASSERT_EQ(iliad->lines.size(), 1u);
  EXPECT_EQ(iliad->lines[0].text, "&old$");
}

TEST(Tlgimport, TheCommandWritesCorpusReportAndNumbersAndKeepsThem) {
  const fs::path out = fs::temp_directory_path() / ("tlgimport_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(out);
  const std::string src = (kFixtures / "cts").string();
  const std::string dst = out.string();
  const char* args[] = {"tlgimport", "cts", src.c_str(), dst.c_str()};
  for (int run = 0; run < 2; ++run) {
    std::ostringstream o, e;
    ASSERT_EQ(tlgimport::TlgimportMain(4, args, o, e), 0) << e.str();
    EXPECT_NE(o.str().find("skipped: not well-formed XML"), std::string::npos) << o.str();
    EXPECT_NE(o.str().find("3 authors, 4 works"), std::string::npos) << o.str();
  }
  EXPECT_TRUE(fs::exists(out / "TLG0012.TXT"));
  EXPECT_TRUE(fs::exists(out / "TLG6001.TXT"));
  EXPECT_FALSE(fs::exists(out / "TLG6002.TXT")) << "the second import gave the group a new number";
  std::ifstream numbers(out / tlgimport::kNumbersFile);
  std::stringstream text;
  text << numbers.rdbuf();
  EXPECT_NE(text.str().find("author 6001 urn:cts:greekLit:stoa0001"), std::string::npos) << text.str();
  EXPECT_TRUE(fs::exists(out / tlgimport::kReportFile));
  std::ostringstream o, e;
  const char* wrong[] = {"tlgimport", "odt", src.c_str(), dst.c_str()};
  EXPECT_EQ(tlgimport::TlgimportMain(4, wrong, o, e), 2);
  fs::remove_all(out);
}

TEST(Tlgimport, NumbersStayFromOneImportToTheNext) {
  const fs::path file = fs::temp_directory_path() / "tlgimport_numbers_test.txt";
  tlgimport::Numbering first;
  EXPECT_EQ(first.Author("urn:a", 0), tlgimport::kFirstFreeAuthor);
  EXPECT_EQ(first.Author("urn:b", 0), tlgimport::kFirstFreeAuthor + 1);
  EXPECT_EQ(first.Work("urn:b", "urn:b.w", 0, 1), 1);
  EXPECT_EQ(first.Author("tlg", 12), 12);
  first.Save(file);
  tlgimport::Numbering second;
  second.Load(file);
  EXPECT_EQ(second.Author("urn:b", 0), tlgimport::kFirstFreeAuthor + 1);
  EXPECT_EQ(second.Author("urn:c", 0), tlgimport::kFirstFreeAuthor + 2);
  EXPECT_EQ(second.Work("urn:b", "urn:b.w", 0, 1), 1);
  fs::remove(file);
}

TEST(Tlgimport, TessFilesAndWrapping) {
  tlgimport::Numbering numbering;
  tlgimport::ImportReport report;
  const tlgbuild::Corpus c = tlgimport::ReadTess(kFixtures / "tess", numbering, report);
  ASSERT_EQ(c.authors.size(), 1u);
  ASSERT_EQ(c.authors[0].works.size(), 1u);
  EXPECT_EQ(c.authors[0].name, "Homer");
  const auto& w = c.authors[0].works[0];
  EXPECT_EQ(w.title, "Iliad");
  ASSERT_EQ(w.lines.size(), 2u);
  EXPECT_EQ(w.lines[0].citation, "1.1");
  EXPECT_EQ(w.lines[0].text, "MH=NIN A)/EIDE QEA\\ *PHLHI+A/DEW *)AXILH=OS");
  EXPECT_EQ(w.lines[1].text, "OU)LOME/NHN, H(\\ MURI/' *)AXAIOI=S A)/LGE' E)/QHKE,");
  ASSERT_EQ(report.works.size(), 2u);
  EXPECT_NE(report.works[0].skipped.find("no <citation> tag"), std::string::npos);
  // A Latin passage broken over two lines is opened again.
  EXPECT_EQ(tlgimport::WrapBeta("A &latin text$ B", 8),
            (std::vector<std::string>{"A &latin", "&text$ B"}));
}

}  // namespace
