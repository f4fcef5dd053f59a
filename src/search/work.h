// WORK: the open work's text, its line index and its current citation; the
// search of the open work for the current pattern expression and its list
// of matches.
//
// The text of a work lies in the author's text file as a run of 8192-byte
// blocks, from the work's start block to its end block; neighbouring works
// may share its first and last blocks. A window of up to three consecutive
// blocks of that run is kept in memory and cut into lines, numbered from 0
// across the window: the lines of window block i are line_ptr[i] to
// line_ptr[i] + line_cnt[i] - 1. The window moves one block at a time when
// the current line is moved past its edge, and never beyond the work's
// blocks; the current line never leaves the work's own lines.
//
// The search looks for every pattern of the expression tree in the window,
// combines the occurrences by the tree's operators into a list of every
// match of the window, sorted by line, and steps through it; when a list is
// used up it searches the following blocks of the work. List entries point
// into the window's buffers: they describe the text only while the window
// holds the blocks they were found in.
//
// A search cuts a window into lines only when a pattern of the expression
// occurs in one of its blocks; the other windows are passed over by the
// search of their bytes alone, and a damaged ID run or an overfull block in
// them is not seen. A search that finds nothing may leave its last window
// uncut: every function below that reads or moves the window's lines cuts
// it first, but the fields of Work describe it only after one of them has
// been called.
//
// An author whose text file could not be opened has no text: opening one of
// its works answers 0 and every later move, search and go-to answers 0.
// Reading also fails quietly (the operation answers 0) once the work's text
// file is no longer the current author's file (the author has changed and
// the file has been closed). Go-to-citation answers 0 for an author whose
// ID table could not be opened.
//
// Fatal errors (module "work"): a short read while loading the window (the
// short-read line, 8192 bytes); a window of more than kWorkMaxLines lines,
// and an operator in the expression tree other than & % ~ (99).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "citation/citlow.h"
#include "pattern/ptree.h"
#include "platform/dosfile.h"

inline constexpr int kWorkBlocks = 3;
inline constexpr int kWorkBlockSize = 8192;
// The line index of the window holds this many lines.
inline constexpr int kWorkMaxLines = 1700;
// The work's name keeps at most kWorkNameSize - 1 characters.
inline constexpr std::size_t kWorkNameSize = 80;

// The open work of the calling thread (each thread has its own; see
// SetThreadTextFile).
struct WORK {
  unsigned int is_open;         // 1 while a work is open (in search mode: with a match)
  unsigned int is_search_mode;  // 1 when opened to show the matches of the expression
  plat::dos::File* text_file;   // the author's text file; belongs to the author module
  std::array<char, kWorkNameSize> name;
  int author_num;
  int work_num;
  int start_block;         // first block of the work
  int end_block;           // last block of the work
  int curr_block;          // the block after the window: the next to read forward
  int num_blocks_loaded;   // blocks in the window, 0 to 3
  int num_blocks_in_work;  // whole blocks in the text file
  std::array<std::uint8_t*, kWorkBlocks> buffers;  // the window, first block first
  std::array<int, kWorkBlocks> line_cnt;           // lines of each window block
  std::array<int, kWorkBlocks> line_ptr;           // number of each block's first line
  int line_index;                                  // the current line
  // The window's first and last lines that belong to the work; line_max is
  // below line_min when none does (a last window that holds only the block
  // the work shares with the next work).
  int line_max;
  int line_min;
  int context;  // lines of context around a line for saving and printing
  // For each line of the window its first text byte and its first ID byte.
  // The entries after the window's last line are null; the extra entry keeps
  // a null after a full index.
  std::array<const std::uint8_t*, kWorkMaxLines + 1> linestart;
  std::array<const std::uint8_t*, kWorkMaxLines + 1> citstart;
  citation_t currcit;  // the citation of the current line
};

extern thread_local constinit WORK Work;

// Opens a work: its start and end blocks in text_file (an end block below 0
// is the file's last block), the first window loaded at the start block and
// the current line on the work's first line. In search mode (is_search 1)
// the current line is the first match of the current expression tree
// instead, found in this window or a later one. Answers is_open: 0 when the
// work has no text (or, in search mode, no match).
unsigned int NewWork(plat::dos::File* text_file, const char* name, int anum, int wnum, int sblock,
                     int eblock, unsigned int is_search);
// Loads up to three blocks from curr_block on (never past end_block) as the
// window and indexes them. 0 when the work has no block left there.
unsigned int LoadBlocks();
// Indexes the first num_blocks window blocks and sets line_min and line_max
// to the window's first and last lines of the work.
void MakeLineIndex(int num_blocks);
// Moves the window one block forward (direction 0) or back; 0 at the
// work's edge or when the block cannot be read (the window is unchanged).
unsigned int GetNewBlock(int direction);
// Moves the current line by delta lines (positive towards the end), moving
// the window where needed; 0, with the current line where it was, when the
// target line is not a line of the work.
unsigned int WorkMoveLineIndex(int delta);
// Makes the first line at or after the typed dotted citation (levels below
// the work, "12.3") the current line. 0 when the citation cannot be read,
// is not found, or lies beyond the work's text; the window, the current line
// and its citation are then as they were.
unsigned int WorkGotoCit(const char* cit_string);
// Decodes the current line's citation into currcit; 0 (currcit unchanged)
// when that line is not a line of the work.
unsigned int WorkRecalcCit();
// Makes the work's first line the current line; 0 when it is not in the
// window.
unsigned int WorkGotoBeg();

