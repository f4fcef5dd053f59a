// WALK: the walk over the works of the author/work list, shared by the
// search commands and the text commands.
//
// The walk over works keeps three positions in step: the current entry of
// the author/work list, auth_index and work_index. It opens a new author
// and rebuilds its work lists exactly when it crosses from one author's
// entries to the next; the Author and Work entries then show where the
// walk stands.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Rebuilds the Author entry's names from the current author/work list.
void authorsForWord();
// Rebuilds the Work entry's titles for the current author. work_is_set
// becomes 1 when the author has a work of the list, else 0 and the Work
// entry is left empty.
void WorksForAuthor();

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
// How many works a walk opens without a match before it starts its
// look-ahead (when WalkThreads() is above 1); 8 at start.
void SetWorksBeforeLookahead(int works);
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

// One match of a walk as a row: its entry of the author/work list, the
// work's place in the author's work list, where the match stands in the
// author's text file, the citation as the Cit. entry is given it, every
// level of the citation, and the text of its line (Beta Code). The views
// hold only while the visit that is given the row runs.
struct WalkFind {
  int entry = 0;
  int work_index = 0;
  int block = 0;
  int offset = 0;
  std::string_view citation;
  std::string_view full_citation;
  std::string_view text;
};
// Walks on from the open work's current match as GoToNextMatchCitation
// steps, handing every further match in list order to `visit`, which
// answers false to stop there. 1 when stopped: the walk stands on that
// match, its work open, as a step to it leaves it (the entries are not
// shown). 0 when the list ended, as WalkToNextMatch leaves it. With more
// threads than one (and works opened in search mode), the runs of authors
// after the current one, but for the list's last, are searched on workers
// at most a few runs ahead and handed over in order; the rows are the
// same, byte for byte.
std::uint16_t WalkRows(const std::function<bool(const WalkFind&)>& visit);

// Shows the citation of the open work's current line in the Cit. entry.
void SetNewCit();

// Shows the open work in the text window. Every command that opens a work
// or moves its current line shows it before it ends, so that the window and
// the entries always agree.
void ShowText();
// The Author and Work entries name where the walk stands.
void ShowSelection();
