// Corpus fixtures for tests: a corpus built from source text into a fresh
// temporary directory, removed again with the object.
//
//   tlgbuild::TempCorpus corpus(
//       "author 7 Testus\n"
//       "work 1 Opus\n"
//       "level line\n"
//       "1\tLO/GOS KAI\\ E)/RGON\n");
//   corpus.dir();     // the directory holding AUTHTAB.DIR, TLG0007.TXT, ...
//   corpus.report();  // what was written, with every work's blocks
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tlgbuild/source.h"
#include "tlgbuild/writer.h"

namespace tlgbuild {

class TempCorpus {
 public:
  // Builds the source text (the format of source files) or a corpus made
  // in code. Faults of the source throw BuildError.
  explicit TempCorpus(std::string_view source_text, const BuildOptions& options = {});
  explicit TempCorpus(const Corpus& corpus, const BuildOptions& options = {});
  ~TempCorpus();
  TempCorpus(const TempCorpus&) = delete;
  TempCorpus& operator=(const TempCorpus&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file(std::string_view name) const { return dir_ / std::string(name); }
  const BuildReport& report() const { return report_; }

 private:
  std::filesystem::path dir_;
  BuildReport report_;
};

// A new empty directory under the system's temporary directory.
std::filesystem::path MakeTempDir(std::string_view prefix);

}  // namespace tlgbuild
