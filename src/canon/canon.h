// CANON: the canon bibliography entries of authors and works.
//
// The canon is one more TLG text, DOCCAN1.TXT with its ID table
// DOCCAN1.IDT, filed as author 9999, work 001. In it level x holds the
// number of the author a line describes, level y "a" for the lines of the
// author's own record or the work number for the lines of a work's record,
// and level z numbers the lines of a record from 1. A lookup collects the
// text of a record's lines (without their ID bytes, one trailing blank
// removed) into a table of at most kCanBibLines - 1 lines followed by a
// null entry.
//
// The files are the ones start-up opens and loads: TLGcantxt (DOCCAN1.TXT)
// and CANIDTbuf (the first 2048 bytes of DOCCAN1.IDT).
//
// Faults of the canon are fatal (FatalError, module "canon"):
//   230  the ID table has no block for the author's or the work's record
//   231  no line of the located block is at or after the wanted citation
//   232  a canon line of 100 characters or more
//   234  a canon block of 500 lines or more
// and a block read short ends the program with the short-read line
// (8192 bytes).
#pragma once

#include <cstdint>

// Entries of the table; the last one always stays null.
inline constexpr int kCanBibLines = 100;
// A collected line holds at most this many characters.
inline constexpr int kCanBibLineMax = 99;
// The line tables of one canon block.
inline constexpr int kCanBibBlockLines = 500;

// The lines of the last lookup, each an allocated string, null after the
// last one.
extern char* canbib_biblio[kCanBibLines];
// The number of lines the last lookup collected.
extern int canbib_curr_line;

// Collects the author's record (auth_num not 0) and then the work's
// (work_num not 0) and answers the table. A record is collected across
// block boundaries, passing over each block's empty end-of-block line, and
// stops at the end of DOCCAN1.TXT; collecting stops when the table is full.
char** CanBibGetBiblio(int auth_num, int work_num);
// Forgets the table's lines without freeing them.
void CanBibInit();
// Frees the table's lines and sets every entry to null.
void CanBibFree();
// Appends a header and the table's lines to a text file ("\n" before every
// line and one after the last), in one write. 1 on success; 0 when the file
// cannot be opened or written (a failed write leaves the file as it was;
// plat::dos::lastError says why). The table is kept.
int CanBibToDisk(const char* filename);

// The steps of a lookup; they work inside CanBibGetBiblio only, which
// provides the block buffer and the two citations.
//
// Appends the lines of the author's record: those whose level x is the
// author's number and whose level y begins with "a".
void CanBibGetAuthInfo(int auth_num);
// Appends the lines of the work's record: level x the author's number,
// level y the work's.
void CanBibGetWorkInfo(int auth_num, int work_num);
// Reads canon block block_num and cuts it into lines (text starts in
// text_index, ID-byte starts in cit_index, kCanBibBlockLines places each);
// answers the line count.
int CanBibGetBlock(long block_num, const std::uint8_t** text_index, const std::uint8_t** cit_index);
// Copies the text of one line, up to its first ID byte or NUL, into a new
// string stored in *can_bib_line.
void CanBibReadLine(const std::uint8_t* text_line, char** can_bib_line);
// The first line of the block whose citation is at or after the citation
// looked for.
int CanBibFindCit(const std::uint8_t* const* cit_index);
