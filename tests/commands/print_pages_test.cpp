// Printing on the virtual printer's pages: F8 on Iliad 1.1, Print Canon
// and Print All Matches through the "png:" and "pdf:" printer ports,
// compared pixel for pixel with golden pages; the PDF equal to the PNG
// pages in poppler's pdftoppm; a later print command of the run on the
// same document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/output.h"
#include "commands/workstation_fixture.h"
#include "fxprint/page_golden.h"
#include "output/print.h"
#include "platform/fxprint/fxprint.h"
#include "platform/printer.h"
#include "search/work.h"

namespace {

namespace fs = std::filesystem;
using workstation::Workstation;

const fs::path kBuiltFont = fs::path(PELMAR_BINARY_DIR) / "epson_fx.fxf";
const fs::path kGoldenPages = fs::path(PELMAR_SOURCE_DIR) / "tests/commands/golden/pages";

class PrintPages : public Workstation {
 protected:
  void SetUp() override {
    Workstation::SetUp();
    plat::fxprint::installPorts();
    plat::fxprint::resetPorts();
    page_line = 0;
    Work.is_open = 0;
    Work.num_blocks_loaded = 0;
    std::error_code ec;
    fs::remove_all(program_->dir() / "pages", ec);
    fs::remove(program_->dir() / "printed.pdf", ec);
  }
  void TearDown() override {
    plat::printer::release();
    plat::fxprint::resetPorts();
    if (pelmar_cfg != nullptr) pelmar_cfg->printer_port_id = -1;
    Workstation::TearDown();
  }

  // A printer on port 0 printing on the virtual printer's pages: `output`
  // is "png:DIR" or "pdf:FILE" (relative to the program directory).
  void attachPrinter(const std::string& output) {
    ASSERT_TRUE(fs::exists(kBuiltFont)) << "build the epson_fx_font target";
    fs::copy_file(kBuiltFont, "epson_fx.fxf", fs::copy_options::overwrite_existing);
    plat::machine::loadFromText("drive C = " + program_->dir().string() +
                                    "\ndrive D = " + workstation::kSampleCorpus.string() +
                                    "\ncurrent_drive = C\nprinter 0 = " + output + "\n",
                                program_->dir().string());
    pelmar_cfg->printer_port_id = 0;
    SelectPrinter(epson_fx);
  }
  fs::path pages() const { return program_->dir() / "pages"; }
  fs::path page(int n) const { return pages() / plat::fxprint::pngPageName(static_cast<std::size_t>(n)); }

  // F1 on the pattern, its first word, author and work, then F4.
  void openFirstMatch(const char* pattern) {
    key("Alt-P");
    EntrySetValue(word_entry, pattern);
    key("F1");
    key("Enter");
    key("Enter");
    key("Enter");
    key("F4");
    ASSERT_EQ(work_is_open, 1);
  }
  // Item n of the Output menu, which opens where it was left.
  void output(int n) {
    key("Alt-O");
    for (int i = 0; i < 6; ++i) key("Up");
    choose(n);
  }
};

TEST_F(PrintPages, F8OnIliad1_1PrintsTheCitationAndTheGreekLines) {
  attachPrinter("png:pages");
  openFirstMatch("mhnin");
  ASSERT_EQ(cit(), "1.1");
  ASSERT_EQ(Work.context, 1);
  key("F8");
  // The page is there once the command has ended.
  EXPECT_TRUE(pagegolden::PageMatches(kGoldenPages, "f8_iliad_1_1", page(0)));
  EXPECT_FALSE(fs::exists(page(1)));
}

TEST_F(PrintPages, PrintCanonPrintsTheEntryInThePrintersOwnFont) {
  attachPrinter("png:pages");
  openFirstMatch("mhnin");
  output(2);
  EXPECT_TRUE(pagegolden::PageMatches(kGoldenPages, "canon_iliad", page(0)));
}

TEST_F(PrintPages, PrintAllMatchesPrintsEveryPassageOfTheWalk) {
  attachPrinter("png:pages");
  openFirstMatch("skhptrw");
  output(1);
  EXPECT_TRUE(pagegolden::PageMatches(kGoldenPages, "all_skhptrw", page(0)));
}

// The pages of the PDF as poppler's pdftoppm draws them at the resolution
// of the PNG pages, or nothing when pdftoppm is missing.
std::vector<fs::path> PdfPages(const fs::path& pdf, const fs::path& out_dir) {
  fs::create_directories(out_dir);
  const std::string command = "pdftoppm -r " + std::to_string(plat::fxprint::kDefaultDpi) + " -gray -png '" +
                              pdf.string() + "' '" + (out_dir / "pdf").string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(out_dir)) pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

TEST_F(PrintPages, ThePdfIsCompleteAfterEachCommandAndALaterCommandAddsItsPages) {
  // The same prints once on PNG pages and once into a PDF: F8 on Iliad 1.1,
  // then every match of "zeus" in Homer and Hesiod (several pages).
  const auto print = [this](const std::string& port, const std::function<void()>& after_f8) {
    attachPrinter(port);
    openFirstMatch("mhnin");
    key("F8");
    after_f8();
    key("Alt-P");
    EntrySetValue(word_entry, "zeus");
    keyAnswering("F2", 1);  // the total
    key("Enter");
    key("F4");
    output(1);
  };
  print("png:pages", [] {});
  std::vector<fs::path> png_pages;
  for (int n = 0; fs::exists(page(n)); ++n) png_pages.push_back(page(n));
  ASSERT_GE(png_pages.size(), 2u);

  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  plat::printer::release();
  plat::fxprint::resetPorts();
  page_line = 0;
  print("pdf:printed.pdf", [this] {
    // After F8 the PDF is there and whole: one page, the F8 page.
    const auto first = PdfPages(program_->dir() / "printed.pdf", program_->dir() / "after_f8");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(pagegolden::PageLooksLike(first[0], kGoldenPages / "f8_iliad_1_1.png"));
  });
  const auto pdf_pages = PdfPages(program_->dir() / "printed.pdf", program_->dir() / "after_all");
  ASSERT_EQ(pdf_pages.size(), png_pages.size());
  for (std::size_t i = 0; i < pdf_pages.size(); ++i) {
    EXPECT_TRUE(pagegolden::PageLooksLike(pdf_pages[i], png_pages[i])) << "page " << i + 1;
  }
}

}  // namespace
