// WALK: the walk over the works of the author/work list, the Author and
// Work entries that follow it, and how its steps are shown.
#include "commands/walk.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/services.h"
#include "citation/citation.h"
#include "commands/mainscreen.h"
#include "commands/makelist.h"
#include "commands/selection.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "corpus/file.h"
#include "platform/threads.h"
#include "search/ahead.h"
#include "search/work.h"
#include "ui/entry.h"
#include "ui/notice.h"
#include "ui/txtwin.h"

namespace {

// The citation line of the Cit. entry: at most 49 characters.
std::array<char, 50> cit_line{};

// The cursor stands on the list's last entry (or the list is empty).
bool AtLastEntry() { return CurrentAWIndex() >= static_cast<int>(AWSize()) - 1; }

// A walk that has opened this many works without a match starts its
// look-ahead: a walk from one match to the next in the same or the next
// works never waits for threads to start.
int works_before_lookahead = 8;

// Passes from the current entry over the next author's run, whose last
// entry is `last`, without opening the author: the cursors and auth_index
// stand as if its works had been opened and held no match, and the next
// step opens the author after it.
void PassOverRun(int last) {
  SetAWIndex(CurrentAWIndex() + 1);  // the run's first entry: the author cursor moves there
  SetAWIndex(last);
  ++auth_index;
}

// The citation line of the Cit. entry for a citation; answers its length.
std::size_t FormatCitLine(const citation_t& c, std::array<char, 50>& line) {
  // The levels' values joined by dots; text past the 49 characters is cut.
  std::size_t out = 0;
  for (int level = kLevelV; level <= kLevelZ; ++level) {
    if (level != kLevelV && out + 1 < line.size()) line[out++] = '.';
    for (const char* v = c[static_cast<std::size_t>(level)].level_val;
         *v != '\0' && out + 1 < line.size(); ++v) {
      line[out++] = *v;
    }
  }
  line[out] = '\0';
  return out;
}

// The row of the calling thread's current match, its texts in `texts`.
struct FindTexts {
  std::array<char, 50> citation{};
  std::array<char, kCitStrSize> full{};
};

FoundMatch FindHere(FindTexts& texts) {
  FoundMatch m;
  WorkMatchPlace(&m.block, &m.offset);
  // The lengths as the texts are written, where a view of each would look
  // for its end again.
  const std::size_t citation = FormatCitLine(*WorkCitStruct(), texts.citation);
  std::size_t full = 0;
  CitStrfromStruc(WorkCitStruct(), texts.full.data(), texts.full.size(), &full);
  m.citation = std::string_view(texts.citation.data(), citation);
  m.full_citation = std::string_view(texts.full.data(), full);
  const int line = WorkLineIndex();
  if (const std::uint8_t* text = WorkTextLine(line)) {
    m.text = std::string_view(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(WorkTextLineEnd(line) - text));
  }
  return m;
}

WalkFind AsWalkFind(int entry, int work_index, const FoundMatch& m) {
  return {entry, work_index, m.block, m.offset, m.citation, m.full_citation, m.text};
}

// An author's files and filtered work list as a worker opens them: the
// worker keeps the last author's, since it takes the works of one run a
// few at a time. A worker reads the text file itself, sixteen blocks at a
// time as the works need them, and keeps no view of it: a view for each
// worker of each author's file, mapped or read whole, took more time
// (mapping and faulting pages take the process's lock on its memory map,
// one worker after another) and more memory than reading the blocks a work
// needs.
struct WorkerAuthor {
  int first = -1;  // the entry that begins the author's run
  std::unique_ptr<plat::dos::File> idt;
  std::unique_ptr<plat::dos::File> txt;
  std::array<char*, kMaxWorkTitles + 1> titles{};
  std::array<char*, kMaxWorkTitles + 1> filtered{};
  std::array<std::int16_t, kMaxWorkTitles> starts{};
  std::array<std::int16_t, kMaxWorkTitles> ends{};
  std::int16_t held = 0;

  WorkerAuthor() = default;
  WorkerAuthor(const WorkerAuthor&) = delete;
  WorkerAuthor& operator=(const WorkerAuthor&) = delete;
  ~WorkerAuthor() { Close(); }

  void Close() {
    SetThreadTextFile(nullptr, nullptr);
    freeNameList(titles);
    titles.fill(nullptr);
    filtered.fill(nullptr);
    held = 0;
    txt.reset();
    idt.reset();
    first = -1;
  }

