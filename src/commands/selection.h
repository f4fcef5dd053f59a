// SELECTION: the selection state the commands share (which pattern, author
// and work are chosen, whether a work's text is open, whether opened works
// are searched), what the commands read from their entries, and FreeAll,
// which releases the lists of a selection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/win.h"

// Room of the name lists: names and their null terminator.
inline constexpr int kMaxAuthorNames = 849;
inline constexpr int kMaxWorkTitles = 403;

// Flags of the selection.
extern std::uint16_t word_is_set;   // a pattern or word is chosen whose matches are walked
extern std::uint16_t work_is_set;   // a current work is chosen (work lists built, work_index set)
extern std::uint16_t work_is_open;  // the current work's text was loaded by the last open
extern std::uint16_t text_search;   // works are opened in search mode
// What the save trigger does: 3 the current citation, 4 all matches, 5 the
// canon information; 3 at start and after every save.
extern std::uint16_t save_mode;

// The texts of the words of the last word-list search, ended by a null
// pointer; the Pattern entry's pick list. The texts belong to the word list.
extern char** match_list;
// The work serial-number list of the last pattern.
extern std::uint16_t* sn_list;
// One name per author of the current author/work list, ended by a null
// pointer; the Author entry's pick list.
extern std::array<char*, kMaxAuthorNames + 1> author_list;
extern std::int16_t auth_index;
// The titles of all works of the current author, ended by a null pointer,
// with each work's first block and number.
extern std::array<char*, kMaxWorkTitles + 1> work_list;
extern std::array<std::int16_t, kMaxWorkTitles> block_list;
extern std::array<std::int16_t, kMaxWorkTitles> work_nums;
// The current author's works that are in the author/work list: titles
// (those of work_list, not copies), ended by a null pointer; the Work
// entry's pick list. With their first and last blocks and numbers.
extern std::array<char*, kMaxWorkTitles + 1> filter_wlist;
extern std::array<std::int16_t, kMaxWorkTitles> filter_blist;
extern std::array<std::int16_t, kMaxWorkTitles> filter_elist;
extern std::array<std::int16_t, kMaxWorkTitles> filter_wnums;
extern std::int16_t num_f_works;
extern std::int16_t work_index;

// 1 when the work lists of the current author are held and work_index
// names one of its filtered works in a non-empty author/work list: what
// opening the current work reads. FreeAll releases them, so that the
// commands refuse instead of reading released lists.
std::uint16_t WorkListsHeld();
// The name of the current author: its place in author_list, or, for an
// author past the names the list has room for, the author table's name.
const char* CurrentAuthorName();

// Shows a notice of `lines` lines that waits for a key, then takes it down.
void ShowNotice(const char* text, int lines);
// Reads an entry's value, cut to max_chars characters (out holds at least
// max_chars + 1). The value is read whole first, as the entry holds it.
void ReadEntry(Handle entry, std::span<char> out, std::size_t max_chars);
// The longest pattern the commands read.
inline constexpr std::size_t kPatternChars = 79;
using Pattern = std::array<char, kPatternChars + 1>;

// The Pattern entry's value (at most kPatternChars characters) parsed as
// the current pattern expression (pattern/ptree.h): what F2, All Matches
// and the Text menu's search begin with. False, after the notice "Pattern
// is incorrect", when it does not parse. With a command's name, the
// pattern is written to the debug log as "<command>: match_pattern <text>"
// before it is parsed.
bool ReadParsedPattern(Pattern& pattern, const char* command);

// Releases the lists of the current selection: the word list's words, the
// Pattern entry's pick list (the entry keeps its text), the work titles and
// author names with their entries' lists and texts, and the author/work
// list. The flags stay as they are.
void FreeAll();
