// fxrender: a captured printer stream put on PNG pages or into a PDF, with
// what it did not act upon said.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out;
};

Ran Render(const std::string& args) {
  Ran r;
  std::FILE* p = ::popen((std::string(FXRENDER_PATH) + " " + args + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) r.out += buffer;
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class FxRender : public testing::Test {
 protected:
  FxRender() : dir_(fs::temp_directory_path() / ("pelmar_fxrender_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "in.prn", std::ios::binary) << std::string("\x1b@Hello\x0cWorld\x1b\x7f\x1bU\x01.\r\n\x1b", 22);
  }
  ~FxRender() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(FxRender, RendersAStreamIntoPngPagesOrAPdf) {
  const Ran pages = Render("'" + (dir_ / "in.prn").string() + "' '" + (dir_ / "pages").string() + "'");
  EXPECT_EQ(pages.status, 0) << pages.out;
  EXPECT_EQ(pages.out, "2 pages; 4 commands, 1 skipped, 1 unknown; the stream ends inside a command\n");
  EXPECT_TRUE(fs::exists(dir_ / "pages" / "page-001.png"));
  EXPECT_TRUE(fs::exists(dir_ / "pages" / "page-002.png"));
  EXPECT_FALSE(fs::exists(dir_ / "pages" / "page-003.png"));

  const Ran pdf = Render("--dpi 100 '" + (dir_ / "in.prn").string() + "' '" + (dir_ / "out.PDF").string() + "'");
  EXPECT_EQ(pdf.status, 0) << pdf.out;
  std::ifstream in(dir_ / "out.PDF", std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

TEST_F(FxRender, RefusesWhatItCannotDo) {
  EXPECT_EQ(Render("").status, 2);
  EXPECT_EQ(Render("--dpi 5 a b").status, 2);
  EXPECT_EQ(Render("'" + (dir_ / "missing.prn").string() + "' '" + (dir_ / "x.pdf").string() + "'").status, 1);
  EXPECT_EQ(Render("'" + (dir_ / "in.prn").string() + "' '" + (dir_ / "no" / "such" / "x.pdf").string() + "'").status, 1);
}

}  // namespace