  // Opens the author of the run that begins at entry `run_first`, as
  // NewAuthor and GenerateWorkLists open it on the walk's thread; false
  // when a file cannot be opened (the walk then opens it and says so).
  bool Open(int run_first) {
    if (run_first == first) return txt != nullptr;
    Close();
    first = run_first;
    const auto author = AWAuthor(static_cast<std::uint16_t>(run_first));
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "TLG%04d.IDT", author);
    idt = OpenTLG(name.data());
    std::snprintf(name.data(), name.size(), "TLG%04d.TXT", author);
    txt = OpenTLG(name.data());
    if (!idt || !txt) {
      txt.reset();
      return false;
    }
    std::array<std::int16_t, kMaxWorkTitles> blocks{};
    std::array<std::int16_t, kMaxWorkTitles> nums{};
    std::array<std::int16_t, kMaxWorkTitles> wnums{};
    const std::uint16_t works = GetWorks(idt.get(), titles, blocks, nums);
    held =
        FilterWorkList(works, nums, titles, filtered, blocks, starts, ends, nums, wnums, run_first);
    SetThreadTextFile(txt.get(), nullptr);
    return true;
  }
};

// Searches, on a worker, the work of entry `entry`, the k-th of the run
// that begins at `run_first`, as OpenCurrentWork and NextMatch open and
// step through it on the walk's thread (the k-th entry of a run opens the
// k-th work of the author's filtered list).
void SearchEntryOf(WorkerAuthor& author, int run_first, int entry, int context, JobFinds& finds,
                   const std::atomic<bool>& quit) {
  if (!author.Open(run_first)) return;
  WorkChangeContext(context);
  const int k = entry - run_first;
  if (k < author.held) {
    const auto i = static_cast<std::size_t>(k);
    const auto e = static_cast<std::uint16_t>(entry);
    FindTexts texts;
    if (NewWork(author.txt.get(), author.filtered[i], AWAuthor(e), AWWork(e), author.starts[i],
                author.ends[i], 1) != 0) {
      do {
        if (quit.load(std::memory_order_relaxed)) return;
        finds.Add(FindHere(texts));
      } while (NextMatch() != 0);
    }
  }
  finds.searched = true;
}

void SearchEntry(int run_first, int entry, int context, JobFinds& finds,
                 const std::atomic<bool>& quit) {
  thread_local WorkerAuthor author;
  try {
    SearchEntryOf(author, run_first, entry, context, finds, quit);
  } catch (const ThreadFault&) {
    // What the fault left is not to be trusted: the author is opened
    // afresh for the next work.
    author.Close();
    throw;
  }
}

// The workers that search the rows of a walk of `threads` threads. The
// walk's thread only hands the rows over and waits for the next work, so
// as many workers as threads search (two threads took longer with one
// worker than the walk alone); but no more than the machine's cores beside
// the walk's thread, which the rows of a common word keep busy: on every
// core, one worker fewer made the common word's rows faster, by more than
// it made a rare word's slower.
int RowWorkers(int threads) {
  return std::max(2, std::min(threads, plat::hardwareThreads() - 1));
}

// The works of the runs of authors of the list from entry `from` on, but
// for the list's last, searched ahead on workers, one work a job.
class RowsAhead {
 public:
  RowsAhead(int from, int threads) {
    const int size = AWSize();
    for (int i = from; i < size; ++i) {
      const auto here = static_cast<std::uint16_t>(i);
      if (i == from || AWAuthor(here) != AWAuthor(static_cast<std::uint16_t>(i - 1))) {
        first_.push_back(i);
        last_.push_back(i);
      } else {
        last_.back() = i;
      }
    }
    if (!first_.empty()) {
      first_.pop_back();
      last_.pop_back();
    }
    // The jobs are the runs' entries, in list order: job j is entry from + j.
    from_ = from;
    const std::size_t jobs = last_.empty() ? 0 : static_cast<std::size_t>(last_.back() - from + 1);
    const int context = Work.context;
    std::vector<int> groups(jobs);
    for (std::size_t run = 0; run < first_.size(); ++run) {
      for (int e = first_[run]; e <= last_[run]; ++e)
        groups[static_cast<std::size_t>(e - from)] = static_cast<int>(run);
    }
    ahead_ = std::make_unique<SearchAhead>(
        std::move(groups),
        [this, context](std::size_t job, JobFinds& finds, const std::atomic<bool>& quit) {
          const int entry = from_ + static_cast<int>(job);
          SearchEntry(RunFirst(entry), entry, context, finds, quit);
        },
        RowWorkers(threads), 64 * threads);
  }

