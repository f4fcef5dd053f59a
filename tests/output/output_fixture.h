// Output fixtures: a temporary directory that is the current directory
// (where bare save-file names and the printer font live) and drive D with
// a built corpus whose works can be opened as the text commands open them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "search/work_fixture.h"
#include "tlgbuild/fixture.h"

namespace outputtest {

using Lines = std::vector<std::pair<std::string, std::string>>;

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A fresh current directory while the object lives.
class ScopedDir {
 public:
  ScopedDir()
      : old_cwd_(std::filesystem::current_path()), dir_(tlgbuild::MakeTempDir("pelmar-output")) {
    std::filesystem::current_path(dir_);
  }
  ~ScopedDir() {
    std::filesystem::current_path(old_cwd_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScopedDir(const ScopedDir&) = delete;
  ScopedDir& operator=(const ScopedDir&) = delete;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path old_cwd_;
  std::filesystem::path dir_;
};

// Runs in a fresh current directory.
class InTempDir : public ::testing::Test {
 protected:
  const std::filesystem::path& dir() const { return here_.dir(); }

 private:
  ScopedDir here_;
};

// Author 7, "line" citations: work 1 holds `lines`.
inline tlgbuild::Corpus OneWork(const Lines& lines) {
  tlgbuild::Corpus corpus;
  corpus.authors.push_back(
      worktest::MakeAuthor(7, "TESTUS", {worktest::MakeWork(1, "OPUS", {"line"}, lines)}));
  return corpus;
}

}  // namespace outputtest
