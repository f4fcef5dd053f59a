// The search commands: the four searches of the Find menu and the choices
// of a word, an author and a work in the pick lists below them. Each reads
// its entry, asks the corpus index, fills the pick lists below it and sets
// the selection state (commands/selection.h).
//
// Without a loaded corpus (the interface-test start) the four searches are
// refused with kNoCorpusNotice; nothing is read.
#pragma once

#include <cstdint>

inline constexpr const char* kNoCorpusNotice = "      No corpus loaded      ";

// F1: the words of the word list that match the pattern, dropped down in
// Greek under the Pattern entry.
void WordListOption();
// F2: the works that contain the pattern expression; the total, then the
// author names.
void FindWorksWithPattern();
// F3: the authors whose names begin with the Author entry's text, and all
// their works.
void FindApproxAuthors();
// Find item 2: every work of the corpus searched for the pattern, opened at
// the first work that holds a match.
void FindAllMatchesInText();
// Its selection without the walk: the pattern parsed, every work of the
// corpus made the author/work list and its first author chosen, with the
// work lists built. 0, after the notice, when the pattern is refused or the
// corpus holds no work.
std::uint16_t SelectAllText();

// The pick lists' procedures.
void SetWord(std::int16_t selection_num, const char* selection);
void SetAuthor(std::int16_t selection_num, const char* selection);
void SetWork(std::int16_t selection_num, const char* selection);

// 1 when the corpus index was loaded at start-up.
std::uint16_t CorpusLoaded();
