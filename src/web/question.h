// The questions the page asks and the answers it gets, between the HTTP side
// of pelmar-web and the one room that talks to the engine.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace web {

enum class Ask { Words, Works, Authors, Titles, Matches, Goto, Canon, Text };

// A question whose every value has been checked for its length and range.
struct Question {
  Ask ask = Ask::Words;
  std::string pattern;  // Beta Code
  std::string prefix;   // the start of an author's name; empty: every author
  std::optional<int> author;
  std::optional<int> work;
  std::string citation;  // dotted, levels below the work
  int offset = 0;        // text: lines to move from the citation before reading
  int lines = 0;         // text: lines to read
  int context = 1;       // works, matches: the Context entry's value (the lines
                         // shown before and after each match too)
  bool include_diacritics = false;
  bool whole_list = false;  // the answer to the whole-list question
  bool all_text = false;    // matches: All Matches in All Text, not the works of F2
};

// The HTTP status and the JSON body.
struct Answer {
  int status = 200;
  nlohmann::json body;
};

// An error answer: {"message": ..., "status": ...}.
Answer Error(int status, const std::string& message);

}  // namespace web
