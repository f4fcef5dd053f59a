// The "pdf:" and "png:" printer ports: ready when their output can be
// written, pages made when the output is released, a PDF whole after every
// release with the pages of the run so far, PNG pages written again only
// when they changed, and what could not be written said.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fxprint/page_golden.h"
#include "platform/fxprint/fxprint.h"
#include "platform/machine.h"
#include "platform/pageport.h"
#include "platform/printer.h"

namespace {

namespace fs = std::filesystem;
namespace printer = plat::printer;

constexpr int kReady = printer::kNotBusy | printer::kSelected;
constexpr int kCannotWrite = printer::kSelected | printer::kIoError;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The pages of a PDF: the page objects cairo writes.
int PdfPageCount(const std::string& pdf) {
  int pages = 0;
  for (auto at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (at + 11 < pdf.size() && pdf[at + 11] != 's') ++pages;
  }
  return pages;
}

class PagePorts : public testing::Test {
 protected:
  PagePorts() : dir_(fs::temp_directory_path() / ("pelmar_pageports_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    plat::fxprint::installPorts();
    plat::fxprint::resetPorts();
  }
  ~PagePorts() override {
    printer::release();
    plat::fxprint::resetPorts();
    plat::machine::reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Profile(const std::string& text) { plat::machine::loadFromText(text, dir_.string()); }
  static bool Send(const std::string& bytes) {
    bool ok = true;
    for (const char c : bytes) ok = printer::write(static_cast<std::uint8_t>(c)) && ok;
    return ok;
  }
  fs::path dir_;
};

const std::string kInit("\x1b@\x1bl\x05\0", 6);

TEST_F(PagePorts, APagePortIsReadyWhenItsOutputCanBeWritten) {
  Profile("printer 0 = pdf:out/print.pdf\nprinter 1 = png:pages\nprinter 2 = PDF:print.pdf\n"
          "printer 3 = pdf:  \n");
  EXPECT_EQ(printer::status(0), kCannotWrite);  // its folder is missing
  EXPECT_EQ(printer::status(1), kReady);        // made with the first page
  EXPECT_EQ(printer::status(2), kReady);
  EXPECT_EQ(printer::status(3), printer::kTimeOut);
  fs::create_directory(dir_ / "out");
  EXPECT_EQ(printer::status(0), kReady);
  fs::create_directory(dir_ / "print.pdf");  // a folder is no PDF
  EXPECT_EQ(printer::status(2), kCannotWrite);
  std::ofstream(dir_ / "pages") << "a file";  // nor is a file a folder of pages
  EXPECT_EQ(printer::status(1), kCannotWrite);
}

TEST_F(PagePorts, ThePdfIsWrittenWholeAtEachReleaseWithEveryPageOfTheRun) {
  Profile("printer 0 = pdf:print.pdf\n");
  const fs::path pdf = dir_ / "print.pdf";
  // An initialised printer has printed nothing: no file.
  ASSERT_TRUE(Send(kInit));
  printer::release();
  EXPECT_FALSE(fs::exists(pdf));

  ASSERT_TRUE(Send("First page\r\n"));
  EXPECT_FALSE(fs::exists(pdf));  // the pages are made when the output is let go
  printer::release();
  std::string bytes = ReadFile(pdf);
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("%%EOF", bytes.size() - 8), std::string::npos);
  EXPECT_EQ(PdfPageCount(bytes), 1);

  // A later print of the run goes on where the paper stands.
  ASSERT_TRUE(Send(kInit + "still the first\r\n\x0cthe second\r\n"));
  printer::release();
  bytes = ReadFile(pdf);
  EXPECT_NE(bytes.find("%%EOF", bytes.size() - 8), std::string::npos);
  EXPECT_EQ(PdfPageCount(bytes), 2);
  EXPECT_FALSE(fs::exists(dir_ / "print.pdf.part"));

  // A new run (the ports forgotten) starts a new document.
  plat::fxprint::resetPorts();
  ASSERT_TRUE(Send("a new run\r\n"));
  printer::release();
  EXPECT_EQ(PdfPageCount(ReadFile(pdf)), 1);
}

TEST_F(PagePorts, PngPagesAreWrittenAgainOnlyWhenTheyChanged) {
  Profile("printer 0 = png:pages\n");
  ASSERT_TRUE(Send(kInit + "one\r\n"));
  printer::release();
  const fs::path first = dir_ / "pages" / "page-001.png";
  ASSERT_TRUE(fs::exists(first));
  const auto written = fs::last_write_time(first);
  fs::last_write_time(first, written - std::chrono::hours(1));
  const auto marked = fs::last_write_time(first);

  ASSERT_TRUE(Send("\x0ctwo\r\n"));
  printer::release();
  EXPECT_EQ(fs::last_write_time(first), marked);  // page 1 is as it was
  EXPECT_TRUE(fs::exists(dir_ / "pages" / "page-002.png"));
  ASSERT_TRUE(Send("more on two\r\n"));
  printer::release();
  EXPECT_EQ(fs::last_write_time(first), marked);
  EXPECT_FALSE(fs::exists(dir_ / "pages" / "page-003.png"));
  const pagegolden::Grey second = pagegolden::readGrey(dir_ / "pages" / "page-002.png");
  EXPECT_EQ(second.width, 2040);
  EXPECT_EQ(second.height, 2640);
}

TEST_F(PagePorts, WhatCannotBeWrittenIsToldAndTriedAgain) {
  Profile("printer 0 = pdf:gone/print.pdf\n");
  ASSERT_TRUE(Send("text\r\n"));
  EXPECT_NE(plat::pageport::release().find("gone/print.pdf"), std::string::npos);
  fs::create_directory(dir_ / "gone");
  EXPECT_EQ(plat::pageport::release(), "");
  EXPECT_TRUE(fs::exists(dir_ / "gone" / "print.pdf"));
}

TEST_F(PagePorts, ThePdfPagesAreThePngPagesInEveryMode) {
  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  // Every mode that changes the dots, a bit image, and a second sheet.
  const std::string text =
      "\x1b@Plain \x1b" "Eemphasised\x1b" "F \x1bGdouble\x1bH \x0f" "condensed\x12 \x1bW\x01wide\x1bW0\r\n"
      "\x1b-\x01under\x1b-0 \x1b" "4italic\x1b" "5 x\x1bS\x01sub\x1bT x\x1bS0sup\x1bT \x1bMelite\x1bP\r\n"
      "\x1bL\x08" + std::string("\0", 1) + "\xff\x81\x42\x24\x18\x24\x42\x81\r\n\x0cthe second sheet\r\n";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const plat::fxprint::Document doc = plat::fxprint::interpret(bytes);
  ASSERT_EQ(doc.pages.size(), 2u);
  ASSERT_TRUE(plat::fxprint::writePdf((dir_ / "modes.pdf").string(), doc));
  const std::string command = "pdftoppm -r 240 -gray -png '" + (dir_ / "modes.pdf").string() + "' '" +
                              (dir_ / "drawn").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    const fs::path png = dir_ / plat::fxprint::pngPageName(i);
    ASSERT_TRUE(plat::fxprint::writePng(png.string(), plat::fxprint::rasterize(doc, doc.pages[i])));
    EXPECT_TRUE(pagegolden::PageLooksLike(dir_ / ("drawn-" + std::to_string(i + 1) + ".png"), png)) << i;
  }
}

TEST_F(PagePorts, WithoutTheVirtualPrinterAPagePortTakesNoBytes) {
  Profile("printer 0 = pdf:print.pdf\n");
  plat::pageport::install(nullptr);
  EXPECT_FALSE(Send("x"));
  EXPECT_EQ(plat::pageport::release(), "");
  plat::fxprint::installPorts();
  EXPECT_TRUE(Send("x"));
}

}  // namespace
