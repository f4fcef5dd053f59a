#include "tlgbuild/source.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tlgbuild {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

class Parser {
 public:
  Parser(std::string_view file_name, Corpus& corpus) : file_(file_name), corpus_(corpus) {}

  void Line(std::string_view raw, int number) {
    origin_ = file_ + ":" + std::to_string(number);
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (tab != std::string_view::npos) {
      TextLine(Trim(line.substr(0, tab)), line.substr(tab + 1));
      return;
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') return;
    const std::size_t space = trimmed.find(' ');
    const std::string_view keyword = trimmed.substr(0, space);
    std::string_view rest;
    if (space != std::string_view::npos) {
      // Canon lines keep their own spacing after the one blank.
      rest = line.substr(line.find(keyword) + keyword.size() + 1);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.remove_suffix(1);
    }
    if (keyword == "author") {
      Author(Trim(rest));
    } else if (keyword == "author-canon") {
      CurrentAuthor().canon.emplace_back(rest);
      author_canon_here_ = true;
    } else if (keyword == "work") {
      Work(Trim(rest));
    } else if (keyword == "level") {
      SourceWork& work = CurrentWork();
      if (!work.lines.empty()) Fail("a level line after the work's text lines");
      if (Trim(rest).empty()) Fail("a level needs a name");
      work.levels.emplace_back(Trim(rest));
    } else if (keyword == "canon") {
      CurrentWork().canon.emplace_back(rest);
    } else {
      Fail("unknown header line '" + std::string(keyword) +
           "' (expected author, author-canon, work, level, canon, or citation<TAB>text)");
    }
  }

  void End() {
    if (author_ == nullptr) Fail("the file names no author");
    if (author_canon_here_ && author_canon_before_ > 0) {
      Fail("the canon lines of author " + std::to_string(author_->number) +
           " are given in more than one file");
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { throw BuildError(origin_ + ": " + message); }

  static int Number(std::string_view digits, int low, int high, const char* what,
                    const Parser& p) {
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      p.Fail(std::string("bad ") + what + " number '" + std::string(digits) + "'");
    }
    const int n = std::stoi(std::string(digits));
    if (n < low || n > high) {
      p.Fail(std::string(what) + " number " + std::to_string(n) + " is outside " +
             std::to_string(low) + ".." + std::to_string(high));
    }
    return n;
  }

  void Author(std::string_view rest) {
    if (author_ != nullptr) Fail("a second author line in one file");
    const std::size_t space = rest.find(' ');
    const int number = Number(rest.substr(0, space), 1, 9215, "author", *this);
    const std::string name(space == std::string_view::npos ? "" : Trim(rest.substr(space + 1)));
    if (name.empty()) Fail("the author line needs a name after the number");
    for (SourceAuthor& a : corpus_.authors) {
      if (a.number == number) {
        if (a.name != name) Fail("author " + std::to_string(number) + " is named '" + a.name + "' elsewhere");
        author_ = &a;
        author_canon_before_ = a.canon.size();
        return;
      }
    }
    corpus_.authors.push_back(SourceAuthor{number, name, {}, {}, origin_});
    author_ = &corpus_.authors.back();
  }

  void Work(std::string_view rest) {
    SourceAuthor& author = CurrentAuthor();
    const std::size_t space = rest.find(' ');
    const int number = Number(rest.substr(0, space), 1, 1023, "work", *this);
    const std::string title(space == std::string_view::npos ? "" : Trim(rest.substr(space + 1)));
    if (title.empty()) Fail("the work line needs a title after the number");
    for (const SourceWork& w : author.works) {
      if (w.number == number) Fail("work " + std::to_string(number) + " of author " +
                                   std::to_string(author.number) + " is given twice (also " + w.origin + ")");
    }
    author.works.push_back(SourceWork{number, title, {}, {}, {}, origin_});
    work_index_ = author.works.size() - 1;
    has_work_ = true;
  }

  void TextLine(std::string_view citation, std::string_view text) {
    SourceWork& work = CurrentWork();
    if (work.levels.empty()) Fail("the work's level lines must come before its text");
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    work.lines.push_back(SourceLine{std::string(citation), std::string(text), origin_});
  }

  SourceAuthor& CurrentAuthor() {
    if (author_ == nullptr) Fail("an author line must come first");
    return *author_;
  }

  SourceWork& CurrentWork() {
    SourceAuthor& author = CurrentAuthor();
    if (!has_work_) Fail("a work line must come before this line");
    return author.works[work_index_];
  }

  std::string file_;
  Corpus& corpus_;
  std::string origin_;
  SourceAuthor* author_ = nullptr;
  std::size_t work_index_ = 0;
  bool has_work_ = false;
  bool author_canon_here_ = false;
  std::size_t author_canon_before_ = 0;
};

}  // namespace

void ParseSource(std::string_view text, std::string_view file_name, Corpus& corpus) {
  // The parser keeps a pointer into the author list; make room first so that
  // adding an author cannot move the others.
  corpus.authors.reserve(corpus.authors.size() + 1);
  Parser parser(file_name, corpus);
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find('\n', pos);
    const std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    ++number;
    if (!(end == std::string_view::npos && line.empty())) parser.Line(line, number);
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  parser.End();
}

Corpus ParseSourceText(std::string_view text) {
  Corpus corpus;
  ParseSource(text, "source", corpus);
  return corpus;
}

Corpus LoadSourceDir(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    throw BuildError(dir.string() + ": not a directory");
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) throw BuildError(dir.string() + ": no source files (*.txt)");
  Corpus corpus;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    ParseSource(text.str(), path.string(), corpus);
  }
  return corpus;
}

}  // namespace tlgbuild
