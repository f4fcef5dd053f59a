// The text commands: opening the current work, stepping to the next work
// of the author/work list, searching the current work, going to a
// citation, stepping to the next match across works, the context, and the
// Cit. entry that follows the text window.
//
// The walk over works keeps three positions in step: the current entry of
// the author/work list, auth_index and work_index. It opens a new author
// and rebuilds its work lists exactly when it crosses from one author's
// entries to the next; the Author and Work entries then show where the
// walk stands.
#pragma once

#include <cstdint>

#include "ui/win.h"

// The Text menu's procedure.
void TextListCallback(std::int16_t selection_num, const char* selection);
// F4: opens the current work and shows it.
void GetTextForWord();
// F5: moves to the next work of the list that opens (in search mode: the
// next that holds a match) without drawing it; the text window shows it at
// its next key.
void SetNextWork();
// F6: the next match, in this work or a following one.
void GotoNextMatch();
// F7: the citation typed into the Cit. entry, in the current work.
void GoToCitation();

// Opens the current work (in search mode when text_search is 1, at its
// first match); 1 when it opened (with a match). 0, without opening, when
// the current author has no work at work_index.
std::uint16_t OpenCurrentWork();
// Moves to the next entry of the author/work list and opens it; 0 at the
// end of the list.
std::uint16_t OpenNextWork();
// The next match of the open work, or the first of the next works that
// holds one; 1 when there is one.
std::uint16_t GoToNextMatchCitation();
// Opens the following works of the list one by one until one opens (in
// search mode: holds a match); 0 when the list ends first.
std::uint16_t WalkToNextMatch();
// After a step to a match: the Author and Work entries show where the walk
// stands, then the match is drawn; without one, "No More Matches" is shown
// (over what ShowWalkEnd has shown).
void ShowMatch(std::uint16_t found);

// Where a walk stands on an open work: its entry of the author/work list,
// the author's and the work's places in the name lists, and the current
// match's place in the author's text file.
struct WalkPlace {
  bool valid = false;  // a work was open (in search mode: at a match)
  int aw_index = 0;
  int author_first = 0;  // the author's first entry
  std::int16_t author = 0;
  std::int16_t work = 0;
  bool at_match = false;
  int block = 0;
  int offset = 0;
};
WalkPlace CurrentWalkPlace();
// Opens the place's work again, at its match; 1 when it is open there.
std::uint16_t ReturnToPlace(const WalkPlace& place);
// A walk that found no further match: back at the place it started from,
// its work and match shown and named by the entries, so that they and the
// window agree. With no such place the entries name where the walk ended
// and the window is emptied, since no text is open.
void ShowWalkEnd(const WalkPlace& from);

// Shows the citation of the open work's current line in the Cit. entry.
void SetNewCit();
// Applies the Context entry's number as the work's context; 0 or no number
// leaves it as it is.
void SetNewContext();

// The text window's key procedure. Every command draws the work it opens,
// so the window already shows the open work when a key reaches it.
void TextWindowKey(Handle handle, std::uint16_t key, std::uint16_t mod);