  // The run that begins at entry `entry`, or -1.
  int RunAt(int entry) const {
    const auto it = std::lower_bound(first_.begin(), first_.end(), entry);
    return it != first_.end() && *it == entry ? static_cast<int>(it - first_.begin()) : -1;
  }
  int Last(int run) const { return last_[static_cast<std::size_t>(run)]; }
  // The finds of the work of entry `entry`.
  JobFinds Take(int entry) { return ahead_->Take(static_cast<std::size_t>(entry - from_)); }

 private:
  // The first entry of the run that holds entry `entry`.
  int RunFirst(int entry) const {
    const auto it = std::upper_bound(first_.begin(), first_.end(), entry);
    return *(it - 1);
  }

  int from_ = 0;
  std::vector<int> first_;
  std::vector<int> last_;
  std::unique_ptr<SearchAhead> ahead_;
};

}  // namespace

// Every command that opens a work or moves its current line shows it here
// before it ends, so that the window and the entries always agree.
void ShowText() { displayText(txtwin); }

// The Author and Work entries follow the walk over the list.
void ShowSelection() {
  EntrySetValue(author_entry, CurrentAuthorName());
  EntrySetValue(work_entry, work_index >= 0 && work_index < num_f_works
                                ? filter_wlist[static_cast<std::size_t>(work_index)]
                                : "");
}

std::uint16_t OpenCurrentWork() {
  if (WorkListsHeld() == 0) {
    work_is_open = 0;
    return 0;
  }
  const auto i = static_cast<std::size_t>(work_index);
  const auto current = static_cast<std::uint16_t>(CurrentAWIndex());
  work_is_open = static_cast<std::uint16_t>(NewWork(TextFile(), filter_wlist[i], AWAuthor(current),
                                                    AWWork(current), filter_blist[i],
                                                    filter_elist[i], text_search));
  return work_is_open;
}

std::uint16_t OpenNextWork() {
  const int first = AuthorAWIndex();
  if (SetAWIndex(CurrentAWIndex() + 1) == 0) return 0;
  if (AuthorAWIndex() != first) {
    ++auth_index;
    NewAuthor(AWAuthor(static_cast<std::uint16_t>(CurrentAWIndex())));
    // The Work entry takes the new author's list, as choosing the author
    // gives it.
    WorksForAuthor();
  } else {
    ++work_index;
  }
  return OpenCurrentWork();
}

void SetWorksBeforeLookahead(int works) { works_before_lookahead = std::max(works, 0); }

std::uint16_t WalkToNextMatch() {
  // With more threads than one, workers look ahead at the authors after
  // the current one for whether their files can hold a match at all; the
  // walk passes over those that cannot, and opens, searches and stops at
  // every other work in list order as it does alone.
  std::unique_ptr<WalkAhead> ahead;
  int opened = 0;
  for (;;) {
    if (!ahead && WalkThreads() > 1 && ++opened > works_before_lookahead) {
      ahead = std::make_unique<WalkAhead>(CurrentAWIndex(), WalkThreads());
    }
    if (ahead) {
      const int skip = ahead->SkipFrom(CurrentAWIndex());
      if (skip >= 0) {
        PassOverRun(skip);
        continue;
      }
    }
    if (OpenNextWork() == 1) return 1;
    if (AtLastEntry()) return 0;
  }
}

std::uint16_t GoToNextMatchCitation() {
  if (NextMatch() != 0) return 1;
  if (AtLastEntry()) return 0;
  return WalkToNextMatch();
}

