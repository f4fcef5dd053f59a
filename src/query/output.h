// The answers of pelmar-query: tab-separated lines or the same rows as JSON.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "query/args.h"

namespace query {

struct Field {
  const char* name;  // the JSON member's name
  std::string text;
  bool number = false;  // a JSON number, not a string
};
using Row = std::vector<Field>;

// Writes rows as they come. Tab-separated: one line a row, its fields in
// order (tabs and line ends inside a field become blanks). JSON: the rows
// as an array of objects, or, for one row alone, that object; a list may
// be wrapped in an object with a name and closing members.
class Output {
 public:
  Output(std::FILE* out, Format format) : out_(out), format_(format) {}

  // A list of rows; under JSON `wrap` names the array inside an object.
  void BeginList(const char* wrap = nullptr);
  void Add(const Row& row);
  // Ends the list; the closing fields follow it (JSON: as members of the
  // wrapping object; tab-separated: one line of name and value each).
  void EndList(const Row& closing = {});
  // One row alone (JSON: an object, not an array).
  void Single(const Row& row);
  // A list of plain strings (JSON: an array of strings).
  void Strings(const std::vector<std::string>& lines);

  static std::string JsonString(const std::string& text);

 private:
  void WriteTsv(const Row& row);
  void WriteJsonObject(const Row& row);

  std::FILE* out_;
  Format format_;
  bool wrapped_ = false;
  int rows_ = 0;
};

}  // namespace query