int WorkLineIndex();
// The first text byte (ID byte) of line index, null when there is no such
// line. A line's text ends at its first ID byte or NUL (TextLineEnd).
const std::uint8_t* WorkTextLine(int index);
const std::uint8_t* WorkCitLine(int index);
// The end of line index's text (TextLineEnd of WorkTextLine), null when
// there is no such line.
const std::uint8_t* WorkTextLineEnd(int index);
// 1 when window line index is one of the work's lines (line_min to
// line_max): the lines the text window shows and a save or print takes.
unsigned int WorkHasLine(int index);
// The number of lines of window block block_num; 0 outside the window.
int WorkNumLinesInBlock(int block_num);
void WorkChangeContext(int new_context);
citation_t* WorkCitStruct();
// 1 once right after the current line was set to the work's first line;
// reading it clears it.
unsigned int WorkBegFound();
unsigned int WorkIsSearchMode();
unsigned int WorkIsOpen();

// One occurrence in the window.
struct MATCH {
  const std::uint8_t* begin;  // its first character
  const std::uint8_t* end;    // just after it, ignored marks that follow included
  int line;                   // window line number
};

// A list grows as entries are appended; it is taken and given back with
// MatchListNew and MatchListFree.
struct MATCHLIST {
  int count;       // entries in use (an empty list is never kept)
  int capacity;    // entries the storage holds
  MATCH* matches;  // the entries, in the memory wrapper's storage
};

// An empty list.
MATCHLIST* MatchListNew();
// Appends an entry, growing the storage as needed.
void MatchListAppend(MATCHLIST* list, const MATCH& match);
// Gives back a list and its entries; null does nothing.
void MatchListFree(MATCHLIST* list);

// Whether a search takes its shortcuts (on by default): it passes over the
// windows without a candidate uncut, and takes the occurrences in a block
// the work before shares with it from that work's search. Off, every window
// is cut into lines, its last block's citations decoded and its blocks
// searched, the plain way, which the comparison tests set against the fast
// one.
void SetSearchShortcuts(bool on);
// The state above is the calling thread's own: a thread that searches works
// ahead of the program's thread opens and searches them with the same
// functions. Such a thread reads an author's text file of its own, named
// here with its view (null: read through the file), and never the author
// module's; the file and view must outlive the works opened in them.
void SetThreadTextFile(const plat::dos::File* file, const plat::dos::FileView* view);
// Gives back what the calling thread's work took (its window buffers and
// match lists) and forgets its own file; the next NewWork starts afresh.
void EndThreadWork();

// Searches from the current window to the end of the work for the first
// window in which the current expression tree has matches; makes them the
// current list and the first match's line the current line. 0 when none.
unsigned int SearchWork();
// The match list of an expression over the window, or null. Combines and
// frees the lists of the subtrees; fatal (99) for an unknown operator.
MATCHLIST* Find(const TREENODE* ptree);
// Every occurrence of one pattern in the window's lines of the work, in
// text order, or null. str_type 0 counts only whole words of Greek text, 1
// counts every occurrence. A word begins after a space, an ID byte, the
// capital mark (its marks between), punctuation, a markup code with its
// digits, or an elided word's apostrophe; it ends before a space, an ID
// byte, punctuation or a markup code, or at its own elided apostrophe; a
// Latin passage (from & to $) holds none. Under search type 1 a word
// pattern whose first letter carries a breathing is also found as a
// capital (A)XILH=OS as *)AXILH=OS), both forms in text order.
MATCHLIST* SearchText(const char* tpattern, int str_type);
// Sorts the current list by line (a Shell sort with gaps 1, 3, 9, ...).
void SortMatchList();
// The combinations consume both lists. And keeps every entry of either
// list that lies less than `context` lines from an entry of the other; or
// appends the second list to the first; not keeps the first.
MATCHLIST* AndMatchList(MATCHLIST* l1, MATCHLIST* l2);
MATCHLIST* OrMatchList(MATCHLIST* l1, MATCHLIST* l2);
MATCHLIST* NotMatchList(MATCHLIST* l1, MATCHLIST* l2);
// Makes the next match the current line, searching the work's following
// blocks when the list is used up; 1 if there is one.
unsigned int NextMatch();
// The begin and end of entry n of the current list; null unless n is below
// WorkMatchCount().
const std::uint8_t* WorkMatchBegin(int n);
const std::uint8_t* WorkMatchEnd(int n);
// The number of entries of the current list, 0 when there is none.
int WorkMatchCount();
// Where the current match stands in the author's text file: the block that
// holds its first character and the character's offset in that block.
// false when there is no current match.
bool WorkMatchPlace(int* block, int* offset);
// 1 when the text position lies inside an entry of the current list: every
// entry is tested (a line's entries are sorted by line only, not by
// position), and only against positions in the same window buffer.
unsigned int WorkMatchContains(const std::uint8_t* position);
// 1 when some byte of [begin, end) lies inside an entry of the current
// list, as WorkMatchContains tests each byte.
unsigned int WorkMatchOverlaps(const std::uint8_t* begin, const std::uint8_t* end);
