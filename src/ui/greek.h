// GREEK: Beta Code text read into letter records, and letter records drawn
// as Greek glyphs from the built-in 8 by 8 glyph table with their
// diacritics laid over them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// One letter for display or printing.
struct BETALETTER {
  // Glyph code: a lower-case letter for a small Greek letter, an upper-case
  // one for a capital, a punctuation code, or a blank.
  std::uint8_t charcode;
  // Diacritic codes in drawing order; for a plain character the first place
  // holds the character and the second is 0.
  std::array<char, 3> dc_codes;
  // 0 to 3 diacritic codes; kPlainCharacter for a plain character.
  std::uint8_t dc_num;
  // The image operation of the letter glyph: 2 or (normal), 4 inverted
  // (inside a search match), 1 exclusive or (erasing), 0 copy.
  std::uint8_t attrib;
};

// dc_num of a plain character, drawn in the ordinary text font.
inline constexpr std::uint8_t kPlainCharacter = 255;
// attrib values.
inline constexpr std::uint8_t kGlyphCopy = 0;
inline constexpr std::uint8_t kGlyphXor = 1;
inline constexpr std::uint8_t kGlyphOr = 2;
inline constexpr std::uint8_t kGlyphInverted = 4;

// A blank: charcode 0x20, no diacritics, drawn by or.
extern const BETALETTER empty_betaletter;

// While set, letters are Latin text: left as they are and drawn in the
// ordinary font. Set by '&', cleared by '$' and at the end of a text line;
// shared by every reader of Beta Code.
extern std::uint16_t latin_mode;

// Width of a letter cell: 8 pixels of glyph and one of space.
inline constexpr int kLetterAdvance = 9;
// PrintGreekString draws at most this many letters.
inline constexpr int kMaxStringLetters = 80;

// Reads one letter of Beta Code from `buffer` into *blp and returns the
// position after it. Letters that lie inside a match of the open work's
// current match list get the inverted attribute. At the end of the text (a
// NUL) or at an ID byte (bit 7 set) it gives a blank and does not move.
//
// Choices where the letter record has no room: a fourth diacritic code on a
// letter is read and dropped; a diacritic code right after a plain
// character (a digit, a markup character) begins a letter of its own, a
// blank carrying the mark. In Latin mode every character is a plain
// character of its own, diacritic codes included, so that Latin text shows
// every character it holds.
const char* GetBetaLetter(const char* buffer, BETALETTER* blp);

// Adds one character, a letter or a diacritic code, to *blp. Answers false
// when the record has no room for it (a fourth diacritic code, a diacritic
// code on a plain character); the record is then unchanged.
bool AddToBetaLetter(char c, BETALETTER* blp);

// Reads letters from `gbl_buf` into `betaline` until the text ends, an ID
// byte is reached, `print_line_len` letters have been read or `betaline`
// is full. The count goes to *char_count; returns where it stopped.
const char* GetBetaLine(const char* gbl_buf, std::span<BETALETTER> betaline,
                        std::int16_t print_line_len, std::int16_t* char_count);

// Draws up to kMaxStringLetters letters of a Beta Code string, the first
// letter cell's top-left corner at (xp, yp).
void PrintGreekString(int xp, int yp, const char* beta_string);

// Draws one letter with its cell's top-left corner at (cpX, cpY) and
// answers the advance, always kLetterAdvance.
int PrintGreekChar(int cpX, int cpY, BETALETTER bchar);

// The glyph table: 128 slots of 14 bytes, indexed by character code, each
// an 8 by 8 image in the display library's format followed by 2 spare
// bytes. A slot whose header is all zero has no glyph and draws nothing.
inline constexpr std::size_t kGlyphSlotSize = 14;
using GlyphSlot = std::array<std::uint8_t, kGlyphSlotSize>;
extern const std::array<GlyphSlot, 128> Greek;
// True when code has a glyph in the table.
bool HasGreekGlyph(unsigned char code);
