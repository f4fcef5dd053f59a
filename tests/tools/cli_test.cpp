// The commands' arguments, messages and exit codes.
#include "tlgbuild/cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tlgbuild/fixture.h"

namespace {

using ::testing::HasSubstr;

int Invoke(int (*main)(int, const char* const*, std::ostream&, std::ostream&), std::vector<const char*> args,
        std::string& out, std::string& err) {
  std::ostringstream o, e;
  const int rc = main(static_cast<int>(args.size()), args.data(), o, e);
  out = o.str();
  err = e.str();
  return rc;
}

TEST(Tlgbuild, BuildsASourceDirectoryAndPrintsWhatItWrote) {
  const auto dir = tlgbuild::MakeTempDir("tlgbuild-cli");
  std::filesystem::create_directory(dir / "src");
  std::ofstream(dir / "src" / "one.txt") << "author 12 Homerus\nwork 1 Ilias\nlevel book\nlevel line\n"
                                            "1.1\tMH=NIN A)/EIDE QEA\\\n";
  std::string out, err;
  const std::string src = (dir / "src").string(), corpus = (dir / "corpus").string();
  EXPECT_EQ(Invoke(tlgbuild::TlgbuildMain, {"tlgbuild", src.c_str(), corpus.c_str()}, out, err), 0) << err;
  EXPECT_THAT(out, HasSubstr("1 authors, 1 works, 1 lines, 3 words of text"));
  EXPECT_TRUE(std::filesystem::exists(dir / "corpus" / "TLG0012.IDT"));
  std::filesystem::remove_all(dir);
}

TEST(Tlgbuild, ReportsUsageAndFaults) {
  std::string out, err;
  EXPECT_EQ(Invoke(tlgbuild::TlgbuildMain, {"tlgbuild", "only-one"}, out, err), 2);
  EXPECT_THAT(err, HasSubstr("usage: tlgbuild SOURCE_DIR OUT_DIR"));
  const auto dir = tlgbuild::MakeTempDir("tlgbuild-cli");
  std::ofstream(dir / "bad.txt") << "author 1 A\nwork 1 B\nlevel line\n2\tA\n1\tB\n";
  const std::string d = dir.string(), o = (dir / "out").string();
  EXPECT_EQ(Invoke(tlgbuild::TlgbuildMain, {"tlgbuild", d.c_str(), o.c_str()}, out, err), 1);
  EXPECT_THAT(err, HasSubstr("bad.txt:5: citation 1 does not come after 2"));
  std::filesystem::remove_all(dir);
}

TEST(Tlgbuild, TheCommandExitsWithTheCodeOfItsResult) {
  const char* args[] = {"tlgbuild"};
  EXPECT_EXIT(std::exit(tlgbuild::TlgbuildMain(1, args, std::cout, std::cerr)), ::testing::ExitedWithCode(2),
              "usage: tlgbuild");
  const char* missing[] = {"tlgbuild", "/nonexistent/source", "/tmp/never"};
  EXPECT_EXIT(std::exit(tlgbuild::TlgbuildMain(3, missing, std::cout, std::cerr)), ::testing::ExitedWithCode(1),
              "not a directory");
}

TEST(Tlgsynth, ReportsUsageAndPrintsItsSize) {
  std::string out, err;
  EXPECT_EQ(Invoke(tlgbuild::TlgsynthMain, {"tlgsynth", "x", "dir"}, out, err), 2);
  EXPECT_EQ(Invoke(tlgbuild::TlgsynthMain, {"tlgsynth", "1", "dir", "--authors"}, out, err), 2);
  EXPECT_EQ(Invoke(tlgbuild::TlgsynthMain, {"tlgsynth", "1", "dir", "--colour", "3"}, out, err), 2);
  EXPECT_THAT(err, HasSubstr("usage: tlgsynth SEED OUT_DIR"));
  const auto dir = tlgbuild::MakeTempDir("tlgsynth-cli");
  const std::string d = dir.string();
  EXPECT_EQ(Invoke(tlgbuild::TlgsynthMain,
                {"tlgsynth", "3", d.c_str(), "--authors", "2", "--works", "3", "--lines", "20", "--vocabulary", "300"},
                out, err),
            0)
      << err;
  EXPECT_THAT(out, HasSubstr("2 authors, 3 works"));
  EXPECT_THAT(out, HasSubstr("corpus 9."));
  std::filesystem::remove_all(dir);
}

}  // namespace
