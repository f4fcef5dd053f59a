// The Greek glyph table, drawn as pictures: 'X' is a set pixel. A letter
// stands in rows 0 to 6 (small letters in rows 2 to 6, as in the text font,
// ascenders from row 0), row 7 is for descenders. The diacritics carry their
// marks in rows 0 to 2, since they are put three rows above the letter cell;
// the iota subscript in rows 6 and 7, put one row below it. The capitals
// stand in rows 1 to 6, a row lower than the text font's: a breathing or an
// accent ends in the row just above the cell, and on a capital that filled
// row 0 it would join the letter's top (a capital omicron with its
// breathing read as a small delta). The comma, the full stop and the
// exclamation mark are the text font's own glyphs, taken from it.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/graphics.h"
#include "ui/greek.h"

namespace {

struct GlyphArt {
  char code;
  std::string_view rows[8];
};

// clang-format off
constexpr GlyphArt kArt[] = {
  // --- Small letters ---
  {'a', {  // alpha
    "........",
    "........",
    "..XXX.XX",
    ".XX.XXX.",
    "XX...XX.",
    ".XX.XXX.",
    "..XXX.XX",
    "........",
  }},
  {'b', {  // beta
    "..XXXX..",
    ".XX..XX.",
    ".XX.XX..",
    ".XX..XX.",
    ".XX..XX.",
    ".XX..XX.",
    ".XXXXX..",
    ".XX.....",
  }},
  {'g', {  // gamma
    "........",
    "........",
    "XX....XX",
    ".XX..XX.",
    "..XXXX..",
    "...XX...",
    "...XX...",
    "...XX...",
  }},
  {'d', {  // delta
    "..XXXXX.",
    ".XX.....",
    "..XXX...",
    ".XX.XX..",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
  }},
  {'e', {  // epsilon
    "........",
    "........",
    "..XXXXX.",
    ".XX.....",
    ".XXXXX..",
    ".XX.....",
    "..XXXXX.",
    "........",
  }},
  {'v', {  // digamma
    "........",
    "........",
    ".XXXXXX.",
    ".XX.....",
    ".XXXXX..",
    ".XX.....",
    ".XX.....",
    ".XX.....",
  }},
  {'z', {  // zeta
    ".XXXXXX.",
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    ".XX.....",
    "..XXXX..",
    ".....XX.",
  }},
  {'h', {  // eta: its legs leave room for an iota subscript between them
    "........",
    "........",
    "XX.XXXX.",
    "XXX...XX",
    "XX....XX",
    "XX....XX",
    "XX....XX",
    "......XX",
  }},
  {'q', {  // theta
    "..XXX...",
    ".XX.XX..",
    ".XX.XX..",
    ".XXXXX..",
    ".XX.XX..",
    ".XX.XX..",
    "..XXX...",
    "........",
  }},
  {'i', {  // iota
    "........",
    "........",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "...XXX..",
    "........",
  }},
  {'k', {  // kappa
    "........",
    "........",
    ".XX..XX.",
    ".XX.XX..",
    ".XXXX...",
    ".XX.XX..",
    ".XX..XX.",
    "........",
  }},
  {'l', {  // lambda
    ".XX.....",
    "..XX....",
    "..XX....",
    "..XXX...",
    ".XX.XX..",
    ".XX.XX..",
    "XX...XX.",
    "........",
  }},
  {'m', {  // mu
    "........",
    "........",
    ".XX..XX.",
    ".XX..XX.",
    ".XX..XX.",
    ".XX.XXX.",
    ".XXX.XX.",
    ".XX.....",
  }},
  {'n', {  // nu
    "........",
    "........",
    "XX....XX",
    "XX...XX.",
    "XX..XX..",
    "XX.XX...",
    "XXXX....",
    "........",
  }},
  {'c', {  // xi
    ".XX.....",
    "XXXXXXX.",
    "XXX.....",
    "..XXXXX.",
    "XXX.....",
    ".XXXXXX.",
    "......XX",
    "...XXXX.",
  }},
  {'o', {  // omicron
    "........",
    "........",
    "..XXXX..",
    ".XX..XX.",
    ".XX..XX.",
    ".XX..XX.",
    "..XXXX..",
    "........",
  }},
  {'p', {  // pi
    "........",
    "........",
    "XXXXXXX.",
    ".XX.XX..",
    ".XX.XX..",
    ".XX.XX..",
    ".XX..XX.",
    "........",
  }},
  {'r', {  // rho
    "........",
    "........",
    "..XXXX..",
    ".XX..XX.",
    ".XX..XX.",
    ".XXXXX..",
    ".XX.....",
    ".XX.....",
  }},
  {'s', {  // sigma
    "........",
    "........",
    "..XXXXXX",
    ".XX.XX..",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
  }},
  {'j', {  // final sigma
    "........",
    "........",
    ".XXXXXXX",
    "XXX.....",
    ".XXXXXX.",
    "......XX",
    "..XXXXX.",
    "........",
  }},
  {'t', {  // tau
    "........",
    "........",
    "XXXXXXX.",
    "...XX...",
    "...XX...",
    "...XX...",
    "....XXX.",
    "........",
  }},
  {'u', {  // upsilon
    "........",
    "........",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XX.XX..",
    "..XXX...",
    "........",
  }},
  {'f', {  // phi
    "...XX...",
    "...XX...",
    ".XXXXXX.",
    "XX.XX.XX",
    "XX.XX.XX",
    ".XXXXXX.",
    "...XX...",
    "...XX...",
  }},
  {'x', {  // chi
    "........",
    "........",
    "XX....XX",
    ".XX..XX.",
    "..XXXX..",
    "..XXXX..",
    ".XX..XX.",
    "XX....XX",
  }},
  {'y', {  // psi
    "...XX...",
    "...XX...",
    "XX.XX.XX",
    "XX.XX.XX",
    "XX.XX.XX",
    ".XXXXXX.",
    "...XX...",
    "...XX...",
  }},
  {'w', {  // omega
    "........",
    "........",
    "XX....XX",
    "XX....XX",
    "XX.XX.XX",
    "XX.XX.XX",
    ".XX..XX.",
    "........",
  }},

  // --- Capitals ---
  {'A', {  // Alpha
    "........",
    "..XXX...",
    ".XX.XX..",
    "XX...XX.",
    "XXXXXXX.",
    "XX...XX.",
    "XX...XX.",
    "........",
  }},
  {'B', {  // Beta
    "........",
    "XXXXXX..",
    ".XX..XX.",
    ".XXXXX..",
    ".XX..XX.",
    ".XX..XX.",
    "XXXXXX..",
    "........",
  }},
  {'G', {  // Gamma
    "........",
    "XXXXXXX.",
    ".XX..XX.",
    ".XX.....",
    ".XX.....",
    ".XX.....",
    "XXXX....",
    "........",
  }},
  {'D', {  // Delta
    "........",
    "...XX...",
    "..XXXX..",
    ".XX..XX.",
    "XX....XX",
    "XX....XX",
    "XXXXXXXX",
    "........",
  }},
  {'E', {  // Epsilon
    "........",
    "XXXXXXX.",
    ".XX...X.",
    ".XXXX...",
    ".XX.X...",
    ".XX...X.",
    "XXXXXXX.",
    "........",
  }},
  {'V', {  // Digamma
    "........",
    "XXXXXXX.",
    ".XX...X.",
    ".XXXX...",
    ".XX.X...",
    ".XX.....",
    "XXXX....",
    "........",
  }},
  {'Z', {  // Zeta
    "........",
    "XXXXXXX.",
    "X...XX..",
    "...XX...",
    "..XX....",
    ".XX...X.",
    "XXXXXXX.",
    "........",
  }},
  {'H', {  // Eta
    "........",
    "XX...XX.",
    "XX...XX.",
    "XXXXXXX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "........",
  }},
  {'Q', {  // Theta
    "........",
    ".XXXXX..",
    "XX...XX.",
    "XXXXXXX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
  }},
  {'I', {  // Iota
    "........",
    ".XXXX...",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    ".XXXX...",
    "........",
  }},
  {'K', {  // Kappa
    "........",
    "XXX..XX.",
    ".XX.XX..",
    ".XXXX...",
    ".XX.XX..",
    ".XX..XX.",
    "XXX..XX.",
    "........",
  }},
  {'L', {  // Lambda
    "........",
    "...XX...",
    "..XXXX..",
    ".XX..XX.",
    ".XX..XX.",
    "XX....XX",
    "XX....XX",
    "........",
  }},
  {'M', {  // Mu
    "........",
    "XX...XX.",
    "XXX.XXX.",
    "XXXXXXX.",
    "XX.X.XX.",
    "XX...XX.",
    "XX...XX.",
    "........",
  }},
  {'N', {  // Nu
    "........",
    "XX...XX.",
    "XXX..XX.",
    "XXXX.XX.",
    "XX.XXXX.",
    "XX..XXX.",
    "XX...XX.",
    "........",
  }},
  {'C', {  // Xi
    "........",
    "XXXXXXX.",
    "........",
    ".XXXXX..",
    ".XXXXX..",
    "........",
    "XXXXXXX.",
    "........",
  }},
  {'O', {  // Omicron
    "........",
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
  }},
  {'P', {  // Pi
    "........",
    "XXXXXXX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "........",
  }},
  {'R', {  // Rho
    "........",
    "XXXXXX..",
    ".XX..XX.",
    ".XX..XX.",
    ".XXXXX..",
    ".XX.....",
    "XXXX....",
    "........",
  }},
  {'S', {  // Sigma
    "........",
    "XXXXXXX.",
    ".XX...X.",
    "..XX....",
    "..XX....",
    ".XX...X.",
    "XXXXXXX.",
    "........",
  }},
  {'T', {  // Tau
    "........",
    "XXXXXX..",
    "X.XX.X..",
    "..XX....",
    "..XX....",
    "..XX....",
    ".XXXX...",
    "........",
  }},
  {'U', {  // Upsilon
    "........",
    "XX..XX..",
    "XX..XX..",
    ".XXXX...",
    "..XX....",
    "..XX....",
    ".XXXX...",
    "........",
  }},
  {'F', {  // Phi
    "........",
    "...XX...",
    ".XXXXXX.",
    "XX.XX.XX",
    "XX.XX.XX",
    ".XXXXXX.",
    "..XXXX..",
    "........",
  }},
  {'X', {  // Chi
    "........",
    "XX...XX.",
    ".XX.XX..",
    "..XXX...",
    "..XXX...",
    ".XX.XX..",
    "XX...XX.",
    "........",
  }},
  {'Y', {  // Psi
    "........",
    "XX.XX.XX",
    "XX.XX.XX",
    ".XXXXXX.",
    "...XX...",
    "...XX...",
    "..XXXX..",
    "........",
  }},
  {'W', {  // Omega
    "........",
    "..XXXX..",
    ".XX..XX.",
    "XX....XX",
    ".XX..XX.",
    "..X..X..",
    "XXX..XXX",
    "........",
  }},

  // --- Punctuation ---
  {'\'', {  // apostrophe
    "...XX...",
    "...XX...",
    "..XX....",
    "........",
    "........",
    "........",
    "........",
    "........",
  }},
  {';', {  // question mark
    "........",
    "........",
    "..XX....",
    "..XX....",
    "........",
    "..XX....",
    "..XX....",
    ".XX.....",
  }},
  {':', {  // raised dot
    "........",
    "........",
    "..XX....",
    "..XX....",
    "........",
    "........",
    "........",
    "........",
  }},
  {'-', {  // hyphen
    "........",
    "........",
    "........",
    "........",
    ".XXXXX..",
    "........",
    "........",
    "........",
  }},

  // --- Diacritics: the images are fixed ---
  {'(', {  // rough breathing: 38 60 38
    "..XXX...",
    ".XX.....",
    "..XXX...",
    "........", "........", "........", "........", "........",
  }},
  {')', {  // smooth breathing: 1C 06 1C
    "...XXX..",
    ".....XX.",
    "...XXX..",
    "........", "........", "........", "........", "........",
  }},
  {'/', {  // acute: 06 0C 18
    ".....XX.",
    "....XX..",
    "...XX...",
    "........", "........", "........", "........", "........",
  }},
  {'\\', {  // grave: 30 18 0C
    "..XX....",
    "...XX...",
    "....XX..",
    "........", "........", "........", "........", "........",
  }},
  {'=', {  // circumflex: 3E 6B
    "..XXXXX.",
    ".XX.X.XX",
    "........", "........", "........", "........", "........", "........",
  }},
  {'+', {  // diaeresis: C6
    "XX...XX.",
    "........", "........", "........", "........", "........", "........", "........",
  }},
  {'|', {  // iota subscript: rows 6 and 7 are 18 18
    "........", "........", "........", "........", "........", "........",
    "...XX...",
    "...XX...",
  }},
  {'[', {  // rough and acute: 63 C6 6C
    ".XX...XX",
    "XX...XX.",
    ".XX.XX..",
    "........", "........", "........", "........", "........",
  }},
  {'<', {  // rough and circumflex: 7E 91 08
    ".XXXXXX.",
    "X..X...X",
    "....X...",
    "........", "........", "........", "........", "........",
  }},
  {'{', {  // rough and grave: 1C 66 CC
    "...XXX..",
    ".XX..XX.",
    "XX..XX..",
    "........", "........", "........", "........", "........",
  }},
  {']', {  // smooth and acute: 63 36 6C
    ".XX...XX",
    "..XX.XX.",
    ".XX.XX..",
    "........", "........", "........", "........", "........",
  }},
  {'>', {  // smooth and circumflex: 7E 89 10
    ".XXXXXX.",
    "X...X..X",
    "...X....",
    "........", "........", "........", "........", "........",
  }},
  {'}', {  // smooth and grave: 3C 66 33
    "..XXXX..",
    ".XX..XX.",
    "..XX..XX",
    "........", "........", "........", "........", "........",
  }},
};
// clang-format on

// The filled block of the digits and the underscore: the five right-hand
// pixels of rows 1 to 7.
constexpr std::string_view kBlockRows[8] = {
    "........", "...XXXXX", "...XXXXX", "...XXXXX",
    "...XXXXX", "...XXXXX", "...XXXXX", "...XXXXX",
};

constexpr std::uint8_t rowByte(std::string_view row) {
  std::uint8_t byte = 0;
  for (std::size_t i = 0; i < 8 && i < row.size(); ++i) {
    if (row[i] == 'X') byte = static_cast<std::uint8_t>(byte | (0x80u >> i));
  }
  return byte;
}

constexpr GlyphSlot slotOf(const std::string_view (&rows)[8]) {
  GlyphSlot slot{};
  slot[0] = 7;  // width - 1, low byte first
  slot[2] = 7;  // height - 1
  for (std::size_t r = 0; r < 8; ++r) slot[4 + r] = rowByte(rows[r]);
  return slot;
}

// A slot holding the text font's glyph for c.
GlyphSlot textFontSlot(unsigned char c) {
  GlyphSlot slot{};
  slot[0] = 7;  // width - 1, low byte first
  slot[2] = 7;  // height - 1
  const std::array<std::uint8_t, 8>& rows = plat::gfx::textGlyph(c);
  for (std::size_t r = 0; r < 8; ++r) slot[4 + r] = rows[r];
  return slot;
}

std::array<GlyphSlot, 128> buildTable() {
  std::array<GlyphSlot, 128> table{};
  for (const GlyphArt& art : kArt) {
    table[static_cast<unsigned char>(art.code)] = slotOf(art.rows);
  }
  // The marks drawn exactly as the text font draws them.
  for (const char c : {',', '.', '!'}) {
    table[static_cast<unsigned char>(c)] = textFontSlot(static_cast<unsigned char>(c));
  }
  // Capital sigma has a second code.
  table['J'] = table['S'];
  // The low dot is drawn as the full stop.
  table['?'] = table['.'];
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = slotOf(kBlockRows);
  table['_'] = slotOf(kBlockRows);
  return table;
}

}  // namespace

// Made while the program's static objects are made, from the text font's
// table among others, which is fixed at compile time; nothing reads this
// table before main.
const std::array<GlyphSlot, 128> Greek = buildTable();

bool HasGreekGlyph(unsigned char code) { return code < Greek.size() && Greek[code][0] != 0; }
