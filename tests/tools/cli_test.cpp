// The commands' arguments, messages and exit codes.
#include "tlgbuild/cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tlgbuild/fixture.h"
#include "tlgbuild/writer.h"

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

TEST(Tlgsynth, ALimitOfTheFormatIsNamedNotClamped) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--works", "4779"}, "--works 4779 is 1 more than the 4778 works TLGAWLST.INX holds"},
      {{"--authors", "850"}, "--authors 850 is 1 more than the 849 authors the format holds"},
      {{"--authors", "2", "--works", "807"}, "--works 807 is 1 more than 2 authors hold at 403 works each"},
  };
  const auto dir = tlgbuild::MakeTempDir("tlgsynth-limit");
  const std::string d = (dir / "corpus").string();
  for (const Case& c : cases) {
    std::vector<const char*> args = {"tlgsynth", "1", d.c_str()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out, err;
    EXPECT_EQ(Invoke(tlgbuild::TlgsynthMain, args, out, err), 2) << c.message;
    EXPECT_THAT(err, HasSubstr(c.message));
    EXPECT_FALSE(std::filesystem::exists(d)) << "nothing is written";
  }
  std::filesystem::remove_all(dir);
}

TEST(Tlgbuild, ALimitMetHalfWayLeavesTheCorpusThatWasThere) {
  // Two authors; the second's ID table outgrows 65535 bytes (a work of
  // thousands of books, one section each), which only writing finds.
  const auto dir = tlgbuild::MakeTempDir("tlgbuild-staged");
  std::filesystem::create_directory(dir / "src");
  std::ofstream(dir / "src" / "a.txt") << "author 1 A\nwork 1 B\nlevel line\n1\tA\n";
  std::string out, err;
  const std::string src = (dir / "src").string(), corpus = (dir / "corpus").string();
  ASSERT_EQ(Invoke(tlgbuild::TlgbuildMain, {"tlgbuild", src.c_str(), corpus.c_str()}, out, err), 0) << err;
  const auto before = std::filesystem::file_size(dir / "corpus" / "AUTHTAB.DIR");
  {
    std::ofstream big(dir / "src" / "b.txt");
    big << "author 2 B\nwork 1 C\nlevel book\nlevel line\n";
    for (int book = 1; book <= 6000; ++book) big << book << ".1\tA\n";
  }
  EXPECT_EQ(Invoke(tlgbuild::TlgbuildMain, {"tlgbuild", src.c_str(), corpus.c_str()}, out, err), 1);
  EXPECT_THAT(err, HasSubstr("ID table of author 0002 outgrows its 16-bit fields: more than 65535 bytes"));
  EXPECT_TRUE(std::filesystem::exists(dir / "corpus" / "TLG0001.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir / "corpus" / "TLG0002.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir / "corpus" / ".partial"));
  EXPECT_EQ(std::filesystem::file_size(dir / "corpus" / "AUTHTAB.DIR"), before);
  std::filesystem::remove_all(dir);
}

TEST(Tlgbuild, TooManyWorksAreRefusedBeforeAnythingIsWritten) {
  tlgbuild::Corpus corpus;
  tlgbuild::SourceAuthor a{1, "A", {}, {}, "a.txt"};
  for (int w = 1; w <= 404; ++w) a.works.push_back(tlgbuild::SourceWork{w, "T", {"line"}, {}, {{"1", "A", ""}}, ""});
  corpus.authors.push_back(a);
  try {
    tlgbuild::CheckCorpusLimits(corpus);
    ADD_FAILURE() << "404 works of one author were taken";
  } catch (const tlgbuild::BuildError& e) {
    EXPECT_THAT(e.what(), HasSubstr("works of author 1: 404, 1 more than the 403 the format holds"));
  }
}

}  // namespace
