#include "tlgbuild/cli.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "tlgbuild/source.h"
#include "tlgbuild/synth.h"
#include "tlgbuild/writer.h"

namespace tlgbuild {
namespace {

std::string Megabytes(std::uint64_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return buf;
}

bool ParseCount(std::string_view text, std::uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

void Summary(std::ostream& out, const char* tool, const BuildReport& r, const std::string& dir,
             double seconds) {
  out << tool << ": " << r.authors << " authors, " << r.works << " works, " << r.lines << " lines, "
      << r.tokens << " words of text, " << r.words << " word forms in " << r.word_list_blocks_used
      << " of the 1204 word-list blocks\n";
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  out << tool << ": text " << Megabytes(r.text_bytes) << ", corpus " << Megabytes(r.total_bytes) << " ("
      << r.total_bytes << " bytes) in " << dir << ", built in " << time << "\n";
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int TlgbuildMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  if (argc != 3) {
    err << "usage: tlgbuild SOURCE_DIR OUT_DIR\n"
           "  builds a corpus in the TLG CD-ROM format from the source files (*.txt) of SOURCE_DIR\n";
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  try {
    const Corpus corpus = LoadSourceDir(argv[1]);
    CheckCorpusLimits(corpus);
    const BuildReport report = BuildCorpusStaged(corpus, argv[2]);
    Summary(out, "tlgbuild", report, argv[2], Since(start));
  } catch (const BuildError& e) {
    err << "tlgbuild: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "tlgbuild: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

int TlgsynthMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  static const char kUsage[] =
      "usage: tlgsynth SEED OUT_DIR [--full] [--authors N] [--works N] [--lines N] [--vocabulary N]\n"
      "  builds a synthetic corpus; --full makes one of the disc's size (4778 works,\n"
      "  a full word list); --vocabulary 0 fills the word list\n";
  std::uint64_t seed = 0;
  if (argc < 3 || !ParseCount(argv[1], seed)) {
    err << kUsage;
    return 2;
  }
  bool full = false;
  for (int i = 3; i < argc; ++i) full = full || std::string_view(argv[i]) == "--full";
  // The full size first; options given beside it still apply.
  SynthOptions options = full ? FullSizeOptions(seed) : SynthOptions{};
  options.seed = seed;
  for (int i = 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--full") continue;
    std::uint64_t n = 0;
    if (i + 1 >= argc || !ParseCount(argv[i + 1], n) || n > 1000000000) {
      err << kUsage;
      return 2;
    }
    ++i;
    if (arg == "--authors") {
      options.authors = static_cast<int>(n);
    } else if (arg == "--works") {
      options.works = static_cast<int>(n);
    } else if (arg == "--lines") {
      options.mean_lines = static_cast<int>(n);
    } else if (arg == "--vocabulary") {
      options.vocabulary = static_cast<std::uint32_t>(n);
    } else {
      err << kUsage;
      return 2;
    }
  }
  // The format's limits, said rather than clamped: a corpus of another
  // size than asked for is no answer.
  if (options.authors > kMaxAuthors) {
    err << "tlgsynth: --authors " << options.authors << " is " << options.authors - kMaxAuthors
        << " more than the " << kMaxAuthors << " authors the format holds\n";
    return 2;
  }
  if (options.works > kSerialCount) {
    err << "tlgsynth: --works " << options.works << " is " << options.works - kSerialCount
        << " more than the " << kSerialCount << " works TLGAWLST.INX holds\n";
    return 2;
  }
  if (options.works > options.authors * kMaxWorksPerAuthor) {
    err << "tlgsynth: --works " << options.works << " is " << options.works - options.authors * kMaxWorksPerAuthor
        << " more than " << options.authors << " authors hold at " << kMaxWorksPerAuthor << " works each\n";
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  try {
    const BuildReport report =
        Staged(argv[2], [&](const std::filesystem::path& dir) { return BuildSyntheticCorpus(options, dir); });
    Summary(out, "tlgsynth", report, argv[2], Since(start));
  } catch (const std::exception& e) {
    err << "tlgsynth: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tlgbuild
