// The corpus builder: writes every file of a corpus in the TLG CD-ROM
// format into one directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tlgbuild/source.h"

namespace tlgbuild {

inline constexpr int kMaxAuthors = 849;
inline constexpr int kMaxWorksPerAuthor = 403;
inline constexpr int kSerialCount = 4778;
inline constexpr std::size_t kAuthorTableSize = 26624;
inline constexpr std::size_t kCanonIdtSize = 2048;
inline constexpr std::size_t kMaxTextLine = 250;
inline constexpr std::size_t kMaxCanonLine = 99;
inline constexpr std::size_t kMaxLevelValue = 19;
// The full dotted form of a line's citation (0012.001.0.0.0.0.1.5.) as it
// is saved and printed.
inline constexpr std::size_t kMaxFullCitation = 79;

struct BuildOptions {
  // Every n-th choice of a byte form takes another form that gives the same
  // value (see FormChooser); 0 writes the shortest forms only.
  int variety_period = 7;
};

// Where a work ended up.
struct WorkLayout {
  int author = 0;
  int work = 0;
  int serial = 0;                  // 1-based place in TLGAWLST.INX
  std::uint32_t start_block = 0;   // block of the work's first line
  std::uint32_t end_block = 0;     // block of the work's last line
  std::size_t lines = 0;
};

struct BuildReport {
  int authors = 0;
  int works = 0;
  std::uint64_t lines = 0;
  std::uint64_t tokens = 0;          // words of running text
  std::uint64_t words = 0;           // distinct forms in the word list
  std::uint32_t word_list_blocks_used = 0;
  std::uint64_t text_bytes = 0;      // all TLGnnnn.TXT
  std::uint64_t total_bytes = 0;     // every file written
  std::vector<WorkLayout> layout;    // in serial order
};

// Writes authors one at a time, in increasing author number, so that a
// corpus of any size never has to be held whole.
class CorpusWriter {
 public:
  CorpusWriter(std::filesystem::path out_dir, BuildOptions options = {});
  ~CorpusWriter();
  CorpusWriter(const CorpusWriter&) = delete;
  CorpusWriter& operator=(const CorpusWriter&) = delete;

  // Checks the author and writes its TLGnnnn.TXT and TLGnnnn.IDT.
  void AddAuthor(const SourceAuthor& author);
  // Writes the word index, the author/work list, the author table and the
  // canon.
  BuildReport Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Checks the limits of the format that a corpus can be held to before any
// file is written: authors, works in the corpus and per author, the length
// of text lines. Throws a BuildError naming the limit and how far it is
// exceeded.
void CheckCorpusLimits(const Corpus& corpus);

// Builds a whole corpus (authors and works in any order) into `out_dir`.
BuildReport BuildCorpus(const Corpus& corpus, const std::filesystem::path& out_dir,
                        const BuildOptions& options = {});

// Builds through `build` into a directory of its own inside `out_dir` and
// moves the files into `out_dir` only when the whole corpus is written, so
// that a fault or a limit met half-way leaves the corpus that was there (or
// none) and never a partial one.
BuildReport Staged(const std::filesystem::path& out_dir,
                   const std::function<BuildReport(const std::filesystem::path&)>& build);
// BuildCorpus through Staged.
BuildReport BuildCorpusStaged(const Corpus& corpus, const std::filesystem::path& out_dir,
                              const BuildOptions& options = {});

// The size of every file in `dir`, added up.
std::uint64_t DirectorySize(const std::filesystem::path& dir);

}  // namespace tlgbuild
