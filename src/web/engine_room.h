// The one room of pelmar-web that talks to the engine: it brings the engine
// up as the query tool does, asks it the query tool's questions and turns
// the answers into JSON. Every call comes from the engine thread.
//
// A corpus fault ends the engine's operation but not the server: the exit
// hook turns the fatal error into an exception, the question is answered
// 500 with the fatal line, and the engine is brought up anew on the corpus.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "web/question.h"

namespace web {

class EngineRoom {
 public:
  explicit EngineRoom(std::optional<std::string> corpus) : corpus_(std::move(corpus)) {}

  // Brings the engine up; the fatal line when the corpus cannot be loaded
  // (after a line naming the corpus file start-up cannot open, if any).
  std::optional<std::string> Start();

  // Any question but Matches.
  Answer Ask(const Question& q);

  // The walk of the matches: `row` gets each match as JSON and answers
  // false to stop. The answer closes the walk (its notices, or the error).
  Answer Walk(const Question& q, const std::function<bool(nlohmann::json)>& row);

  // The Greek of Beta Code as Unicode NFC and as Beta Code.
  static nlohmann::json Greek(const std::string& beta);

 private:
  Answer Guarded(const std::function<Answer()>& ask);
  Answer AskEngine(const Question& q);

  std::optional<std::string> corpus_;
  bool started_ = false;
};

}  // namespace web
