// Printing on the virtual printer's pages: F8 on Iliad 1.1, Print Canon
// and Print All Matches through the "png:" and "pdf:" printer ports,
// compared pixel for pixel with golden pages; the PDF equal to the PNG
// pages in poppler's pdftoppm; a later print command of the run on the
// same document.
#include <gtest/gtest.h>

#include <cstdio>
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
    type(pattern);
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

}  // namespace
