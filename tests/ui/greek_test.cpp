// Beta Code letters and Greek glyphs: reading letters, the diacritic
// combinations, final sigma, Latin mode, the fixed images, and drawing.
#include "ui/greek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "support/scoped_swap.h"

namespace {

std::string codes(const BETALETTER& b) {
  if (b.dc_num == kPlainCharacter) return "plain";
  return std::string(b.dc_codes.data(), b.dc_num);
}

std::vector<BETALETTER> readAll(const char* text) {
  std::array<BETALETTER, 100> line{};
  std::int16_t count = 0;
  GetBetaLine(text, line, 100, &count);
  return {line.begin(), line.begin() + count};
}

class Greek : public testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    plat::gfx::open();
  }
  testsupport::ScopedSwap<std::uint16_t> latin_{latin_mode, 0};
};

TEST_F(Greek, OneLetterWithItsDiacritics) {
  struct Case {
    const char* input;
    char charcode;
    const char* codes;
    std::ptrdiff_t used;
  };
  const Case cases[] = {
      {"*)A", 'A', ")", 3},   {"A)/", 'a', "]", 3},  {"A(/|", 'a', "[|", 4}, {"H(|", 'h', "(|", 3},
      {"A(=", 'a', "<", 3},   {"A(\\", 'a', "{", 3}, {"E)=", 'e', ">", 3},   {"O)\\", 'o', "}", 3},
      {"*(/W", 'W', "[", 4},  {"I+/", 'i', "+/", 3}, {"A/(", 'a', "/(", 3},  {"*)/A|", 'A', "]|", 5},
      {"B", 'b', "", 1},      {"Q ", 'q', "", 1},    {"V", 'v', "", 1},      {",", ',', "", 1},
  };
  for (const Case& c : cases) {
    BETALETTER b{};
    const char* next = GetBetaLetter(c.input, &b);
    EXPECT_EQ(b.charcode, c.charcode) << c.input;
    EXPECT_EQ(codes(b), c.codes) << c.input;
    EXPECT_EQ(next - c.input, c.used) << c.input;
    EXPECT_EQ(b.attrib, kGlyphOr) << c.input;
  }
}

TEST_F(Greek, FinalSigmaByWhatFollows) {
  struct Case {
    const char* input;
    std::size_t sigma_at;
    char charcode;
  };
  const char with_id[] = {'O', 'S', static_cast<char>(0x81), 0};
  const Case cases[] = {
      {"LOGOS ", 4, 'j'}, {"LOGOS", 4, 'j'}, {"LOGOS,", 4, 'j'}, {"*S.", 0, 'J'},
      {with_id, 1, 'j'},  {"SA", 0, 's'},    {"KOS)", 2, 's'},   {"*SA", 0, 'S'},
      {"S'", 0, 's'},
  };
  for (const Case& c : cases) {
    const auto letters = readAll(c.input);
    ASSERT_GT(letters.size(), c.sigma_at) << c.input;
    EXPECT_EQ(letters[c.sigma_at].charcode, c.charcode) << c.input;
  }
}

TEST_F(Greek, LatinTextIsShownAsItStandsUntilTheDollar) {
  const auto letters = readAll("&LATINUS$ KAI");
  ASSERT_EQ(letters.size(), 13u);
  const std::string latin = "&LATINUS$";
  for (std::size_t i = 0; i < latin.size(); ++i) {
    EXPECT_EQ(letters[i].dc_num, kPlainCharacter) << i;
    EXPECT_EQ(letters[i].dc_codes[0], latin[i]) << i;
  }
  EXPECT_EQ(letters[9].charcode, ' ');
  EXPECT_EQ(letters[10].charcode, 'k');
  EXPECT_EQ(latin_mode, 0);
  // Every character of Latin text is its own: a parenthesis is not a mark.
  const auto paren = readAll("&S)(1$");
  ASSERT_EQ(paren.size(), 6u);
  EXPECT_EQ(paren[1].dc_codes[0], 'S');
  EXPECT_EQ(paren[2].dc_codes[0], ')');
}

