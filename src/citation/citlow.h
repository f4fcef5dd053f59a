// CITLOW: the citation record and the decoding of TLG ID bytes.
//
// Every line of a TLG text and every record of an ID table carries citation
// changes in ID bytes (bit 7 set) interleaved with the text (bit 7 clear).
// The high nibble of an ID byte selects a citation level, the low nibble
// says how that level's value changes; data bytes may follow. This module
// decodes runs of ID bytes into a citation, decodes the records of ID tables
// (TLGnnnn.IDT, DOCCAN1.IDT), walks a table to the next record of a type,
// and orders citations level by level.
//
// Faults in the data are fatal (FatalError, module "citlow"):
//   203 line 217  a level byte after left nibble 14 that is not 0, 1 or 2
//   204 line 228  left nibble 15 with a right nibble other than 0, 14, 15
//   205 line 324  right nibble 14 on a value without a letter
//   207 line 289  right nibble 10: number and string longer than 149
//   207 line 314  right nibble 13: number and string longer than 149
//   207 line 331  right nibble 15: a string of 150 characters or more
//   208 line 619  an author/work description longer than 149 bytes
//   209 line 658  a lower-level description longer than 149 bytes
//   210 line 914  an invalid record type while walking an ID table
//   212 line 240  an ID run cut short: a byte the run still needs (a level
//                 byte, a data byte, a byte of a string before its 0xFF)
//                 has bit 7 clear. Such a byte is never consumed, so a run
//                 never reads past the text or table it stands in.
//
// Description records (types 16 and 17) that name a level outside the
// citation are stepped over whole and store nothing (a debug line says so).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Level indexes: a b c v w x y z.
inline constexpr int kCitLevels = 8;
inline constexpr int kLevelA = 0;
inline constexpr int kLevelB = 1;
inline constexpr int kLevelC = 2;
inline constexpr int kLevelV = 3;
inline constexpr int kLevelW = 4;
inline constexpr int kLevelX = 5;
inline constexpr int kLevelY = 6;
inline constexpr int kLevelZ = 7;
// A level's description and value hold at most 149 characters.
inline constexpr std::size_t kCitLevLen = 150;

// The special codes a run can end with (bytes 0xFF, 0xFE, 0xF0).
inline constexpr int kSpecialFF = 8;
inline constexpr int kSpecialFE = 9;
inline constexpr int kSpecialF0 = 10;

// ID table record types.
enum : std::uint8_t {
  kRecEnd = 0,
  kRecNewAuthor = 1,
  kRecNewWork = 2,
  kRecNewSection = 3,
  kRecNewFile = 7,
  kRecSectionStart = 8,
  kRecSectionEnd = 9,
  kRecBlockEnd = 10,
  kRecExceptionStart = 11,
  kRecExceptionEnd = 12,
  kRecType13 = 13,
  kRecAuthWorkDesc = 16,
  kRecLowLevDesc = 17,
  kRecCombinedHeader = 31,
};

// One citation level: its description (an author's name, a work's title,
// the name of a lower level) and its current value ("12", "12a", a name),
// both terminated, empty when not given.
struct citation_level {
  char level_desc[kCitLevLen];
  char level_val[kCitLevLen];
};
using CIT_LEV = citation_level;

// A citation: the eight levels a, b, c, v, w, x, y, z in this order. A plain
// record, copied whole.
using citation_t = std::array<CIT_LEV, kCitLevels>;

// A scratch citation taken through the memory wrapper: empty when taken,
// given back when it goes out of scope.
class ScratchCit {
 public:
  ScratchCit();
  ~ScratchCit();
  ScratchCit(const ScratchCit&) = delete;
  ScratchCit& operator=(const ScratchCit&) = delete;
  citation_t* get() const { return cit_; }

 private:
  citation_t* cit_;
};

// Empties the description and value of all eight levels.
void InitCit(citation_t* citation);

// Applies the run of ID bytes at buf_ptr to the citation and returns the
// position of the first byte with bit 7 clear after it. Afterwards
// DecodeResult() is 0 if the run's last byte changed a level, the special
// code (8, 9, 10) if it was one; a run with no ID byte at all leaves 0.
const std::uint8_t* DecodeBinCitBuf(const std::uint8_t* buf_ptr, citation_t* citation);
// The result of the last run decoded.
int DecodeResult();
// Applies the run at buf_ptr as DecodeBinCitBuf does to the levels a, b and
// c, with every fault DecodeBinCitBuf would meet in it, but passes over the
// steps of one (right nibble 0) of the levels v to z, which no other level
// reads: for walking a block's lines when only the author and work matter.
// Those levels' values are left inexact. Returns null, having applied part
// of the run, when it changes the letters of a level v to z (right nibble
// 14), whose fault depends on the value passed over; the caller decodes the
// block whole instead.
const std::uint8_t* DecodeUpperLevels(const std::uint8_t* buf_ptr, citation_t* citation);

