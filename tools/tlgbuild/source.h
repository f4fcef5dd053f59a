// The builder's source: authors, their works and the works' lines, as a
// person writes them in plain text files (format in tools/README.md).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tlgbuild {

// Every fault of a source or of a corpus that cannot be written. The message
// names the file and line where there is one.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SourceLine {
  std::string citation;  // dotted, one field per level of the work: "1.5", "17a.3"
  std::string text;      // Beta Code
  std::string origin;    // "file:line" for messages; may be empty
};

struct SourceWork {
  int number = 0;                    // 1..1023
  std::string title;                 // the work's title in the ID table
  std::vector<std::string> levels;   // names of the citation levels, highest first (1..5)
  std::vector<std::string> canon;    // the work's lines in the canon
  std::vector<SourceLine> lines;
  std::string origin;
  // One ID-table section per value of the top level (each book, each
  // chapter); false makes one section of the whole work, for authors whose
  // tables would otherwise outgrow 65535 bytes.
  bool section_per_top_value = true;
};

struct SourceAuthor {
  int number = 0;                   // 1..9215
  std::string name;                 // as in the author table
  std::vector<std::string> canon;   // the author's lines in the canon
  std::vector<SourceWork> works;
  std::string origin;
};

struct Corpus {
  std::vector<SourceAuthor> authors;
};

// Adds the authors and works of one source file to `corpus`. An author that
// is already there gets the file's works added; its name must agree.
void ParseSource(std::string_view text, std::string_view file_name, Corpus& corpus);
// Parses every *.txt file under `dir` (in path order) into one corpus.
Corpus LoadSourceDir(const std::filesystem::path& dir);
// Parses one source text; for fixtures.
Corpus ParseSourceText(std::string_view text);

}  // namespace tlgbuild