TEST_F(Greek, LatinModeEndsWithTheTextLine) {
  const char line[] = {'&', 'A', static_cast<char>(0x85), 'B', 0};
  BETALETTER b{};
  const char* p = GetBetaLetter(line, &b);
  EXPECT_EQ(latin_mode, 1);
  p = GetBetaLetter(p, &b);
  EXPECT_EQ(b.dc_num, kPlainCharacter);
  EXPECT_EQ(latin_mode, 0) << "cleared before the ID byte";
  // A markup character right before the ID byte leaves no Latin mode behind.
  const char amp_at_end[] = {'&', static_cast<char>(0x85), 0};
  GetBetaLetter(amp_at_end, &b);
  EXPECT_EQ(latin_mode, 0);
}

TEST_F(Greek, MarkupAndDigitsArePlainCharactersOfTheirOwn) {
  const auto letters = readAll("%3");
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(letters[0].dc_num, kPlainCharacter);
  EXPECT_EQ(letters[0].dc_codes[0], '%');
  EXPECT_EQ(letters[0].dc_codes[1], 0);
  EXPECT_EQ(letters[1].dc_num, kPlainCharacter);
  EXPECT_EQ(letters[1].dc_codes[0], '3');
}

TEST_F(Greek, WhereTheRecordHasNoRoom) {
  // A fourth mark is read with its letter and dropped.
  auto letters = readAll("A/=\\|B");
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(codes(letters[0]), "/=\\");
  EXPECT_EQ(letters[1].charcode, 'b');
  // A mark after a digit begins a blank letter that carries it.
  letters = readAll("3/A");
  ASSERT_EQ(letters.size(), 3u);
  EXPECT_EQ(letters[0].dc_num, kPlainCharacter);
  EXPECT_EQ(letters[1].charcode, ' ');
  EXPECT_EQ(codes(letters[1]), "/");
  EXPECT_EQ(letters[2].charcode, 'a');

  BETALETTER plain = empty_betaletter;
  EXPECT_TRUE(AddToBetaLetter('7', &plain));
  EXPECT_FALSE(AddToBetaLetter('/', &plain));
  EXPECT_EQ(plain.dc_codes[0], '7');
  BETALETTER full = empty_betaletter;
  for (char c : std::string("a/=+")) EXPECT_TRUE(AddToBetaLetter(c, &full));
  EXPECT_FALSE(AddToBetaLetter('|', &full));
  EXPECT_EQ(codes(full), "/=+");
}

TEST_F(Greek, ACapitalMarkAtTheEndMakesNoLetter) {
  BETALETTER b{};
  const char* text = "*";
  EXPECT_EQ(GetBetaLetter(text, &b), text + 1);
  EXPECT_EQ(b.charcode, ' ');
  const char before_id[] = {'*', ')', static_cast<char>(0x90), 'A', 0};
  EXPECT_EQ(GetBetaLetter(before_id, &b), before_id + 2);
  EXPECT_EQ(b.charcode, ' ');
  EXPECT_EQ(readAll(before_id).size(), 1u) << "the line ends at the ID byte";
  // At the end of the text nothing is read.
  EXPECT_EQ(GetBetaLetter(text + 1, &b), text + 1);
}

TEST_F(Greek, ALineStopsAtItsLengthAndAtIdBytes) {
  std::array<BETALETTER, 10> line{};
  std::int16_t count = -1;
  const char* text = "ABGDEVZHQIKLM";
  EXPECT_EQ(GetBetaLine(text, line, 5, &count), text + 5);
  EXPECT_EQ(count, 5);
  // Never past the array it fills.
  EXPECT_EQ(GetBetaLine(text, line, 80, &count), text + 10);
  EXPECT_EQ(count, 10);
  const char id[] = {'A', 'B', static_cast<char>(0xE0), 'C', 0};
  EXPECT_EQ(GetBetaLine(id, line, 80, &count), id + 2);
  EXPECT_EQ(count, 2);
}

