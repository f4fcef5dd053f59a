// CITATION: finding the text block of a citation in an ID table, the
// citation of a text line, and the dotted text form of citations.
//
// An ID table is a sequence of author sections ended by a type byte 0. An
// author section starts with a new-author record (type 1) whose length
// leads to the next author record and whose location is the author's first
// text block; inside it come work sections, each starting with a new-work
// record (type 2), then description records and the work's section
// records (new section, section start and end, block end, exceptions).
//
// Lookups that find nothing are not errors: they answer null, or a position
// together with one of the codes below stored in their block number.
//
// Faults in the data are fatal (FatalError, module "citation"):
//   210 line 455  a record of another type inside a work's sections
//   211 line 283  a new-author record whose section length is 0
//   211 line 309  a new-work record whose section length is 0 (both would
//                 make the walk stand still)
//   215 line 315 / 342 / 376  the author / work / low-level lookup is
//                 given no ID table
//   217 line 564  a 65536-byte ID table reads fewer than 65535 bytes
//   218 line 569  an ID table larger than 65536 bytes
//   218 line 577  an ID table reads fewer bytes than its size
// (Running out of memory for a table is the memory wrapper's fatal error.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "citation/citlow.h"
#include "platform/dosfile.h"

// Codes stored in a lookup's block number on failure (two's complement of
// -200 to -204).
inline constexpr std::uint16_t kCitNoAuthorLevel = 65336;  // no level a
inline constexpr std::uint16_t kCitNoAuthor = 65335;       // no such author
inline constexpr std::uint16_t kCitNoWork = 65334;         // no such work
inline constexpr std::uint16_t kCitNotAuthor = 65333;      // other record for an author
inline constexpr std::uint16_t kCitNotWork = 65332;        // other record for a work

// The size of the buffers the callers of CitStrfromStruc pass.
inline constexpr std::size_t kCitStrSize = 80;
// A dotted citation has at most eight fields of at most this many
// characters each.
inline constexpr std::size_t kCitFieldMax = 19;

// CitStrtoStruct's answers.
inline constexpr int kCitStrOk = 0;
inline constexpr int kCitStrTooManyFields = 1;
inline constexpr int kCitStrFieldTooLong = 2;

// Reads the whole ID table of the open file into a block of the memory
// wrapper, which the caller frees with TLGfree. A table of exactly 65536
// bytes loads its first 65535. The block holds zero bytes after the table,
// so that a lookup over a damaged table meets an end record inside the
// block. Null when idt_file is null (an author whose table did not open).
std::uint8_t* CitationLoadFromIdt(plat::dos::File* idt_file);

// Classifies a citation: 3 when level a has neither value nor description,
// else 2 when level b has neither, else 0 when one of v, w, x, y, z has a
// value, else 1. Level c is not looked at.
int CheckCit(const citation_t* citation);

// Finds the block of the text in which the citation lies: the author's
// first block (class 2), the work's (class 1) or the block of the lower
// levels (class 0). Answers the position where the lookup stopped, or null;
// *block_num holds the block or a failure code.
const std::uint8_t* WhereisCit(const std::uint8_t* buffer, const citation_t* citation,
                               std::uint16_t* block_num);

// The three steps of WhereisCit. FindAuthBlock and FindWorkBlock look up
// the number in level a or b's value; FindLowBlock walks the work's section
// records from the work record at buffer, with *block_loc the work's first
// block on entry and the block found on return.
const std::uint8_t* FindAuthBlock(const std::uint8_t* buffer, const citation_t* citation,
                                  std::uint16_t* block_loc);
const std::uint8_t* FindWorkBlock(const std::uint8_t* buffer, const citation_t* citation,
                                  std::uint16_t* block_loc);
const std::uint8_t* FindLowBlock(const std::uint8_t* buffer, const citation_t* citation,
                                 std::uint16_t* block_loc);

// Walk the author (work) records from buffer to the one whose level a (b)
// value is the number. Answer that record, or the table's closing byte with
// kCitNoAuthor (kCitNoWork), or null with kCitNoAuthor (kCitNoWork) when
// there is no such record at all, or null with kCitNotAuthor (kCitNotWork)
// when another record stands where the next one was expected.
const std::uint8_t* FindAuthBlockByNumber(const std::uint8_t* buffer, std::uint16_t auth_num,
                                          std::uint16_t* block_num);
const std::uint8_t* FindWorkBlockByNumber(const std::uint8_t* buffer, std::uint16_t work_num,
                                          std::uint16_t* block_num);

// The citation in force at line line_number of a loaded text: the runs in
// front of lines 0 to line_number applied in order to an empty citation.
void CitFromTextIndex(const std::uint8_t* const* cit_index, int line_number, citation_t* citation);

// Writes the text form of a citation into cit_str (cit_size bytes): each
// level's value and a full stop, "0." for an empty level. A longer text is
// cut to cit_size - 1 characters; answers false then, true when it fitted.
// The length written goes to *length where it is asked for.
bool CitStrfromStruc(const citation_t* citation, char* cit_str, std::size_t cit_size,
                     std::size_t* length = nullptr);

// Reads a dotted citation typed by the user: the last field is level z,
// the one before it y, and so on; an empty field leaves its level empty.
// Answers kCitStrOk, or refuses a text of more than eight fields or with a
// field of more than kCitFieldMax characters, leaving the citation empty.
int CitStrtoStruct(const char* cit_str, citation_t* citation);
