// The command line of pelmar-query.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace query {

enum class Command { Words, Works, Authors, Titles, Matches, Goto, Canon, Help };
enum class Format { Tsv, Json };
enum class Letters { BetaCode, Unicode };

struct Options {
  Command command = Command::Help;
  std::vector<std::string> args;  // the command's arguments, as given
  std::optional<std::string> corpus;
  Format format = Format::Tsv;
  Letters letters = Letters::BetaCode;
  bool include_diacritics = false;
  bool whole_list = false;
  bool all_text = false;  // matches: All Matches in All Text, not the works of F2
  std::optional<int> context;
  std::optional<int> author;  // matches: only this author's works
  std::optional<int> work;    // matches: only this work of the author
  std::optional<int> threads;  // matches: the walk's threads (default: the machine's)
};

// The options, or the one-line reason why the command line is wrong.
struct Parsed {
  Options options;
  std::string error;  // empty when the command line is right
};

// Reads the arguments after the program name. Options may stand before and
// after the command; "--" ends them. Numbers are checked for their ranges:
// author numbers 1 to 9999, work numbers 1 to 999 (canon also takes work 0,
// the author's record alone), a context of 1 to 32767 lines, patterns and
// citations of at most 79 characters (a citation may be empty).
Parsed ParseArguments(const std::vector<std::string>& argv);

// Reads a decimal number of the range, or nothing.
std::optional<int> ReadNumber(const std::string& text, int low, int high);

// The longest pattern, author prefix and citation the commands accept.
inline constexpr std::size_t kMaxArgumentChars = 79;

const char* UsageText();

}  // namespace query