// The images the table must hold exactly.
TEST_F(Greek, TheFixedImages) {
  struct Fixed {
    unsigned char code;
    std::array<std::uint8_t, 8> rows;
  };
  const Fixed fixed[] = {
      {'a', {0x00, 0x00, 0x3B, 0x6E, 0xC6, 0x6E, 0x3B, 0x00}},
      {'j', {0x00, 0x00, 0x7F, 0xE0, 0x7E, 0x03, 0x3E, 0x00}},
      {'c', {0x60, 0xFE, 0xE0, 0x3E, 0xE0, 0x7E, 0x03, 0x1E}},
      {'(', {0x38, 0x60, 0x38, 0, 0, 0, 0, 0}},
      {')', {0x1C, 0x06, 0x1C, 0, 0, 0, 0, 0}},
      {'/', {0x06, 0x0C, 0x18, 0, 0, 0, 0, 0}},
      {'\\', {0x30, 0x18, 0x0C, 0, 0, 0, 0, 0}},
      {'=', {0x3E, 0x6B, 0, 0, 0, 0, 0, 0}},
      {'+', {0xC6, 0, 0, 0, 0, 0, 0, 0}},
      {'|', {0, 0, 0, 0, 0, 0, 0x18, 0x18}},
      {'[', {0x63, 0xC6, 0x6C, 0, 0, 0, 0, 0}},
      {'<', {0x7E, 0x91, 0x08, 0, 0, 0, 0, 0}},
      {'{', {0x1C, 0x66, 0xCC, 0, 0, 0, 0, 0}},
      {']', {0x63, 0x36, 0x6C, 0, 0, 0, 0, 0}},
      {'>', {0x7E, 0x89, 0x10, 0, 0, 0, 0, 0}},
      {'}', {0x3C, 0x66, 0x33, 0, 0, 0, 0, 0}},
      {'5', {0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}},
      {'_', {0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}},
      // The text font's own glyphs.
      {',', {0, 0, 0, 0, 0, 0x30, 0x30, 0x60}},
      {'.', {0, 0, 0, 0, 0, 0x30, 0x30, 0}},
      {'!', {0x30, 0x78, 0x78, 0x30, 0x30, 0, 0x30, 0}},
  };
  for (const Fixed& f : fixed) {
    const GlyphSlot& slot = ::Greek[f.code];
    EXPECT_EQ(slot[0], 7) << f.code;
    EXPECT_EQ(slot[2], 7) << f.code;
    for (std::size_t r = 0; r < 8; ++r) EXPECT_EQ(slot[4 + r], f.rows[r]) << f.code << " row " << r;
  }
  EXPECT_EQ(::Greek['J'], ::Greek['S']);
  EXPECT_EQ(::Greek['?'], ::Greek['.']);
  for (const unsigned char c : {',', '.', '!'}) {
    const GlyphSlot& slot = ::Greek[c];
    EXPECT_TRUE(std::equal(slot.begin() + 4, slot.begin() + 12, plat::gfx::textGlyph(c).begin()))
        << c;
  }
  // Every letter code has a glyph; these have none.
  for (char c : std::string("abgdezhqiklmncoprstufxywjvABGDEVZHQIKLMNCOPRSTUFXYWJ',.;:-!?")) {
    EXPECT_TRUE(HasGreekGlyph(static_cast<unsigned char>(c))) << c;
  }
  for (char c : std::string(" \"#$%&*@^`~")) {
    EXPECT_FALSE(HasGreekGlyph(static_cast<unsigned char>(c))) << c;
  }
}

// Pixels of the 8 by 8 image of `code` put at (x, y), as a set of points.
std::vector<std::uint8_t> expectedScreen(const std::vector<std::pair<unsigned char, std::pair<int, int>>>& parts) {
  std::vector<std::uint8_t> screen(640 * 200, 0);
  for (const auto& [code, at] : parts) {
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if ((::Greek[code][4 + static_cast<std::size_t>(r)] & (0x80 >> c)) != 0) {
          screen[static_cast<std::size_t>((at.second + r) * 640 + at.first + c)] ^= 1;
        }
      }
    }
  }
  return screen;
}

