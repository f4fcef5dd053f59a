// AWLST: the current author/work list and its cursors.
//
// TLGAWLST.INX (AWLSTbuf) holds the corpus's author/work pairs in 3-byte
// entries: 14 bits of author number, then 10 bits of work number, first
// bit high. An entry's place is the work's serial number less one. Slots
// whose author number is 0 are unused (a corpus smaller than the disc
// fills its remaining slots so); no list holds them.
//
// There is one list at a time. It keeps the file's order, or the order of
// the authors asked for, so the works of one author always stand together
// in a run. Two cursors point into it: the current author (the first entry
// of that author's run) and the current work.
#pragma once

#include <cstdint>

struct AWnums {
  std::uint16_t AuthorNumber;
  std::uint16_t WorkNumber;
  std::uint16_t count;  // occurrences of the searched pattern; 0 in other lists
};

// The works whose counter in serial_list is nonzero, with their counters;
// frees serial_list. Answers the number of entries. MatchTotal becomes the
// sum of the counters listed; the cursors are left as they were.
int CreateAWList(std::uint16_t* serial_list);
// All works of the authors auth_nums[0 .. auth_count - 1], author after
// author in the order given, each author's works in file order. Both
// cursors go to 0. Answers the number of entries.
int CreateAWListFromAuth(const int* auth_nums, int auth_count);
// Every work of the corpus, in file order; answers 1.
std::uint16_t CreateFullAWList();
// Each create operation gives back the list it replaces.

std::uint16_t GetAuthNum(const std::uint8_t* entry);
std::uint16_t GetWorkNum(const std::uint8_t* entry);
AWnums DecodeAWEntry(const std::uint8_t* entry);

// Both cursors to the first entry of run `author` (0 the first run). A run
// number past the list's runs changes nothing.
void SetAuthorIndex(int author);
// The current-work cursor to the current author's work numbered work_num;
// nothing changes when the current author has no such work.
void SetWorkIndex(int work_num);
// The current-work cursor to entry new_index, and the author cursor with
// it when that entry belongs to another author. Answers 0 and changes
// nothing when new_index is not an entry of the list.
std::uint16_t SetAWIndex(int new_index);

std::uint32_t MatchTotal();
int CurrentAWIndex();
int AuthorAWIndex();
// The numbers of entry `index`; 0 for an index past the list.
std::uint16_t AWAuthor(std::uint16_t index);
std::uint16_t AWWork(std::uint16_t index);
// The count of entry `index` (0 in lists not made from a search, and for
// an index past the list).
std::uint16_t AWCount(std::uint16_t index);
std::uint16_t AWSize();
// Gives the list back; the list is then empty.
void FreeAWList();
