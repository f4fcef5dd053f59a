// MAKELIST: the name lists of authors and works, and the work lists of the
// current author.
//
// A name list is an array of string pointers ended by a null pointer; each
// string is its own block of the memory wrapper. Author names hold at most
// 80 characters, work titles at most 40.
//
// Fatal errors: more than 403 works in one author's ID table (99, module
// "callback", before any title past the 403rd is stored); a new-work record
// of length 0 in the ID table (211, module "makelist"), which would make
// the walk over the works stand still.
#pragma once

#include <cstdint>
#include <span>

#include "platform/dosfile.h"

// Characters of a stored author name and of a stored work title.
inline constexpr std::size_t kAuthorNameChars = 80;
inline constexpr std::size_t kWorkTitleChars = 40;

// One name per run of one author in the current author/work list, in list
// order, then a null pointer. At most Authors.size() - 1 names are stored;
// the authors after them are left out. Answers the number of names.
std::uint16_t createAuthorNameList(std::span<char*> Authors);

// All works of the ID table of `idt`, in table order: the title into wn,
// the block where the work's text starts into wl and the work's number
// into wnum, then a null pointer after the last title. Answers the number
// of works; 0 (and an empty list) when there is no ID table. wn holds one
// place more than wl and wnum. A table that would lose works is fatal: one
// without any work record (206), a work record whose length does not lead
// to the next record inside the table (213), a start block before the
// previous work's or above 0x7FFF (214).
std::uint16_t GetWorks(plat::dos::File* idt, std::span<char*> wn, std::span<std::int16_t> wl,
                       std::span<std::int16_t> wnum);

// The works of the current author that are in the author/work list, in the
// list's order: for each entry of the author's run, every one of the
// num_works works whose number is the entry's work number. Stores the title
// pointer (not a copy), the start block, the end block (the next work's
// start block, or -1 for the table's last work) and the number. A null
// pointer follows the last filtered title. Answers the number stored. The
// run is the current author's, or the one that begins at entry
// `first_entry` when that is given.
std::int16_t FilterWorkList(int num_works, std::span<const std::int16_t> table_nums,
                            std::span<char* const> all_works, std::span<char*> filter_works,
                            std::span<const std::int16_t> all_blocks,
                            std::span<std::int16_t> filter_blocks,
                            std::span<std::int16_t> filter_eblocks,
                            std::span<const std::int16_t> all_wnums,
                            std::span<std::int16_t> filter_wnums_out, int first_entry = -1);

// Releases every string of a name list up to its terminating null pointer
// (never past the array's end); the array's entries are left as they are.
void freeNameList(std::span<char*> List);

// Rebuilds all work lists of the current author (the titles, blocks and
// numbers of its ID table, and the filtered lists of the works in the
// author/work list) and sets work_index to 0. The Work entry loses its
// old list and text. Answers the number of filtered works.
std::int16_t GenerateWorkLists();