std::uint16_t WalkRows(const std::function<bool(const WalkFind&)>& visit) {
  FindTexts texts;
  auto visit_here = [&] {
    return visit(AsWalkFind(CurrentAWIndex(), work_index, FindHere(texts)));
  };
  while (work_is_open != 0 && NextMatch() != 0) {
    if (!visit_here()) return 1;
  }
  std::unique_ptr<RowsAhead> ahead;
  for (;;) {
    if (AtLastEntry()) return 0;
    const int next = CurrentAWIndex() + 1;
    const bool run_starts = AWAuthor(static_cast<std::uint16_t>(next)) !=
                            AWAuthor(static_cast<std::uint16_t>(next - 1));
    if (run_starts && text_search == 1 && WalkThreads() > 1) {
      if (!ahead) ahead = std::make_unique<RowsAhead>(next, WalkThreads());
      if (const int run = ahead->RunAt(next); run >= 0) {
        // The run's works one by one, as the workers found their matches;
        // from a work they did not search on, the walk searches the rest of
        // the run itself.
        const int last = ahead->Last(run);
        int entry = next;
        for (; entry <= last; ++entry) {
          const JobFinds finds = ahead->Take(entry);
          if (!finds.searched) break;
          for (std::size_t i = 0; i < finds.size(); ++i) {
            const WalkFind f = AsWalkFind(entry, entry - next, finds.Record(i));
            if (visit(f)) continue;
            // Stopped inside the run: its work opened again at the match.
            WalkPlace place;
            place.valid = true;
            place.aw_index = f.entry;
            place.author_first = next;
            place.author = static_cast<std::int16_t>(auth_index + 1);
            place.work = static_cast<std::int16_t>(f.work_index);
            place.at_match = true;
            place.block = f.block;
            place.offset = f.offset;
            ReturnToPlace(place);
            return 1;
          }
        }
        if (entry > last) {
          PassOverRun(last);
          continue;
        }
        if (entry > next) {
          // The author opened and its work list made as the step onto the
          // run does, and the cursors on the work the walk searches next.
          PassOverRun(entry - 1);
          NewAuthor(AWAuthor(static_cast<std::uint16_t>(entry)));
          WorksForAuthor();
          work_index = static_cast<std::int16_t>(entry - 1 - next);
        }
      }
    }
    if (OpenNextWork() == 1) {
      do {
        if (!visit_here()) return 1;
      } while (NextMatch() != 0);
    }
  }
}

void ShowMatch(std::uint16_t found) {
  if (found == 1) {
    ShowSelection();
    ShowText();
    SetNewCit();
  } else {
    ShowNotice("       No More Matches       ", 2);
  }
}

WalkPlace CurrentWalkPlace() {
  WalkPlace place;
  if (work_is_open == 0 || WorkIsOpen() == 0 || WorkListsHeld() == 0) return place;
  place.valid = true;
  place.aw_index = CurrentAWIndex();
  place.author_first = AuthorAWIndex();
  place.author = auth_index;
  place.work = work_index;
  place.at_match = WorkMatchPlace(&place.block, &place.offset);
  return place;
}

std::uint16_t ReturnToPlace(const WalkPlace& place) {
  if (!place.valid || WorkListsHeld() == 0) return 0;
  const bool other_author = auth_index != place.author;
  // The author's first entry first, so that the list's author cursor
  // stands there, then the work's.
  if (SetAWIndex(place.author_first) == 0 || SetAWIndex(place.aw_index) == 0) return 0;
  if (other_author) {
    NewAuthor(AWAuthor(static_cast<std::uint16_t>(CurrentAWIndex())));
    WorksForAuthor();
  }
  auth_index = place.author;
  work_index = place.work;
  if (OpenCurrentWork() != 1 || !place.at_match) return work_is_open;
  // The work's matches again, up to the one the walk stood on.
  auto before_place = [&place] {
    int block = 0;
    int offset = 0;
    if (!WorkMatchPlace(&block, &offset)) return false;
    return block < place.block || (block == place.block && offset < place.offset);
  };
  while (before_place()) {
    if (NextMatch() == 0) {
      // The place is gone (the window had moved since): the work's first
      // match stands for it.
      return OpenCurrentWork();
    }
  }
  return work_is_open;
}

void ShowWalkEnd(const WalkPlace& from) {
  if (ReturnToPlace(from) == 1) {
    ShowSelection();
    ShowText();
    SetNewCit();
    return;
  }
  ShowSelection();
  blankText(txtwin);
}

void SetNewCit() {
  FormatCitLine(*WorkCitStruct(), cit_line);
  EntrySetValue(cit_entry, cit_line.data());
}

void authorsForWord() {
  if (author_list[0] != nullptr) {
    freeNameList(author_list);
    EntrySetList(author_entry, nullptr, 0);
    EntrySetValue(author_entry, "");
    author_list[0] = nullptr;
  }
  const std::uint16_t names = createAuthorNameList(author_list);
  auth_index = 0;
  EntrySetValue(author_entry, author_list[0] != nullptr ? author_list[0] : "");
  EntrySetList(author_entry, author_list.data(), static_cast<std::int16_t>(names));
}

void WorksForAuthor() {
  makeNotice("Making Work List", 2, 0);
  GenerateWorkLists();
  // An author whose ID table holds none of its listed works has no work to
  // choose: the Work entry stays empty and nothing is set.
  work_is_set = num_f_works > 0 ? 1 : 0;
  EntrySetValue(work_entry, num_f_works > 0 ? filter_wlist[0] : "");
  EntrySetList(work_entry, filter_wlist.data(), num_f_works);
  noticeDown();
}
