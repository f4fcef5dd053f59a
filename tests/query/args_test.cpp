// The command line: what it accepts, and the one-line reason for what not.
#include "query/args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using query::Command;
using query::ParseArguments;

TEST(QueryArguments, OptionsStandBeforeAndAfterTheCommand) {
  const auto p =
      ParseArguments({"--json", "matches", "KAI", "--author", "12", "--work=2", "--unicode",
                      "--context", "3", "--corpus", "/c", "--include-diacritics", "--whole-list"});
  ASSERT_EQ(p.error, "");
  const auto& o = p.options;
  EXPECT_EQ(o.command, Command::Matches);
  EXPECT_EQ(o.args, (std::vector<std::string>{"KAI"}));
  EXPECT_EQ(o.format, query::Format::Json);
  EXPECT_EQ(o.letters, query::Letters::Unicode);
  EXPECT_EQ(o.author, 12);
  EXPECT_EQ(o.work, 2);
  EXPECT_EQ(o.context, 3);
  EXPECT_EQ(o.corpus, "/c");
  EXPECT_TRUE(o.include_diacritics);
  EXPECT_TRUE(o.whole_list);
  // After "--" a pattern may begin with hyphens.
  const auto q = ParseArguments({"words", "--", "--X"});
  EXPECT_EQ(q.error, "");
  EXPECT_EQ(q.options.args, (std::vector<std::string>{"--X"}));
  EXPECT_EQ(ParseArguments({"canon", "12", "0"}).error, "");  // the author's record alone
  // Every author; F7's empty citation; All Matches in All Text; the widest context.
  EXPECT_EQ(ParseArguments({"authors"}).error, "");
  EXPECT_EQ(ParseArguments({"goto", "12", "1", ""}).error, "");
  const auto all = ParseArguments({"matches", "--all-text", "<KAI TOU=>", "--context=32767"});
  EXPECT_EQ(all.error, "");
  EXPECT_TRUE(all.options.all_text);
  EXPECT_EQ(all.options.context, 32767);
  EXPECT_EQ(ParseArguments({"matches", "A", "--threads", "1"}).options.threads, 1);
  EXPECT_EQ(ParseArguments({"--threads=256", "matches", "A"}).options.threads, 256);
  EXPECT_FALSE(ParseArguments({"matches", "A"}).options.threads.has_value());
  EXPECT_EQ(ParseArguments({"--help"}).options.command, Command::Help);
}

TEST(QueryArguments, PatternsTypedInGreekBecomeTheirBetaCode) {
  struct Case {
    std::vector<std::string> args;
    std::string pattern;
  };
  const std::vector<Case> cases = {
      {{"words", "μῆνιν"}, "MH=NIN"},
      {{"matches", "λόγος & θεός"}, "LO/GOS & QEO/S"},
      {{"works", "<καὶ τοῦ>"}, "<KAI\\ TOU=>"},
      {{"words", "mh=nin"}, "mh=nin"},  // Beta Code as it was typed
  };
  for (const Case& c : cases) {
    const auto p = ParseArguments(c.args);
    ASSERT_EQ(p.error, "") << c.pattern;
    EXPECT_EQ(p.options.args, (std::vector<std::string>{c.pattern}));
  }
  // A citation is no pattern: it stays as given.
  EXPECT_EQ(ParseArguments({"goto", "12", "1", "1.5"}).options.args[2], "1.5");
}

TEST(QueryArguments, WrongCommandLinesSayWhyInOneLine) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"--json"},
      {"find", "KAI"},
      {"words"},
      {"words", "A", "B"},
      {"words", ""},
      {"words", std::string(80, 'A')},
      {"titles", "x"},
      {"titles", "0"},
      {"titles", "10000"},
      {"titles", "12a"},
      {"goto", "12", "1"},
      {"goto", "12", "1000", "1.1"},
      {"goto", "12", "1", std::string(80, '1')},
      {"canon", "12", "-1"},
      {"--context", "x", "words", "A"},
      {"--context", "0", "words", "A"},
      {"--context", "-3", "words", "A"},
      {"--context", "32768", "words", "A"},
      {"--threads", "0", "matches", "A"},
      {"--threads", "257", "matches", "A"},
      {"authors", "h", "o"},
      {"authors", ""},
      {"--all-text", "works", "A"},
      {"--context"},
      {"--author", "12", "works", "A"},
      {"matches", "A", "--work", "1"},
      {"--corpus=", "words", "A"},
      {"--bogus", "words", "A"},
      {"--json=1", "words", "A"},
      {"words", "λόγοςא"},  // a Hebrew letter has no Beta Code
  };
  for (const auto& args : wrong) {
    const auto p = ParseArguments(args);
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_FALSE(p.error.empty()) << line;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << line;
  }
}

}  // namespace
