// WALK: the walk over the works of the author/work list, the Author and
// Work entries that follow it, and how its steps are shown.
#include "commands/walk.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "commands/mainscreen.h"
#include "commands/makelist.h"
#include "commands/selection.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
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
  const citation_t& c = *WorkCitStruct();
  // Text past the 49 characters is cut; only a failed formatting leaves the line empty.
  if (std::snprintf(cit_line.data(), cit_line.size(), "%s.%s.%s.%s.%s", c[kLevelV].level_val,
                    c[kLevelW].level_val, c[kLevelX].level_val, c[kLevelY].level_val,
                    c[kLevelZ].level_val) < 0) {
    cit_line[0] = '\0';
  }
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
