// GREEK: Beta Code read into letter records, and letter records drawn.
#include "ui/greek.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "corpus/inxfile.h"
#include "platform/graphics.h"
#include "search/work.h"

const BETALETTER empty_betaletter = {0x20, {0, 0, 0}, 0, kGlyphOr};

std::uint16_t latin_mode = 0;

namespace {

// Characters that stand for themselves as markup.
constexpr std::string_view kMarkup = "$&%\"@[]<>{#^}";

bool isIdByte(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }
bool endsText(char c) { return c == '\0' || isIdByte(c); }
bool isDiacritic(char c) { return DiaVal(c) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void makePlain(char c, BETALETTER* blp) {
  blp->dc_num = kPlainCharacter;
  blp->dc_codes = {c, 0, 0};
}

// The combined code of a breathing followed by an accent, or 0.
char combined(char breathing, char accent) {
  if (breathing == '(') {
    if (accent == '/') return '[';
    if (accent == '=') return '<';
    if (accent == '\\') return '{';
  } else if (breathing == ')') {
    if (accent == '/') return ']';
    if (accent == '=') return '>';
    if (accent == '\\') return '}';
  }
  return 0;
}

// Latin text never runs past the end of a text line.
const char* endLetter(const char* next) {
  if (isIdByte(*next)) latin_mode = 0;
  return next;
}

void putGlyph(int x, int y, unsigned char code, plat::gfx::PutOp op) {
  if (!HasGreekGlyph(code)) return;
  plat::gfx::putImage(x, y, std::span<const std::uint8_t>(Greek[code].data(), 12), op);
}

plat::gfx::PutOp opOf(std::uint8_t attrib) {
  switch (attrib) {
    case kGlyphCopy:
      return plat::gfx::PutOp::Copy;
    case kGlyphXor:
      return plat::gfx::PutOp::Xor;
    case kGlyphInverted:
      return plat::gfx::PutOp::Not;
    default:
      return plat::gfx::PutOp::Or;
  }
}

}  // namespace

bool AddToBetaLetter(char c, BETALETTER* blp) {
  if (latin_mode != 0 || isDigit(c)) {
    makePlain(c, blp);
    return true;
  }
  if (!isDiacritic(c)) {
    blp->charcode = static_cast<std::uint8_t>(c);
    blp->dc_num = 0;
    return true;
  }
  if (blp->dc_num == kPlainCharacter) return false;
  if (blp->dc_num == 0) {
    blp->dc_codes[0] = c;
    blp->dc_num = 1;
    return true;
  }
  char& last = blp->dc_codes[static_cast<std::size_t>(blp->dc_num - 1)];
  if (const char code = combined(last, c); code != 0) {
    last = code;
    return true;
  }
  if (blp->dc_num >= blp->dc_codes.size()) return false;
  blp->dc_codes[blp->dc_num++] = c;
  return true;
}

namespace {

// GetBetaLetter without the match test.
const char* readLetter(const char* buffer, BETALETTER* blp) {
  const char* p = buffer;
  const char first = *p;
  if (kMarkup.find(first) != std::string_view::npos) {
    makePlain(first, blp);
    if (first == '&') latin_mode = 1;
    if (first == '$') latin_mode = 0;
    return endLetter(p + 1);
  }
  if (latin_mode != 0) {
    // Every character of Latin text is shown as it stands; a capital mark
    // takes the character after it.
    if (first == '*' && !endsText(p[1])) ++p;
    AddToBetaLetter(*p, blp);
    return endLetter(p + 1);
  }

  // The capital mark, the diacritics that stand before a capital, the letter.
  const bool capital = first == '*';
  std::array<char, 8> before{};
  std::size_t before_count = 0;
  if (capital) {
    ++p;
    while (isDiacritic(*p)) {
      if (before_count < before.size()) before[before_count++] = *p;
      ++p;
    }
    if (endsText(*p)) {
      // A capital mark at the end of the text makes no letter.
      for (std::size_t i = 0; i < before_count; ++i) AddToBetaLetter(before[i], blp);
      return endLetter(p);
    }
  }
  char letter = capital ? upper(*p) : (isAlpha(*p) ? lower(*p) : *p);
  if (*p == 'S' || (capital && letter == 'S')) {
    const char after = p[1];
    if (DiaVal(after) == 0 && LetterVal(after) == 0) letter = capital ? 'J' : 'j';
  }
  ++p;
  AddToBetaLetter(letter, blp);
  for (std::size_t i = 0; i < before_count; ++i) AddToBetaLetter(before[i], blp);
  // The diacritics that follow; a plain character takes none, so they begin
  // a letter of their own.
  if (blp->dc_num != kPlainCharacter) {
    while (isDiacritic(*p)) AddToBetaLetter(*p++, blp);
  }
  return endLetter(p);
}

}  // namespace

const char* GetBetaLetter(const char* buffer, BETALETTER* blp) {
  *blp = empty_betaletter;
  if (buffer == nullptr || endsText(*buffer)) return buffer;
  const char* next = readLetter(buffer, blp);
  // The letter is inverted when any of its bytes (a capital's mark, the
  // marks before or after it, the letter) lies inside a match: a match of
  // a capital begins at its breathing or its letter, after the capital
  // mark. Every entry of the current list is tested, within the window
  // buffer that holds the letter.
  if (WorkMatchOverlaps(reinterpret_cast<const std::uint8_t*>(buffer),
                        reinterpret_cast<const std::uint8_t*>(next)) != 0) {
    blp->attrib = kGlyphInverted;
  }
  return next;
}

const char* GetBetaLine(const char* gbl_buf, std::span<BETALETTER> betaline,
                        std::int16_t print_line_len, std::int16_t* char_count) {
  std::int16_t count = 0;
  const char* p = gbl_buf;
  while (p != nullptr && count < print_line_len && static_cast<std::size_t>(count) < betaline.size() &&
         !endsText(*p)) {
    p = GetBetaLetter(p, &betaline[static_cast<std::size_t>(count)]);
    ++count;
  }
  if (char_count != nullptr) *char_count = count;
  return p;
}

int PrintGreekChar(int cpX, int cpY, BETALETTER bchar) {
  if (bchar.dc_num == kPlainCharacter) {
    const char text[1] = {bchar.dc_codes[0]};
    plat::gfx::setColor(plat::gfx::kWhite);
    plat::gfx::outTextXY(cpX, cpY, std::string_view(text, 1));
    return kLetterAdvance;
  }
  putGlyph(cpX, cpY, bchar.charcode, opOf(bchar.attrib));
  const std::size_t marks = bchar.dc_num < bchar.dc_codes.size() ? bchar.dc_num : bchar.dc_codes.size();
  for (std::size_t i = 0; i < marks; ++i) {
    const auto code = static_cast<unsigned char>(bchar.dc_codes[i]);
    putGlyph(cpX, code == '|' ? cpY + 1 : cpY - 3, code, plat::gfx::PutOp::Xor);
  }
  return kLetterAdvance;
}

void PrintGreekString(int xp, int yp, const char* beta_string) {
  std::array<BETALETTER, kMaxStringLetters> letters{};
  std::int16_t count = 0;
  GetBetaLine(beta_string, letters, kMaxStringLetters, &count);
  int x = xp;
  for (std::int16_t i = 0; i < count; ++i) x += PrintGreekChar(x, yp, letters[static_cast<std::size_t>(i)]);
}
