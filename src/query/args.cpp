// The command line of pelmar-query.
#include "query/args.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "unicode/unicode.h"

namespace query {
namespace {

struct CommandName {
  std::string_view name;
  Command command;
  std::size_t least;  // arguments: at least, at most
  std::size_t most;
};
constexpr std::array<CommandName, 7> kCommands = {{{"words", Command::Words, 1, 1},
                                                   {"works", Command::Works, 1, 1},
                                                   {"authors", Command::Authors, 0, 1},
                                                   {"titles", Command::Titles, 1, 1},
                                                   {"matches", Command::Matches, 1, 1},
                                                   {"goto", Command::Goto, 3, 3},
                                                   {"canon", Command::Canon, 2, 2}}};

constexpr int kMaxAuthor = 9999;
constexpr int kMaxWork = 999;
constexpr int kMaxContext = 32767;
constexpr int kMaxThreads = 256;

// Checks the command's arguments; an empty answer when they are right.
std::string CheckArguments(const CommandName& c, const Options& o) {
  const auto& a = o.args;
  if (a.size() < c.least || a.size() > c.most) {
    return std::string(c.name) + " takes " + (c.least < c.most ? "at most " : "") +
           std::to_string(c.most) + " argument" + (c.most == 1 ? "" : "s") + ", not " +
           std::to_string(a.size());
  }
  auto number = [](const std::string& text, int low, int high, const char* what) -> std::string {
    if (ReadNumber(text, low, high)) return "";
    return std::string(what) + " must be a number from " + std::to_string(low) + " to " +
           std::to_string(high) + ": " + text;
  };
  switch (c.command) {
    case Command::Titles:
      return number(a[0], 1, kMaxAuthor, "the author");
    case Command::Goto:
      if (auto e = number(a[0], 1, kMaxAuthor, "the author"); !e.empty()) return e;
      if (auto e = number(a[1], 1, kMaxWork, "the work"); !e.empty()) return e;
      // An empty citation is what F7 reads from an empty Cit. entry.
      if (a[2].size() > kMaxArgumentChars) return "the citation must have at most 79 characters";
      return "";
    case Command::Canon:
      if (auto e = number(a[0], 1, kMaxAuthor, "the author"); !e.empty()) return e;
      return number(a[1], 0, kMaxWork, "the work");
    case Command::Authors:
      if (a.empty()) return "";  // every author of the author table
      [[fallthrough]];
    default:
      if (a[0].empty() || a[0].size() > kMaxArgumentChars) {
        return std::string(c.name) + ": the " +
               (c.command == Command::Authors ? "name" : "pattern") +
               " must have 1 to 79 characters";
      }
      return "";
  }
}

}  // namespace

std::optional<int> ReadNumber(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

Parsed ParseArguments(const std::vector<std::string>& argv) {
  Parsed p;
  Options& o = p.options;
  std::vector<std::string> words;
  bool options_end = false;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (options_end || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (arg == "-h") {
        o.command = Command::Help;
        return p;
      }
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const bool takes_value =
        name == "--corpus" || name == "--context" || name == "--author" || name == "--work" ||
        name == "--threads";
    if (takes_value && !value) {
      if (i + 1 >= argv.size()) {
        p.error = name + " needs a value";
        return p;
      }
      value = argv[++i];
    } else if (!takes_value && value) {
      p.error = name + " takes no value";
      return p;
    }
    if (name == "--help") {
      o.command = Command::Help;
      return p;
    } else if (name == "--json") {
      o.format = Format::Json;
    } else if (name == "--unicode") {
      o.letters = Letters::Unicode;
    } else if (name == "--include-diacritics") {
      o.include_diacritics = true;
    } else if (name == "--whole-list") {
      o.whole_list = true;
    } else if (name == "--all-text") {
      o.all_text = true;
    } else if (name == "--corpus") {
      if (value->empty() || value->find_first_of("\n\r") != std::string::npos) {
        p.error = "--corpus needs a directory";
        return p;
      }
      o.corpus = *value;
    } else if (name == "--context") {
      // The Context entry would ignore 0 (the search would run with the
      // context of before, unasked) and a negative context leaves & no
      // lines near enough to pair: both are slips of the command line.
      o.context = ReadNumber(*value, 1, kMaxContext);
      if (!o.context) {
        p.error = "--context must be a number of lines from 1 to 32767: " + *value;
        return p;
      }
    } else if (name == "--author") {
      o.author = ReadNumber(*value, 1, kMaxAuthor);
      if (!o.author) {
        p.error = "--author must be a number from 1 to 9999: " + *value;
        return p;
      }
    } else if (name == "--threads") {
      o.threads = ReadNumber(*value, 1, kMaxThreads);
      if (!o.threads) {
        p.error = "--threads must be a number from 1 to 256: " + *value;
        return p;
      }
    } else if (name == "--work") {
      o.work = ReadNumber(*value, 1, kMaxWork);
      if (!o.work) {
        p.error = "--work must be a number from 1 to 999: " + *value;
        return p;
      }
    } else {
      p.error = "unknown option " + name;
      return p;
    }
  }
  if (words.empty()) {
    p.error = "no command given";
    return p;
  }
  const CommandName* found = nullptr;
  for (const CommandName& c : kCommands) {
    if (c.name == words[0]) found = &c;
  }
  if (found == nullptr) {
    p.error = "unknown command " + words[0];
    return p;
  }
  o.command = found->command;
  o.args.assign(words.begin() + 1, words.end());
  if ((o.author || o.work) && o.command != Command::Matches) {
    p.error = "--author and --work limit only the matches command";
    return p;
  }
  if (o.all_text && o.command != Command::Matches) {
    p.error = "--all-text walks only the matches command";
    return p;
  }
  if (o.work && !o.author) {
    p.error = "--work needs --author: work numbers are the author's";
    return p;
  }
  // A pattern typed in Greek is read as the Beta Code that the table gives
  // for it, and from then on is that Beta Code.
  if (o.command == Command::Words || o.command == Command::Works || o.command == Command::Matches) {
    for (std::string& a : o.args) {
      std::string unconvertible;
      const std::optional<std::string> beta = PatternAsBeta(a, &unconvertible);
      if (!beta) {
        p.error = std::string(found->name) + ": the pattern holds " + unconvertible +
                  ", which has no Beta Code";
        return p;
      }
      a = *beta;
    }
  }
  p.error = CheckArguments(*found, o);
  return p;
}

const char* UsageText() {
  return "usage: pelmar-query [options] COMMAND ARGUMENTS\n"
         "\n"
         "commands (tab-separated lines on standard output):\n"
         "  words PATTERN              the words of the word list that match\n"
         "  works EXPRESSION           the works that contain the expression, and the total\n"
         "  authors [PREFIX]           the authors whose names begin with the prefix\n"
         "                             (without it: every author of the author table)\n"
         "  titles AUTHOR              the author's works\n"
         "  matches EXPRESSION         every match, work after work\n"
         "  goto AUTHOR WORK CITATION  the line at the citation ('' as F7 with no citation)\n"
         "  canon AUTHOR WORK          the canon bibliography (WORK 0: the author's alone)\n"
         "\n"
         "options:\n"
         "  --corpus DIR               the corpus directory (default: the sample corpus)\n"
         "  --json                     the same data as JSON\n"
         "  --unicode                  Greek text as Unicode instead of Beta Code\n"
         "  --include-diacritics       breathings and diaeresis must match\n"
         "  --context N                lines of context, 1 to 32767 (the reach of &)\n"
         "  --whole-list               answer yes to searching the whole word list\n"
         "  --all-text                 matches: every work searched in its text (Find menu\n"
         "                             item 2), for strings <...> across words and ~\n"
         "  --author N, --work N       matches: only this author, this work\n"
         "  --threads N                matches: threads of the walk, 1 to 256 (1: one\n"
         "                             work after another; default: the machine's)\n"
         "\n"
         "exit status: 0 found, 1 nothing found, 2 a wrong command line,\n"
         "71 a walk that reached fewer matches than the word counts give;\n"
         "faults of the corpus end with the workstation's fatal-error lines and codes\n";
}

}  // namespace query
