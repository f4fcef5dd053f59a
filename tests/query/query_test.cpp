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
      {"authors_all.tsv", {"authors"}, 0, ""},
      {"titles.tsv", {"titles", "12"}, 0, ""},
      {"matches.tsv", {"matches", "MH=NIN"}, 0, "Total = 2\n"},
      // The Odyssey's matches alone.
      {"matches_work.tsv", {"matches", "QEA", "--author", "12", "--work", "2"}, 0, "Total = 14\n"},
      // From the Iliad on into the Odyssey; Hesiod's match is left out.
      {"matches_author.tsv", {"matches", "QEA", "--author", "12"}, 0, "Total = 14\n"},
      {"matches_all.tsv", {"matches", "QEA"}, 0, "Total = 14\n"},
      {"goto.tsv", {"goto", "12", "1", "1.5"}, 0, ""},
      // An empty citation, as F7 with an empty Cit. entry.
      {"goto_empty.tsv", {"goto", "12", "2", ""}, 0, ""},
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

// All Matches in All Text: every work searched in its text, so a string
// across words and the not-operator within a work are walked as the Find
// menu's item 2 walks them (the works of F2 know neither).
TEST_F(QueryTool, MatchesInAllText) {
  const std::vector<Case> cases = {
      {"matches_all_text.tsv", {"matches", "--all-text", "<KAI TOU=>"}, 0, ""},
      // Herodotus alone: the walk starts at the author and stops before Plato.
      {"matches_all_text_author.tsv",
       {"--all-text", "matches", "<KAI TOU=>", "--author", "16"},
       0,
       ""},
      // Every QEA of the Iliad, which F2 leaves out for its MH=NIN.
      {"matches_all_text_not.tsv",
       {"matches", "--all-text", "QEA ~ MH=NIN", "--author", "12", "--work", "1"},
       0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const QueryRun r = Query(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(MatchesGolden(c.golden, r.out));
  }
  const std::vector<Case> none = {
      {"", {"matches", "<KAI TOU=>"}, 1, "No matches found for pattern <KAI TOU=>\n"},
      {"", {"matches", "--all-text", "ZZZQ"}, 1, "No More Matches\n"},
      {"", {"matches", "--all-text", "("}, 1, "Pattern is incorrect\n"},
      {"",
       {"matches", "--all-text", "KAI", "--author", "13"},
       1,
       "pelmar-query: no author 13 in the corpus\n"},
      {"",
       {"matches", "--all-text", "KAI", "--author", "59", "--work", "1"},
       1,
       "pelmar-query: no work 1 of author 59\n"},
      // Plato's Crito holds no string KAI TOU=; the walk ends with it.
      {"", {"matches", "--all-text", "<KAI TOU=>", "--author", "59", "--work", "3"}, 1, ""},
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.err);
    const QueryRun r = Query(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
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
  for (const std::vector<std::string>& args : {std::vector<std::string>{"titles", "Homer"},
                                               {"bogus"},
                                               {"--context", "many", "words", "A"},
                                               {"--context", "0", "works", "KAI & DE"},
                                               {"--context=-2", "works", "KAI & DE"}}) {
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

// A corpus directory of links to the sample corpus's files, without the
// file `left_out`; `emptied` is there as an empty file.
class PartCorpus {
 public:
  PartCorpus(const std::string& left_out, const std::string& emptied = "")
      : dir_(fs::temp_directory_path() / ("pelmar_query_corpus_" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(kSampleCorpus)) {
      const std::string name = entry.path().filename().string();
      if (name == left_out) continue;
      if (name == emptied) {
        std::ofstream(dir_ / name, std::ios::binary);
      } else {
        fs::create_symlink(entry.path(), dir_ / name);
      }
    }
  }
  ~PartCorpus() { fs::remove_all(dir_); }
  PartCorpus(const PartCorpus&) = delete;
  PartCorpus& operator=(const PartCorpus&) = delete;
  std::string dir() const { return dir_.string(); }

 private:
  fs::path dir_;
};

TEST_F(QueryTool, ACorpusElsewhereAndAMissingOne) {
  const QueryRun there = Query({"--corpus", kSampleCorpus.string(), "titles", "59"});
  EXPECT_EQ(there.status, 0);
  EXPECT_TRUE(MatchesGolden("titles_59.tsv", there.out));
  // A corpus file that cannot be opened is the workstation's fatal error 2;
  // a line before it names the directory and the file.
  const QueryRun missing = Query({"--corpus", "/nonexistent/corpus", "words", "A"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(
      missing.err,
      "pelmar-query: the corpus directory /nonexistent/corpus does not exist (no TLGWLIST.INX)\n"
      "Fatal error number 2 in init at line 139\n");
  EXPECT_EQ(missing.out, "");
  for (const char* file : {"TLGWLIST.INX", "TLGWCNTS.INX", "TLGWLINX.INX", "TLGWCINX.INX",
                           "TLGAWLST.INX", "DOCCAN1.IDT", "DOCCAN1.TXT", "AUTHTAB.DIR"}) {
    SCOPED_TRACE(file);
    const PartCorpus corpus(file);
    const QueryRun r = Query({"--corpus", corpus.dir(), "words", "A"});
    EXPECT_EQ(r.status, 2);
    const std::string fatal =
        std::string(file) == "AUTHTAB.DIR" ? "atab at line 172" : "init at line 139";
    EXPECT_EQ(r.err, "pelmar-query: the corpus directory " + corpus.dir() + " has no file " + file +
                         "\nFatal error number 2 in " + fatal + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(QueryTool, AnAuthorWithoutWorksIsNothingFound) {
  const PartCorpus corpus("TLG0012.IDT");  // Homer in the author table, his ID table missing
  const QueryRun r = Query({"--corpus", corpus.dir(), "titles", "12"});
  EXPECT_EQ(r.status, 1);
  // The engine's own line, as the workstation writes it (no line end), then ours.
  EXPECT_EQ(r.err, "Can't open idt file TLG0012.IDTpelmar-query: author 12 has no works in the corpus\n");
  EXPECT_EQ(r.out, "");
}

// A copy of the sample corpus, damaged, for the tool's --corpus.
class DamagedCopy {
 public:
  DamagedCopy()
      : dir_(fs::temp_directory_path() / ("pelmar_query_damaged_" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::copy(kSampleCorpus, dir_);
  }
  ~DamagedCopy() { fs::remove_all(dir_); }
  DamagedCopy(const DamagedCopy&) = delete;
  DamagedCopy& operator=(const DamagedCopy&) = delete;
  std::string dir() const { return dir_.string(); }
  std::string Read(const char* name) const { return ReadFile(dir_ / name); }
  void Write(const char* name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }

 private:
  fs::path dir_;
};

TEST_F(QueryTool, AWalkThatCannotReachEveryMatchCountedIsNoSuccess) {
  const DamagedCopy copy;
  // The Iliad's first MH=NIN no longer in the text; the counts still give
  // two.
  std::string text = copy.Read("TLG0012.TXT");
  const std::size_t at = text.find("MH=NIN");
  ASSERT_NE(at, std::string::npos);
  text[at + 4] = 'A';
  copy.Write("TLG0012.TXT", text);
  const QueryRun r = Query({"--corpus", copy.dir(), "matches", "MH=NIN"});
  EXPECT_EQ(r.status, 71);
  EXPECT_EQ(r.err,
            "Total = 2\npelmar-query: the walk reached 1 of the 2 matches the word counts give\n");
  // The counts of KAI & DE are every KAI and DE of the works that hold
  // both; the walk reaches the pairs near one another, and that is all.
  const QueryRun pairs = Query({"--context", "3", "matches", "KAI & DE"});
  EXPECT_EQ(pairs.status, 0);
  EXPECT_EQ(pairs.err, "Total = 446\n");
}

// The rows of a walk are the same whatever the number of threads that
// search the works ahead of it; so is a walk that meets a damaged author
// after some rows: the workers hand the author back, and the walk meets
// the fault itself, after the same rows, with the same line and status.
TEST_F(QueryTool, TheThreadsChangeNoRowOfTheWalk) {
  const std::vector<std::vector<std::string>> walks = {
      {"matches", "--all-text", "KAI"},
      {"matches", "--all-text", "ZEU/S"},
      {"matches", "--all-text", "QEA ~ MH=NIN"},
      {"matches", "--all-text", "A)/NDRA % QEO."},
      {"--context", "2", "matches", "--all-text", "KAI & DE"},
      {"matches", "KAI"},
  };
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk.back());
    std::vector<std::string> alone = {"--threads", "1"};
    alone.insert(alone.end(), walk.begin(), walk.end());
    const QueryRun one = Query(alone);
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.out, "");
    for (const char* threads : {"2", "4"}) {
      std::vector<std::string> args = {"--threads", threads};
      args.insert(args.end(), walk.begin(), walk.end());
      const QueryRun r = Query(args);
      EXPECT_EQ(r.status, one.status) << threads;
      EXPECT_EQ(r.out, one.out) << threads;
      EXPECT_EQ(r.err, one.err) << threads;
    }
  }
  // A block of Hesiod cut into lines of one letter each: 4095 lines, each
  // the word A, which the window cannot index. Block 0 holds the Theogony
  // and the start of the Works and Days, block 1 the rest of the Works and
  // Days: the walk then meets the fault at the author's first work, or
  // after the rows of the first.
  for (const std::size_t block : {0, 1}) {
    SCOPED_TRACE(block);
    const DamagedCopy copy;
    std::string text = copy.Read("TLG0020.TXT");
    ASSERT_GE(text.size(), 2 * 8192u);
    for (std::size_t i = block * 8192; i + 1 < (block + 1) * 8192; i += 2) {
      text[i] = '\x81';
      text[i + 1] = 'A';
    }
    text[(block + 1) * 8192 - 1] = '\0';
    copy.Write("TLG0020.TXT", text);
    const QueryRun one =
        Query({"--corpus", copy.dir(), "--threads", "1", "matches", "--all-text", "A"});
    EXPECT_EQ(one.status, 99);
    EXPECT_NE(one.err.find("Fatal error number 99 in work at line 512\n"), std::string::npos)
        << one.err;
    EXPECT_NE(one.out, "");
    const QueryRun four =
        Query({"--corpus", copy.dir(), "--threads", "4", "matches", "--all-text", "A"});
    EXPECT_EQ(four.status, one.status);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
  }
}

TEST_F(QueryTool, AnEmptyIdTableIsACorpusFault) {
  const DamagedCopy copy;
  copy.Write("TLG0012.IDT", "");
  for (const char* command : {"works", "matches"}) {
    const QueryRun r = Query({"--corpus", copy.dir(), command, "ZEUS"});
    EXPECT_EQ(r.status, 206) << command;
    EXPECT_NE(r.err.find("\nFatal error number 206 in makelist at line "), std::string::npos)
        << r.err;
  }
}

}  // namespace
