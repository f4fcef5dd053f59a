// corpus_bench: the engine's operations timed on a corpus on disk, one case
// a process, so that the peak resident memory printed at the end is that of
// the one case (the process's own pages included).
//
//   corpus_bench CORPUS_DIR CASE [ARGUMENT] [--reps N] [--threads N]
//
//   startup            Initialize (configuration read through drive C, the
//                      corpus on drive D of the machine profile); timed once,
//                      run the process again for more samples
//   words PATTERN      one word-list search (CreateWordList)
//   whole PATTERN      the same, answering yes to the whole-list question
//   works EXPRESSION   the works that hold the expression: the word counts
//                      of every pattern combined (SNListFromPTree) and made
//                      into the author/work list (CreateAWList)
//   walk EXPRESSION    the all-matches walk over every work of the corpus
//   walk-listed EXPRESSION
//                      the same walk over the works the word counts list
//   rows EXPRESSION    All Matches in All Text as the query tool walks it:
//                      the Find menu's first match (FindAllMatchesInText),
//                      then every further match as a row (WalkRows), with
//                      the runs of authors ahead searched on the threads
//   goto               the longest work opened and a citation near its end
//                      looked up (NewWork, then WorkGotoCit)
//   authors            the walk's steps for each author alone: its files
//                      opened (NewAuthor) and its works read from the ID
//                      table, for every author of the corpus, no work opened
//
// The walk is made of the engine's own steps in the order the next-match
// command takes them: for each entry of the author/work list, the author's
// files opened when the author changes (NewAuthor) and the author's works
// read from the ID table, then the work opened in search mode (NewWork,
// which finds the first match) and NextMatch until the work has no more;
// then the next entry.
//
// Prints one line: case, median and fastest time in nanoseconds, the
// number of samples, the peak resident set in KB, and what was found.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/tlgmem.h"
#include "bench_machine.h"
#include "citation/citation.h"
#include "citation/citlow.h"
#include "commands/mainscreen.h"
#include "commands/search.h"
#include "commands/selection.h"
#include "commands/walk.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/inxfile.h"
#include "corpus/snlist.h"
#include "corpus/wlist.h"
#include "pattern/ptree.h"
#include "pattern/strsrch.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "search/ahead.h"
#include "search/work.h"
#include "ui/entry.h"
#include "ui/notice.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kKeyY = 0x1579;

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::int64_t Nanos(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

// Prints the result line of a case.
void Report(const char* name, const std::vector<std::int64_t>& samples, const std::string& found) {
  std::vector<std::int64_t> sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  const std::int64_t median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  std::printf("%s\t%lld\t%lld\t%zu\t%ld\t%s\n", name, static_cast<long long>(median),
              static_cast<long long>(sorted.front()), n, PeakRssKb(), found.c_str());
}

// Runs `op` once untimed to warm up, then `reps` times timed.
std::vector<std::int64_t> Repeat(int reps, const std::function<void()>& op) {
  op();  // warm-up
  std::vector<std::int64_t> samples;
  samples.reserve(static_cast<std::size_t>(reps));
  for (int i = 0; i < reps; ++i) {
    const auto start = Clock::now();
    op();
    samples.push_back(Nanos(Clock::now() - start));
  }
  return samples;
}

// A program directory with its configuration, mapped as drive C beside the
// corpus on drive D.
fs::path SetUpMachine(const fs::path& corpus) {
  const fs::path prog = fs::temp_directory_path() / ("corpus_bench_" + std::to_string(getpid()));
  bench::SetUpMachine(prog, corpus);
  // The notices are drawn and the question asked as in the program.
  setEngineNotices(&kScreenNotices);
  return prog;
}

// One work of an author's ID table: its number and its blocks, the end
// block being where the next work of the table starts (-1 for the last).
struct WorkRange {
  int work;
  int start;
  int end;
};

// The works of the current author's ID table in table order.
std::vector<WorkRange> AuthorWorks() {
  std::vector<WorkRange> works;
  for (const auto& [work, start] : bench::TableWorks()) works.push_back({work, start, -1});
  for (std::size_t i = 0; i + 1 < works.size(); ++i) works[i].end = works[i + 1].start;
  return works;
}

struct WalkResult {
  int works_opened = 0;
  int works_with_match = 0;
  long matches = 0;
  int authors_passed = 0;  // passed over by the look-ahead
};

// The all-matches walk over the current author/work list.
WalkResult Walk() {
  WalkResult r;
  int author = -1;
  std::vector<WorkRange> works;
  // With more threads than one, the look-ahead passes over the authors
  // whose files hold no candidate, as the workstation's walk does.
  std::unique_ptr<WalkAhead> ahead;
  if (WalkThreads() > 1) ahead = std::make_unique<WalkAhead>(-1, WalkThreads());
  for (int i = 0; i < AWSize(); ++i) {
    const int a = AWAuthor(static_cast<std::uint16_t>(i));
    const int w = AWWork(static_cast<std::uint16_t>(i));
    if (a != author && ahead) {
      const int skip = ahead->SkipFrom(i - 1);
      if (skip >= 0) {
        ++r.authors_passed;
        i = skip;
        continue;
      }
    }
    if (a != author) {
      author = a;
      NewAuthor(a);
      works = AuthorWorks();
    }
    const auto it =
        std::find_if(works.begin(), works.end(), [w](const WorkRange& x) { return x.work == w; });
    if (it == works.end()) continue;
    ++r.works_opened;
    if (NewWork(TextFile(), "work", a, w, it->start, it->end, 1) == 0) continue;
    ++r.works_with_match;
    do {
      ++r.matches;
    } while (NextMatch() != 0);
  }
  return r;
}

// Opens each author of the current author/work list once, in list order,
// and gives its number and its works read from the ID table to `visit`.
template <typename Visit>
void ForEachAuthor(Visit visit) {
  int author = -1;
  for (int i = 0; i < AWSize(); ++i) {
    const int a = AWAuthor(static_cast<std::uint16_t>(i));
    if (a == author) continue;
    author = a;
    NewAuthor(a);
    visit(a, AuthorWorks());
  }
}

// What the walk does once an author, for every author of the full list:
// the author's files opened and the works read from its ID table.
WalkResult OpenAuthors() {
  WalkResult r;
  ForEachAuthor([&r](int, const std::vector<WorkRange>& works) {
    r.works_opened += static_cast<int>(works.size());
    ++r.authors_passed;
  });
  CloseAuthor();
  return r;
}

// The longest work of the corpus: author, work and blocks.
struct Longest {
  int author = 0;
  WorkRange range{0, 0, -1};
  int blocks = -1;
};

Longest FindLongest() {
  CreateFullAWList();
  Longest best;
  ForEachAuthor([&best](int a, const std::vector<WorkRange>& works) {
    const long file_blocks =
        TextFile() == nullptr ? 0 : static_cast<long>(TextFile()->size() / 8192);
    for (const WorkRange& w : works) {
      const int end = w.end < 0 ? static_cast<int>(file_blocks) - 1 : w.end;
      if (end - w.start > best.blocks) {
        best.author = a;
        best.range = w;
        best.blocks = end - w.start;
      }
    }
  });
  FreeAWList();
  return best;
}

std::string CitLine(const citation_t* cit) {
  std::string s;
  for (int level = kLevelV; level <= kLevelZ; ++level) {
    if (level != kLevelV) s += '.';
    s += (*cit)[level].level_val;
  }
  return s;
}

int Usage() {
  std::fprintf(stderr,
               "usage: corpus_bench CORPUS_DIR startup|words P|whole P|works E|walk E|"
               "walk-listed E|rows E|goto|authors [--reps N] [--threads N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const fs::path corpus = argv[1];
  const std::string what = argv[2];
  std::string arg;
  int reps = 11;
  // One thread unless asked, so that the cases compare with the peers on one.
  SetWalkThreads(1);
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      SetWalkThreads(std::max(1, std::atoi(argv[++i])));
      continue;
    }
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else {
      arg = argv[i];
    }
  }
  const bool needs_arg = what != "startup" && what != "goto" && what != "authors";
  if (needs_arg && arg.empty()) return Usage();

  const fs::path prog = SetUpMachine(corpus);
  if (what == "startup") {
    const auto start = Clock::now();
    Initialize();
    Report("startup", {Nanos(Clock::now() - start)}, "");
  } else {
    Initialize();
  }
  searchtype = 0;

  if (what == "words" || what == "whole") {
    // The blocks the search reads, as the search itself selects them.
    WORDTEXT text{};
    std::strncpy(text.text.data(), arg.c_str(), text.text.size() - 1);
    MassageWord(text.text.data(), text.m_text.data());
    WORD pattern{};
    pattern.word_text = &text;
    plat::headless::pushKey(kKeyY);
    const int blocks = BlockExtent(&pattern) == 0
                           ? 0
                           : pattern.word_loc.end_wlblock - pattern.word_loc.start_wlblock + 1;
    std::int32_t found = 0;
    const auto samples = Repeat(reps, [&] {
      // Yes to the whole-list question; elsewhere a key that the first
      // Escape poll throws away.
      plat::headless::pushKey(kKeyY);
      found = CreateWordList(arg.c_str(), 1);
      FreeWordList();
    });
    Report((what + " " + arg).c_str(), samples,
           "words=" + std::to_string(found) + " blocks=" + std::to_string(blocks));
  } else if (what == "works") {
    if (Parse(arg.c_str()) == 0) return Usage();
    int entries = 0;
    std::uint32_t total = 0;
    const auto samples = Repeat(reps, [&] {
      for (int k = 0; k < PTreePatternCount(); ++k) plat::headless::pushKey(kKeyY);
      std::uint16_t* list = SNListFromPTree(ParseTree());
      entries = list == nullptr ? 0 : CreateAWList(list);
      total = MatchTotal();
      FreeAWList();
    });
    Report(("works " + arg).c_str(), samples,
           "works=" + std::to_string(entries) + " total=" + std::to_string(total));
  } else if (what == "walk" || what == "walk-listed") {
    if (Parse(arg.c_str()) == 0) return Usage();
    const bool listed = what == "walk-listed";
    if (listed) {
      for (int k = 0; k < PTreePatternCount(); ++k) plat::headless::pushKey(kKeyY);
      std::uint16_t* list = SNListFromPTree(ParseTree());
      if (list == nullptr || CreateAWList(list) == 0) {
        std::fprintf(stderr, "corpus_bench: no work holds %s\n", arg.c_str());
        return 1;
      }
    } else {
      CreateFullAWList();
    }
    WalkResult result;
    const auto samples = Repeat(reps, [&] { result = Walk(); });
    Report((what + " " + arg).c_str(), samples,
           "opened=" + std::to_string(result.works_opened) +
               " with_match=" + std::to_string(result.works_with_match) +
               " matches=" + std::to_string(result.matches) +
               " threads=" + std::to_string(WalkThreads()) +
               " authors_passed=" + std::to_string(result.authors_passed));
  } else if (what == "rows") {
    // The Find menu's command reads the pattern from the main screen's
    // entry; nothing is drawn, as in the query tool.
    plat::gfx::setUnseen(true);
    BringUpMainScreen();
    long rows = 0;
    std::size_t bytes = 0;
    const auto samples = Repeat(reps, [&] {
      EntrySetValue(word_entry, arg.c_str());
      FindAllMatchesInText();
      rows = 0;
      bytes = 0;
      if (work_is_open == 0) return;
      ++rows;
      WalkRows([&](const WalkFind& f) {
        ++rows;
        bytes += f.citation.size() + f.full_citation.size() + f.text.size();
        return true;
      });
    });
    Report(("rows " + arg).c_str(), samples,
           "rows=" + std::to_string(rows) + " row_bytes=" + std::to_string(bytes) +
               " threads=" + std::to_string(WalkThreads()));
  } else if (what == "goto") {
    const Longest longest = FindLongest();
    NewAuthor(longest.author);
    auto open = [&] {
      return NewWork(TextFile(), "work", longest.author, longest.range.work, longest.range.start,
                     longest.range.end, 0);
    };
    // The citation of the line nine tenths into the work.
    open();
    int lines = 1;
    while (WorkMoveLineIndex(1) != 0) ++lines;
    open();
    for (int k = 1; k < lines * 9 / 10 && WorkMoveLineIndex(1) != 0;) ++k;
    const std::string target = CitLine(WorkCitStruct());
    unsigned int found = 0;
    const auto samples = Repeat(reps, [&] {
      open();
      found = WorkGotoCit(target.c_str());
    });
    const bool same = found != 0 && CitLine(WorkCitStruct()) == target;
    char detail[256];
    std::snprintf(detail, sizeof detail, "work=%d.%d blocks=%d lines=%d cit=%s found=%s",
                  longest.author, longest.range.work, longest.blocks + 1, lines, target.c_str(),
                  same ? "yes" : "no");
    Report("goto", samples, detail);
  } else if (what == "authors") {
    CreateFullAWList();
    WalkResult result;
    const auto samples = Repeat(reps, [&] { result = OpenAuthors(); });
    Report("authors", samples,
           "authors=" + std::to_string(result.authors_passed) +
               " works=" + std::to_string(result.works_opened));
  } else if (what != "startup") {
    return Usage();
  }
  std::fflush(stdout);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(prog);
  return 0;
}
