// The text commands.
#include "commands/textcmd.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "commands/callback.h"
#include "commands/mainscreen.h"
#include "commands/makelist.h"
#include "commands/search.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "pattern/ptree.h"
#include "search/work.h"
#include "ui/entry.h"
#include "ui/notice.h"
#include "ui/txtwin.h"

namespace {

// The citation line of the Cit. entry: at most 49 characters.
std::array<char, 50> cit_line{};

// Characters of a citation and of a context read from their entries.
constexpr std::size_t kCitChars = 79;
constexpr std::size_t kContextChars = 19;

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

// The cursor stands on the list's last entry (or the list is empty).
bool AtLastEntry() { return CurrentAWIndex() >= static_cast<int>(AWSize()) - 1; }

bool WorkChosen() { return work_is_set != 0 && WorkListsHeld() != 0; }

}  // namespace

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

void GetTextForWord() {
  if (!WorkChosen()) {
    ShowNotice("     No work selected yet     ", 1);
    return;
  }
  if (OpenCurrentWork() == 1) {
    ShowText();
  } else {
    ShowNotice("Can not find match or open work", 1);
  }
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

std::uint16_t WalkToNextMatch() {
  for (;;) {
    if (OpenNextWork() == 1) return 1;
    if (AtLastEntry()) return 0;
  }
}

void SetNextWork() {
  if (WorkListsHeld() == 0) {
    ShowNotice("     No more works or authors    ", 2);
    return;
  }
  const int before = CurrentAWIndex();
  const std::uint16_t opened = WalkToNextMatch();
  if (CurrentAWIndex() != before) ShowSelection();
  if (opened == 1) {
    // The entries name the new work: the window shows it at once.
    ShowText();
  } else {
    // A walk that left the open work for works without a match opened none
    // to show: the window is emptied, as the entries name the list's end.
    if (CurrentAWIndex() != before) blankText(txtwin);
    ShowNotice("     No more works or authors    ", 2);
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

void GotoNextMatch() {
  if (!WorkChosen()) {
    ShowNotice("    No work specified yet     ", 2);
    return;
  }
  if (text_search == 0) {
    ShowNotice("    No pattern specified yet     ", 2);
    return;
  }
  if (work_is_open == 0) {
    // The chosen work was never opened: its first match is the next one.
    const std::uint16_t found = OpenCurrentWork() == 1 ? 1 : WalkToNextMatch();
    if (found == 0) ShowWalkEnd(WalkPlace{});
    ShowMatch(found);
    return;
  }
  const WalkPlace here = CurrentWalkPlace();
  const std::uint16_t found = GoToNextMatchCitation();
  if (found == 0) ShowWalkEnd(here);
  ShowMatch(found);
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

void GoToCitation() {
  if (!WorkChosen()) {
    ShowNotice("     No work specified yet     ", 2);
    return;
  }
  const bool opened_here = work_is_open == 0;
  if (work_is_open == 0 && OpenCurrentWork() == 0 && text_search != 0) {
    // A work without a match still has citations to go to.
    const std::uint16_t search = text_search;
    text_search = 0;
    OpenCurrentWork();
    text_search = search;
  }
  std::array<char, kCitChars + 1> cit{};
  ReadEntry(cit_entry, cit, kCitChars);
  makeNotice("  Looking for citation  ", 2, 0);
  const unsigned int found = work_is_open != 0 ? WorkGotoCit(cit.data()) : 0;
  noticeDown();
  if (found == 1) {
    ShowText();
  } else {
    // A work opened for the go-to is shown where it opened.
    if (opened_here && work_is_open != 0) ShowText();
    ShowNotice("  Can not find this citation  ", 2);
  }
}

void TextListCallback(std::int16_t selection_num, const char* /*selection*/) {
  switch (selection_num) {
    case OPENCURR:
      GetTextForWord();
      break;
    case OPENNEXT:
      SetNextWork();
      break;
    case SEARCHCURR: {
      std::array<char, kPatternChars + 1> pattern{};
      ReadEntry(word_entry, pattern, kPatternChars);
      if (Parse(pattern.data()) == 0) {
        ShowNotice("     Pattern is incorrect     ", 2);
        break;
      }
      text_search = 1;
      word_is_set = 1;
      GetTextForWord();
      text_search = 0;
      break;
    }
    case GOTOCIT:
      GoToCitation();
      break;
    case SETCONTEXT:
      SetAttributes(context_entry, {E_VISIBLE, 1, END_LIST});
      break;
    default:
      break;
  }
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

void SetNewContext() {
  std::array<char, kContextChars + 1> text{};
  ReadEntry(context_entry, text, kContextChars);
  // A number of at most 19 characters read as a decimal and kept as a
  // signed 16-bit value, as a 16-bit conversion would.
  const long number = std::strtol(text.data(), nullptr, 10);
  const auto context = static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFF));
  if (context != 0) WorkChangeContext(context);
}

void TextWindowKey(Handle handle, std::uint16_t key, std::uint16_t mod) {
  getEditKey(handle, key, mod);
}
