// pelmar-query on the sample corpus: each command's output against its
// golden text, JSON and Unicode, the notices on standard error, exit
// statuses, and the fatal-error line of a missing corpus.
//
// A failing comparison writes the output beside the build's copy of the
// golden file (NAME.actual in the test's directory) and names it; renew a
// golden file by copying that file over it after reading the difference.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(PELMAR_SOURCE_DIR) / "tests/query/golden";
const fs::path kSampleCorpus = fs::path(PELMAR_BINARY_DIR) / "samples/corpus";

struct QueryRun {
  int status;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the tool with the arguments, without a display, from a directory of
// its own (no pelmar.cfg anywhere).
QueryRun Query(const std::vector<std::string>& args) {
  const fs::path dir = fs::temp_directory_path() / ("pelmar_query_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string cmd = "cd " + Quote(dir.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                    Quote(PELMAR_QUERY_EXE);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  QueryRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "out.txt"), ReadFile(dir / "err.txt")};
  fs::remove_all(dir);
  return r;
}

testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual) {
  const std::string expected = ReadFile(kGolden / name);
  if (actual == expected) return testing::AssertionSuccess();
  const fs::path written = fs::current_path() / (name + ".actual");
  std::ofstream(written, std::ios::binary) << actual;
  return testing::AssertionFailure() << "output differs from " << (kGolden / name)
                                     << "; it is in " << written;
}

class QueryTool : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kSampleCorpus / "TLGAWLST.INX")) << "build the sample_corpus target";
  }
};

struct Case {
  const char* golden;
  std::vector<std::string> args;
  int status;
  const char* err;  // standard error, whole
};

TEST_F(QueryTool, EachCommandOnTheSampleCorpus) {
  const std::vector<Case> cases = {
      {"words.tsv", {"words", "mh=nin"}, 0, ""},
      {"words_diacritics.tsv", {"--include-diacritics", "words", "OU("}, 0, ""},
      {"works.tsv", {"works", "KAI & DE"}, 0, "Total = 446\n"},
      {"authors.tsv", {"authors", "h"}, 0, ""},
      {"titles.tsv", {"titles", "12"}, 0, ""},
      {"matches.tsv", {"matches", "MH=NIN"}, 0, "Total = 2\n"},
      // The Odyssey's matches alone.
      {"matches_work.tsv", {"matches", "QEA", "--author", "12", "--work", "2"}, 0, "Total = 14\n"},
      // From the Iliad on into the Odyssey; Hesiod's match is left out.
      {"matches_author.tsv", {"matches", "QEA", "--author", "12"}, 0, "Total = 14\n"},
      {"matches_all.tsv", {"matches", "QEA"}, 0, "Total = 14\n"},
      {"goto.tsv", {"goto", "12", "1", "1.5"}, 0, ""},
      {"canon.tsv", {"canon", "12", "1"}, 0, ""},
      {"canon_author.tsv", {"canon", "12", "0"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const QueryRun r = Query(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(MatchesGolden(c.golden, r.out));
  }
}

TEST_F(QueryTool, JsonAndUnicode) {
  const std::vector<Case> cases = {
      {"words.json", {"--json", "words", "LO/GOS"}, 0, ""},
      {"works.json", {"works", "MH=NIN", "--json"}, 0, "Total = 2\n"},
      {"matches_unicode.json", {"--json", "--unicode", "matches", "MH=NIN"}, 0, "Total = 2\n"},
      {"goto_unicode.tsv", {"--unicode", "goto", "12", "1", "1.1"}, 0, ""},
      {"goto.json", {"--json", "goto", "59", "2", "17a.1"}, 0, ""},
      {"canon.json", {"--json", "canon", "9", "1"}, 0, ""},
      {"empty.json", {"--json", "titles", "13"}, 1, "pelmar-query: no author 13 in the corpus\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const QueryRun r = Query(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(MatchesGolden(c.golden, r.out));
  }
}

TEST_F(QueryTool, APatternInGreekGivesWhatItsBetaCodeGives) {
  const QueryRun greek = Query({"--unicode", "matches", "μῆνιν"});
  const QueryRun beta = Query({"--unicode", "matches", "MH=NIN"});
  EXPECT_EQ(greek.status, 0);
  EXPECT_EQ(greek.err, "Total = 2\n");
  EXPECT_EQ(greek.out, beta.out);
  EXPECT_NE(greek.out.find("μῆνιν"), std::string::npos);
}

TEST_F(QueryTool, NoticesGoToStandardErrorAndNothingFoundIsStatusOne) {
  const std::vector<Case> cases = {
      {"", {"words", "LOGO%S"}, 1, "Can not search for combinations in word list\n"},
      {"", {"words", "ZZZZ"}, 1, "No matches found in word list\n"},
      // The whole-list question is answered no unless asked for.
      {"", {"words", ".OGOS"}, 1,
       "Do you REALLY want to search the whole list\nNo matches found in word list\n"},
      {"total\t0\n", {"works", "ZZZZ"}, 1, "No matches found for pattern ZZZZ\n"},
      {"total\t0\n", {"works", "("}, 1, "Pattern is incorrect\n"},
      {"", {"authors", "Q"}, 1, "No matching author names found\n"},
      {"", {"goto", "12", "1", "99.1"}, 1, "pelmar-query: citation 99.1 not found\n"},
      {"", {"goto", "12", "7", "1.1"}, 1, "pelmar-query: no work 7 of author 12\n"},
      {"", {"matches", "MH=NIN", "--author", "59"}, 1,
       "Total = 2\npelmar-query: no work of author 59 contains MH=NIN\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const QueryRun r = Query(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.golden);  // here: the output itself
  }
  const QueryRun whole = Query({"--whole-list", "words", ".OGOS"});
  EXPECT_EQ(whole.status, 0);
  EXPECT_EQ(whole.out, "LO/GOS\t4\n");
}

TEST_F(QueryTool, AWrongArgumentIsOneLineAndStatusTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"titles", "Homer"}, {"bogus"}, {"--context", "many", "words", "A"}}) {
    const QueryRun r = Query(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("pelmar-query: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  const QueryRun help = Query({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: pelmar-query"), std::string::npos);
}

TEST_F(QueryTool, ACorpusElsewhereAndAMissingOne) {
  const QueryRun there = Query({"--corpus", kSampleCorpus.string(), "titles", "59"});
  EXPECT_EQ(there.status, 0);
  EXPECT_TRUE(MatchesGolden("titles_59.tsv", there.out));
  // A corpus file that cannot be opened is the workstation's fatal error 2.
  const QueryRun missing = Query({"--corpus", "/nonexistent/corpus", "words", "A"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "Fatal error number 2 in init at line 139\n");
  EXPECT_EQ(missing.out, "");
}

}  // namespace