// Selects the level of an ID byte: *level_index carries the level of the
// previous byte of the run in and the new level (0..7) or special code
// (8..10) out. buffer is the position after the ID byte; returns the
// position after the level byte of left nibble 14, else buffer.
const std::uint8_t* DecodeLeftNibble(unsigned char left_nibble, unsigned char right_nibble,
                                     int* level_index, const std::uint8_t* buffer);
// Sets the value of level level_index (0..7) as right_nibble says, reading
// its data at buffer, and resets the lower levels. Returns the position
// after the data. A level_index outside 0..7 changes nothing.
const std::uint8_t* DecodeRightNibble(citation_t* citation, unsigned char right_nibble,
                                      int level_index, const std::uint8_t* buffer);
// Resets the values below level_index: to "1" below v, w, x, y, z; to the
// empty value below a, b, c. Descriptions are not touched.
void ResetCitation(int level_index, citation_t* citation);
// Increments a value in place: 9 -> 10, c -> d, "ab" -> "*ERROR*"; a value
// with both a number and a letter, an empty value and 0 stay as they are.
// citation_val holds kCitLevLen characters.
void IncrementByOne(char* citation_val);
// Replaces every letter of str by c; 1 if a letter was replaced, else 0.
std::uint16_t StrUpdate(char* str, char c);
// Splits a value into its leading decimal number (a 16-bit number; 0 when
// the value does not start with a digit) and the rest, which *str_part
// points to inside string.
void ParseLevelValue(const char* string, int* num_part, const char** str_part);
// Orders two values of one level: by number, then byte-wise by the rest.
int LvlCmp(const char* string1, const char* string2);
// Orders two citations level by level from a to z; a level empty on either
// side is passed over, so empty levels match any value.
int CompareCit(const citation_t* citation1, const citation_t* citation2);

// ID table record handlers. Each takes the position of the record's type
// byte and returns the position after the record, or null for "end":
// records with a run (1, 2, 7, 8, 9, 10, 11, 12) when the run ended with
// the special code 9 or 10; records 13, 16, 17 and 31 when the table ends
// right after them (the next byte is 0). Two-byte numbers are high first.
const std::uint8_t* DecodeNewAuthWork(const std::uint8_t* buffer, std::uint16_t* len,
                                      std::uint16_t* loc, citation_t* citation);
const std::uint8_t* DecodeNewSection(const std::uint8_t* buffer, std::uint16_t* sect_loc);
const std::uint8_t* DecodeNewFile(const std::uint8_t* buffer, std::uint16_t* cit_length,
                                  std::uint32_t* offset, std::uint16_t* text_length,
                                  citation_t* citation);
const std::uint8_t* DecodeSectionStartCit(const std::uint8_t* buffer, citation_t* citation);
const std::uint8_t* DecodeSectionEndCit(const std::uint8_t* buffer, citation_t* citation);
const std::uint8_t* DecodeBlockEndCit(const std::uint8_t* buffer, citation_t* citation);
const std::uint8_t* DecodeExceptionStart(const std::uint8_t* buffer, std::uint16_t* block,
                                         citation_t* citation);
const std::uint8_t* DecodeExceptionEnd(const std::uint8_t* buffer, citation_t* citation);
const std::uint8_t* DecodeUnknownType13(const std::uint8_t* buffer);
const std::uint8_t* DecodeAuthWorkDesc(const std::uint8_t* buffer, citation_t* citation);
const std::uint8_t* DecodeLowLevDesc(const std::uint8_t* buffer, citation_t* citation);
const std::uint8_t* DecodeCombinedHeader(const std::uint8_t* buffer);

// The first record from buffer on (buffer itself included) whose type is
// type_code, or null when the table ends first (type 0, or a handler's
// "end"). Any type without a handler is fatal (210).
const std::uint8_t* FindNextTypeCodeinBuf(const std::uint8_t* buffer, int type_code);