TEST_F(Greek, ALetterIsDrawnWithItsMarksAboveAndTheIotaBelow) {
  BETALETTER b{};
  GetBetaLetter("W(=|", &b);
  EXPECT_EQ(PrintGreekChar(100, 50, b), 9);
  EXPECT_EQ(plat::gfx::snapshot(),
            expectedScreen({{'w', {100, 50}}, {'<', {100, 47}}, {'|', {100, 51}}}));
}

// A breathing or an accent stands clear of the letter under it: no pixel of
// the mark touches one of the letter, not even at a corner, so that a
// capital with a breathing does not read as another letter (a capital
// omicron whose breathing sits on its top reads as a small delta). Every
// letter that can carry these marks is checked, capitals and small letters.
TEST_F(Greek, AMarkAboveALetterStandsClearOfIt) {
  // The letter alone, or the mark alone over a code that has no image.
  const auto drawn = [](char code, char mark) {
    plat::gfx::clearDevice();
    BETALETTER b = empty_betaletter;
    b.charcode = static_cast<std::uint8_t>(code);
    if (mark != 0) {
      b.dc_codes[0] = mark;
      b.dc_num = 1;
    }
    PrintGreekChar(100, 50, b);
    return plat::gfx::snapshot();
  };
  for (const char letter : std::string("AEHIOUWRaehiouwr")) {
    const auto ink = drawn(letter, 0);
    for (const char mark : std::string("()/\\=+[<{]>}")) {
      const auto above = drawn('~', mark);
      int touching = 0;
      for (int y = 40; y < 60; ++y) {
        for (int x = 95; x < 112; ++x) {
          if (above[static_cast<std::size_t>(y * 640 + x)] == 0) continue;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              touching += ink[static_cast<std::size_t>((y + dy) * 640 + x + dx)];
            }
          }
        }
      }
      EXPECT_EQ(touching, 0) << letter << " under " << mark;
    }
  }
}

TEST_F(Greek, AnInvertedLetterKeepsItsMarksByExclusiveOr) {
  BETALETTER b{};
  GetBetaLetter("A)", &b);
  b.attrib = kGlyphInverted;
  PrintGreekChar(20, 20, b);
  auto want = expectedScreen({{')', {20, 17}}});
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool ink = (::Greek['a'][4 + static_cast<std::size_t>(r)] & (0x80 >> c)) != 0;
      want[static_cast<std::size_t>((20 + r) * 640 + 20 + c)] ^= ink ? 0 : 1;
    }
  }
  EXPECT_EQ(plat::gfx::snapshot(), want);
}

TEST_F(Greek, ABlankAndAPlainCharacter) {
  BETALETTER blank{};
  GetBetaLetter(" ", &blank);
  EXPECT_EQ(blank.charcode, 0x20);
  EXPECT_EQ(PrintGreekChar(10, 10, blank), 9);
  EXPECT_EQ(plat::gfx::snapshot(), std::vector<std::uint8_t>(640 * 200, 0));

  BETALETTER digit{};
  GetBetaLetter("7", &digit);
  EXPECT_EQ(PrintGreekChar(10, 10, digit), 9);
  const auto drawn = plat::gfx::snapshot();
  plat::gfx::clearDevice();
  plat::gfx::outTextXY(10, 10, "7");
  EXPECT_EQ(drawn, plat::gfx::snapshot()) << "in the ordinary font";
}

TEST_F(Greek, AStringIsDrawnUpToItsEightiethLetter) {
  const std::string long_text(90, 'I');
  // Started left of the screen, so that letter 80 and 81 fall on it.
  PrintGreekString(-100, 20, long_text.c_str());
  const auto screen = plat::gfx::snapshot();
  auto column_has_ink = [&](int x) {
    for (int y = 20; y < 28; ++y) {
      if (screen[static_cast<std::size_t>(y * 640 + x)] != 0) return true;
    }
    return false;
  };
  // Iota's stem stands in columns 2 and 3 of its cell.
  EXPECT_TRUE(column_has_ink(-100 + 79 * 9 + 2));
  EXPECT_FALSE(column_has_ink(-100 + 80 * 9 + 2));
}

}  // namespace
