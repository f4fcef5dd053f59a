// The importer of open Greek texts: TEI editions in the CTS layout of
// canonical-greekLit and First1KGreek, and Tesserae .tess files, read into
// the builder's source (tlgbuild/source.h) and written by its writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tlgbuild/source.h"
#include "unicode/unicode.h"

namespace tlgimport {

// The file in OUT that records the numbers given to groups and works that
// have no TLG numbers, so that the next import of the same texts gives them
// the same numbers.
inline constexpr const char* kNumbersFile = "tlgimport-numbers.txt";
// The report of the last import, beside the corpus.
inline constexpr const char* kReportFile = "tlgimport-report.txt";
// Prose is wrapped into lines of at most this many Beta Code characters.
inline constexpr std::size_t kWrapColumn = 72;
// Numbers for groups without a TLG number, and for works without one.
inline constexpr int kFirstFreeAuthor = 6001;
inline constexpr int kLastFreeAuthor = 8999;
inline constexpr int kFirstFreeWork = 901;

// Numbers kept from one import to the next: key (a CTS URN, or tess: and
// the file's name) to number.
class Numbering {
 public:
  // Reads the file if it is there; a line it cannot read is an error.
  void Load(const std::filesystem::path& file);
  void Save(const std::filesystem::path& file) const;
  // The author number of a group: its TLG number, the one recorded, or the
  // next free one.
  int Author(const std::string& key, int tlg_number);
  // A work's number: its TLG number, the one recorded, or the next free one
  // of the author from `first_free` on.
  int Work(const std::string& author_key, const std::string& key, int tlg_number, int first_free);

 private:
  std::map<std::string, int> authors_;
  std::map<std::string, int> works_;  // key: author key, a tab, work key
};

struct WorkReport {
  std::string id;      // "0012.001 urn:cts:greekLit:tlg0012.tlg001.perseus-grc2"
  std::string source;  // the file read
  std::uint64_t lines = 0;
  std::uint64_t words = 0;
  UnconvertedCounts unconverted;
  std::uint64_t left_out = 0;  // characters outside every citation unit
  std::uint64_t reordered = 0; // lines put in citation order within their unit
  std::string skipped;         // why the work is not in the corpus, or empty
};

struct ImportReport {
  std::vector<WorkReport> works;
  std::vector<std::string> skipped_files;  // "path: reason"
  void Print(std::ostream& out) const;
};

struct ImportOptions {
  std::set<std::string> editions;  // edition URNs chosen by the user
  std::ostream* progress = nullptr;  // a line per text group read, when given
};

// Reads a CTS repository (its data/ directory, or DIR itself when it holds
// the groups) into a corpus; what it cannot read is reported and left out.
tlgbuild::Corpus ReadCts(const std::filesystem::path& dir, const ImportOptions& options,
                         Numbering& numbering, ImportReport& report);
// Reads the .tess files of DIR (and the part files of its subdirectories).
tlgbuild::Corpus ReadTess(const std::filesystem::path& dir, Numbering& numbering,
                          ImportReport& report);

// Prose: the Beta Code of a unit as lines of at most `width` characters,
// broken at blanks (a longer word is a line of its own, broken only if it
// is longer than a line can hold); a Latin passage that goes on past a
// break is opened again with & on the next line.
std::vector<std::string> WrapBeta(const std::string& beta, std::size_t width = kWrapColumn);

int TlgimportMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tlgimport
