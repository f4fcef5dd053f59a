// The virtual Epson FX on hand-made streams: where each command puts the
// next character, what the modes do to its dots, the download and selection
// of user-defined characters, commands it skips or does not know, streams
// cut in the middle of a command, and how the paper is cut into pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fxprint/draftfont.h"
#include "platform/fxprint/fxprint.h"

namespace plat::fxprint {
void PrintTo(const Dot& d, std::ostream* os) { *os << "(" << d.x << "," << d.y << ")"; }
}  // namespace plat::fxprint

namespace {

namespace fx = plat::fxprint;

constexpr int kLineStart = fx::kUnitsPerInch / 4;
constexpr int kTop = fx::kUnitsPerInch / 2;
constexpr int kCell = 12 * fx::kUnitsPerInch / 120;  // a pica character
constexpr int kPin = fx::kUnitsPerInch / 72;
constexpr int kLine = fx::kUnitsPerInch / 6;

fx::Document Print(const std::string& stream) {
  const std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
  return fx::interpret(bytes);
}

// The dots of a strike, where they are on the page, in a set order.
std::vector<fx::Dot> DotsOf(const fx::Document& doc, const fx::Strike& s) {
  std::vector<fx::Dot> dots;
  for (const fx::Dot& d : doc.shapes.at(s.shape).dots) dots.push_back({s.x + d.x, s.y + d.y});
  std::sort(dots.begin(), dots.end(), [](const fx::Dot& a, const fx::Dot& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return dots;
}

// The dots of glyph `g` struck at (x, y) with dot columns `column` apart,
// each dot moved by `move`.
template <class Move>
std::vector<fx::Dot> Expected(const fx::Glyph& g, int x, int y, int column, Move move) {
  std::vector<fx::Dot> dots;
  for (int c = 0; c < fx::kGlyphColumns; ++c) {
    for (int pin = 0; pin < fx::kPins; ++pin) {
      if ((g.columns[static_cast<std::size_t>(c)] & (1u << pin)) != 0) move(dots, x + c * column, y, pin);
    }
  }
  std::sort(dots.begin(), dots.end(), [](const fx::Dot& a, const fx::Dot& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return dots;
}
std::vector<fx::Dot> Plain(const fx::Glyph& g, int x, int y, int column = kCell / 12) {
  return Expected(g, x, y, column, [](std::vector<fx::Dot>& d, int dx, int top, int pin) {
    d.push_back({dx, top + pin * kPin});
  });
}

const fx::Glyph& Rom(char c) { return fx::draftFont()[static_cast<unsigned char>(c)]; }

TEST(FxInterpreter, TheBuiltInSetPrintsEachCharacterInItsCellOnThePins) {
  const fx::Document doc = Print("AB");
  ASSERT_EQ(doc.pages.size(), 1u);
  ASSERT_EQ(doc.pages[0].strikes.size(), 2u);
  EXPECT_EQ(DotsOf(doc, doc.pages[0].strikes[0]), Plain(Rom('A'), kLineStart, kTop));
  EXPECT_EQ(DotsOf(doc, doc.pages[0].strikes[1]), Plain(Rom('B'), kLineStart + kCell, kTop));
  EXPECT_EQ(doc.counts.commands, 0);
  // Nothing printed: no page.
  EXPECT_TRUE(Print(std::string("\x1b@\x1bl\x05\0\r\n", 8)).pages.empty());
}

TEST(FxInterpreter, TheDraftFontHasEveryPrintableCharacterWithinWhatTheHeadCanDo) {
  for (int c = 0x21; c < 0x7F; ++c) {
    const fx::Glyph& g = fx::draftFont()[static_cast<std::size_t>(c)];
    ASSERT_TRUE(g.defined) << static_cast<char>(c);
    int dots = 0;
    for (int col = 0; col < fx::kGlyphColumns; ++col) {
      const auto column = g.columns[static_cast<std::size_t>(col)];
      dots += std::popcount(column);
      EXPECT_EQ(column & 1u, 0u) << static_cast<char>(c) << ": the top row is kept for marks";
      if (col > 0) {
        EXPECT_EQ(column & g.columns[static_cast<std::size_t>(col - 1)], 0u) << static_cast<char>(c);
      }
    }
    EXPECT_GT(dots, 0) << static_cast<char>(c);
  }
  EXPECT_TRUE(fx::draftFont()[' '].defined);
  EXPECT_EQ(Print(" ").pages.size(), 0u);
}

// Where each command leaves the print position: the character X printed
// after it lands there.
struct Place {
  const char* what;
  std::string stream;
  std::size_t page;
  int x;
  int y;
};

TEST(FxInterpreter, EachCommandMovesThePrintPositionAsThePrinterDoes) {
  const std::vector<Place> places = {
      {"carriage return", "AB\rX", 0, kLineStart, kTop},
      {"line feed, to the left margin", "AB\nX", 0, kLineStart, kTop + kLine},
      {"backspace: over the character before", "AB\bX", 0, kLineStart + kCell, kTop},
      {"backspace at the margin stays", "\bX", 0, kLineStart, kTop},
      {"ESC 3 n: n/216 inch", "\x1b" "3\x18\nX", 0, kLineStart, kTop + 24 * 20},
      {"ESC A n: n/72 inch", "\x1b" "A\x0c\n\nX", 0, kLineStart, kTop + 2 * 12 * kPin},
      {"ESC 0: 1/8 inch", "\x1b" "0\nX", 0, kLineStart, kTop + 540},
      {"ESC 1: 7/72 inch", "\x1b" "1\nX", 0, kLineStart, kTop + 7 * kPin},
      {"ESC 2: 1/6 inch again", "\x1b" "0\x1b" "2\nX", 0, kLineStart, kTop + kLine},
      {"ESC J n: a feed without a return", "A\x1bJ\x24X", 0, kLineStart + kCell, kTop + 36 * 20},
      {"ESC l n: the left margin", "\x1bl\x05X\nX", 0, kLineStart + 5 * kCell, kTop + kLine},
      {"tab: every 8 characters", "\tX", 0, kLineStart + 8 * kCell, kTop},
      {"ESC D: tabs of our own", std::string("\x1b" "D\x03\x07\0A\tX", 8), 0, kLineStart + 3 * kCell, kTop},
      {"vertical tab without tabs: a line feed", "A\x0bX", 0, kLineStart, kTop + kLine},
      {"ESC f 0 n: n blanks", std::string("\x1b" "f\0\x03X", 5), 0, kLineStart + 3 * kCell, kTop},
      {"ESC f 1 n: n lines", "\x1b" "f\x01\x02X", 0, kLineStart, kTop + 2 * kLine},
      {"ESC $: an absolute place in 1/60 inch", std::string("\x1b$\x3c\0X", 5), 0, kLineStart + 60 * 72, kTop},
      {"ESC \\: a relative move in 1/120 inch", "ABC\x1b\\\xe8\xffX", 0, kLineStart + 3 * kCell - 24 * 36, kTop},
      {"condensed", "\x0f" "A\x12X", 0, kLineStart + 12 * 21, kTop},
      {"elite", "\x1bMA\x1bPX", 0, kLineStart + 12 * 30, kTop},
      {"double width", std::string("\x1bW\x01" "A\x1bW\0X", 8), 0, kLineStart + 2 * kCell, kTop},
      {"SO until the line ends", "\x0e" "A\nAX", 0, kLineStart + kCell, kTop + kLine},
      {"the right margin wraps the line", "\x1bQ\x02" "ABX", 0, kLineStart, kTop + kLine},
      {"a full line wraps", std::string(80, 'a') + "X", 0, kLineStart, kTop + kLine},
      {"form feed: the next sheet's top of form", "A\x0cX", 1, kLineStart, kTop},
      {"ESC C n: a form of n lines from here", "\x1b" "C\x06" "A\x0cX", 0, kLineStart, kTop + 6 * kLine},
      {"ESC @ keeps the paper where it is", "A\n\x1b@X", 0, kLineStart, kTop + kLine},
  };
  for (const Place& p : places) {
    const fx::Document doc = Print(p.stream);
    ASSERT_GT(doc.pages.size(), p.page) << p.what;
    ASSERT_FALSE(doc.pages[p.page].strikes.empty()) << p.what;
    const fx::Strike& x = doc.pages[p.page].strikes.back();
    EXPECT_EQ(x.x, p.x) << p.what;
    EXPECT_EQ(x.y, p.y) << p.what;
    EXPECT_EQ(doc.counts.unknown, 0) << p.what;
    EXPECT_FALSE(doc.counts.cut) << p.what;
  }
}

// What the modes do to the dots of an A.
struct Mode {
  const char* what;
  std::string prefix;
  std::vector<fx::Dot> dots;
};

TEST(FxInterpreter, TheModesChangeTheDotsOfACharacter) {
  const fx::Glyph& a = Rom('A');
  const auto moved = [&a](int column, auto move) { return Expected(a, kLineStart, kTop, column, move); };
  std::vector<fx::Dot> underlined = Plain(a, kLineStart, kTop);
  for (int c = 0; c < 12; ++c) underlined.push_back({kLineStart + c * 36, kTop + 8 * kPin});
  std::sort(underlined.begin(), underlined.end(),
            [](const fx::Dot& p, const fx::Dot& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
  const std::vector<Mode> modes = {
      {"emphasised: a second dot 1/240 inch right", "\x1b" "E",
       moved(36, [](auto& d, int x, int y, int pin) {
         d.push_back({x, y + pin * kPin});
         d.push_back({x + 18, y + pin * kPin});
       })},
      {"double strike: a second pass 1/216 inch lower", "\x1bG",
       moved(36, [](auto& d, int x, int y, int pin) {
         d.push_back({x, y + pin * kPin});
         d.push_back({x, y + pin * kPin + 20});
       })},
      {"condensed", "\x0f", Plain(a, kLineStart, kTop, 21)},
      {"emphasis wins over condensed", "\x0f\x1b" "E",
       moved(36, [](auto& d, int x, int y, int pin) {
         d.push_back({x, y + pin * kPin});
         d.push_back({x + 18, y + pin * kPin});
       })},
      {"double width: every dot twice", "\x1bW1",
       moved(72, [](auto& d, int x, int y, int pin) {
         d.push_back({x, y + pin * kPin});
         d.push_back({x + 36, y + pin * kPin});
       })},
      {"subscript: half high in the bottom half", "\x1bS\x01",
       moved(36, [](auto& d, int x, int y, int pin) { d.push_back({x, y + (9 + pin) * kPin / 2}); })},
      {"superscript: half high in the top half", std::string("\x1bS\0", 3),
       moved(36, [](auto& d, int x, int y, int pin) { d.push_back({x, y + pin * kPin / 2}); })},
      {"italic: the top leans right", "\x1b" "4",
       moved(36, [](auto& d, int x, int y, int pin) { d.push_back({x + (8 - pin) * 12, y + pin * kPin}); })},
      {"underline: a row of dots on the lowest pin", "\x1b-\x01", underlined},
      {"ESC ! sets several at once", "\x1b!\x08",
       moved(36, [](auto& d, int x, int y, int pin) {
         d.push_back({x, y + pin * kPin});
         d.push_back({x + 18, y + pin * kPin});
       })},
      {"ESC @ ends them", "\x1b" "E\x1bG\x1b-\x01\x1b@", Plain(a, kLineStart, kTop)},
  };
  for (const Mode& m : modes) {
    const fx::Document doc = Print(m.prefix + "A");
    ASSERT_EQ(doc.pages.size(), 1u) << m.what;
    ASSERT_EQ(doc.pages[0].strikes.size(), 1u) << m.what;
    EXPECT_EQ(DotsOf(doc, doc.pages[0].strikes[0]), m.dots) << m.what;
  }
}

// ESC & 0 n1 n2 and, for each code, the attribute byte and 11 columns.
std::string Download(char first, char last, const std::vector<std::string>& records) {
  std::string s = std::string("\x1b&\0", 3) + first + last;
  for (const std::string& r : records) s += r;
  return s;
}
// A record: the attribute (bit 7 set: the top eight pins) and the columns.
std::string Record(std::uint8_t attribute, std::vector<std::uint8_t> columns) {
  columns.resize(11, 0);
  std::string r(1, static_cast<char>(attribute));
  for (const std::uint8_t c : columns) r += static_cast<char>(c);
  return r;
}

TEST(FxInterpreter, DownloadedCharactersPrintOnceTheirSetIsSelected) {
  const std::string font = Download('a', 'b', {Record(0x8B, {0x80, 0, 0x01}), Record(0x0B, {0x80, 0, 0x01})});
  const fx::Document doc = Print(font + std::string("\x1b%\x01\0abc\x1b%\0\0a", 12));
  ASSERT_EQ(doc.pages.size(), 1u);
  const auto& strikes = doc.pages[0].strikes;
  // a on the top eight pins, b (a descender) on the bottom eight; c is not
  // defined and prints blank; then the built-in a again.
  ASSERT_EQ(strikes.size(), 3u);
  EXPECT_EQ(DotsOf(doc, strikes[0]), (std::vector<fx::Dot>{{kLineStart, kTop}, {kLineStart + 72, kTop + 7 * kPin}}));
  EXPECT_EQ(DotsOf(doc, strikes[1]),
            (std::vector<fx::Dot>{{kLineStart + kCell, kTop + kPin}, {kLineStart + kCell + 72, kTop + 8 * kPin}}));
  EXPECT_EQ(DotsOf(doc, strikes[2]), Plain(Rom('a'), kLineStart + 3 * kCell, kTop));
  EXPECT_EQ(doc.counts.commands, 3);

  // ESC @ selects the built-in set again; the downloaded one is kept.
  const fx::Document reset = Print(font + std::string("\x1b%\x01\0\x1b@a\x1b%\x01\0a", 12));
  ASSERT_EQ(reset.pages.at(0).strikes.size(), 2u);
  EXPECT_EQ(DotsOf(reset, reset.pages[0].strikes[0]), Plain(Rom('a'), kLineStart, kTop));
  EXPECT_EQ(DotsOf(reset, reset.pages[0].strikes[1]),
            (std::vector<fx::Dot>{{kLineStart + kCell, kTop}, {kLineStart + kCell + 72, kTop + 7 * kPin}}));

  // The head cannot fire a pin in neighbouring columns: the second dot of a
  // row is not printed.
  const fx::Document close = Print(Download('a', 'a', {Record(0x8B, {0x80, 0x80, 0x80})}) + std::string("\x1b%1\0a", 5));
  ASSERT_EQ(close.pages.at(0).strikes.size(), 1u);
  EXPECT_EQ(DotsOf(close, close.pages[0].strikes[0]),
            (std::vector<fx::Dot>{{kLineStart, kTop}, {kLineStart + 72, kTop}}));
}

TEST(FxInterpreter, BitImagesPrintTheirColumnsAtTheirDensity) {
  struct Image {
    const char* what;
    std::string stream;
    std::vector<fx::Dot> dots;
  };
  const std::vector<Image> images = {
      {"ESC K: 60 an inch", std::string("\x1bK\x03\0\x80\0\x01", 7),
       {{kLineStart, kTop}, {kLineStart + 2 * 72, kTop + 7 * kPin}}},
      {"ESC L: 120 an inch", std::string("\x1bL\x02\0\x80\x80", 6), {{kLineStart, kTop}, {kLineStart + 36, kTop}}},
      {"ESC Z: 240 an inch, never two neighbours", std::string("\x1bZ\x03\0\x80\x80\x80", 7),
       {{kLineStart, kTop}, {kLineStart + 36, kTop}}},
      {"ESC * 5: 72 an inch", std::string("\x1b*\x05\x02\0\x80\x80", 7), {{kLineStart, kTop}, {kLineStart + 60, kTop}}},
      {"ESC ^: nine pins", std::string("\x1b^\0\x01\0\0\x80", 7), {{kLineStart, kTop + 8 * kPin}}},
      {"ESC ? reassigns ESC K", std::string("\x1b?K\x01\x1bK\x02\0\x80\x80", 10),
       {{kLineStart, kTop}, {kLineStart + 36, kTop}}},
      {"columns past the right margin are dropped", std::string("\x1bQ\x01\x1bK\x08\0", 7) + std::string(8, '\x80'),
       {{kLineStart, kTop}, {kLineStart + 72, kTop}, {kLineStart + 144, kTop}, {kLineStart + 216, kTop},
        {kLineStart + 288, kTop}, {kLineStart + 360, kTop}}},
  };
  for (const Image& image : images) {
    const fx::Document doc = Print(image.stream);
    std::vector<fx::Dot> dots;
    for (const fx::Strike& s : doc.pages.at(0).strikes) {
      for (const fx::Dot& d : DotsOf(doc, s)) dots.push_back(d);
    }
    std::sort(dots.begin(), dots.end(),
              [](const fx::Dot& p, const fx::Dot& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
    EXPECT_EQ(dots, image.dots) << image.what;
  }
}

TEST(FxInterpreter, CancelDeleteAndTheEighthBitEditWhatIsPrinted) {
  // CAN takes back the line, DEL the last character.
  const fx::Document can = Print("AB\x18X");
  ASSERT_EQ(can.pages.at(0).strikes.size(), 1u);
  EXPECT_EQ(can.pages[0].strikes[0].x, kLineStart);
  const fx::Document del = Print("AB\x7fX");
  ASSERT_EQ(del.pages.at(0).strikes.size(), 2u);
  EXPECT_EQ(del.pages[0].strikes[1].x, kLineStart + kCell);
  // A line already fed is printed: CAN no longer reaches it.
  EXPECT_EQ(Print("AB\n\x18X").pages.at(0).strikes.size(), 3u);
  // ESC = clears bit 7, ESC > sets it (the upper half prints in italics).
  const fx::Document low = Print("\x1b=\xc1");
  const fx::Document plain = Print("A");
  EXPECT_EQ(DotsOf(low, low.pages.at(0).strikes.at(0)), DotsOf(plain, plain.pages.at(0).strikes.at(0)));
  const fx::Document high = Print("\x1b>A");
  const fx::Document italic = Print("\x1b" "4A");
  EXPECT_EQ(DotsOf(high, high.pages.at(0).strikes.at(0)), DotsOf(italic, italic.pages.at(0).strikes.at(0)));
}

TEST(FxInterpreter, CommandsItDoesNotDrawAreSkippedByTheirLengthAndCounted) {
  struct Skip {
    const char* what;
    std::string stream;
    int skipped;
    int unknown;
  };
  const std::vector<Skip> skips = {
      {"ESC U n: unidirectional printing", "\x1bU\x01X", 1, 0},
      {"ESC R n: an international set", "\x1bR\x02X", 1, 0},
      {"ESC e m n", "\x1b" "e\x01\x02X", 1, 0},
      {"ESC b: a channel's tabs up to NUL", std::string("\x1b" "b\x01\x05\x0a\0X", 7), 1, 0},
      {"ESC 8: paper-out detection", "\x1b" "8X", 1, 0},
      {"DC3: deselect, left to the switches", "\x13X", 1, 0},
      {"an escape no command begins with", "\x1b\x7fX", 0, 1},
      {"ESC ( is no command of the class", "\x1b(X", 0, 1},
      {"a stray control code", "\x01\x1cX", 0, 2},
  };
  for (const Skip& s : skips) {
    const fx::Document doc = Print(s.stream);
    ASSERT_EQ(doc.pages.size(), 1u) << s.what;
    ASSERT_EQ(doc.pages[0].strikes.size(), 1u) << s.what;
    EXPECT_EQ(DotsOf(doc, doc.pages[0].strikes[0]), Plain(Rom('X'), kLineStart, kTop)) << s.what;
    EXPECT_EQ(doc.counts.skipped, s.skipped) << s.what;
    EXPECT_EQ(doc.counts.unknown, s.unknown) << s.what;
  }
}

TEST(FxInterpreter, AStreamCutInsideACommandEndsThereAndNothingPastItIsRead) {
  const std::vector<std::string> cuts = {
      "AB\x1b",
      "AB\x1b" "3",
      std::string("AB\x1b%\x01", 5),
      std::string("AB\x1b" "C\0", 5),
      std::string("AB\x1bK\x05\0\xff\xff", 8),
      std::string("AB\x1b^\0\x02\0\xff\xff\xff", 10),
      std::string("AB\x1b&\0a", 6),
      // The download promises two characters; the second stops after 5 bytes.
      Download('a', 'b', {Record(0x8B, {0x80}), Record(0x8B, {0x80}).substr(0, 5)}).insert(0, "AB"),
      // A bad length: 200 characters announced, the stream holds one.
      Download('\x20', '\xe8', {Record(0x8B, {0x80})}).insert(0, "AB"),
      std::string("AB\x1b" "D\x05\x09", 6),
  };
  for (const std::string& stream : cuts) {
    // Copied into a buffer of its own size, so that a read past its end is
    // caught by the address sanitizer.
    const std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
    const fx::Document doc = fx::interpret(bytes);
    EXPECT_TRUE(doc.counts.cut) << testing::PrintToString(stream);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pages[0].strikes.size(), 2u) << testing::PrintToString(stream);
  }
  // A download whose last code comes before its first defines nothing, and
  // what follows prints as text.
  const fx::Document backwards = Print(Download('b', 'a', {}) + std::string("\x1b%\x01\0ab", 6));
  EXPECT_FALSE(backwards.counts.cut);
  EXPECT_TRUE(backwards.pages.empty());
  EXPECT_EQ(Print(Download('b', 'a', {}) + "ab").pages.at(0).strikes.size(), 2u);
}

TEST(FxInterpreter, EveryPrefixOfAStreamIsReadWithoutReadingPastIt) {
  // A stream with a command of every kind: fixed parameters, a download,
  // bit images, lists ended by NUL, the two forms of ESC C.
  const std::string stream =
      std::string("\x1b@\x1bl\x05\0", 6) + Download('a', 'b', {Record(0x8B, {0x80, 0, 0x01}), Record(0x0B, {0x40})}) +
      std::string("\x1b%\x01\0ab\x08)\x1bS\x01\x0f|\x12\x1bT\n\r", 18) + std::string("\x1b" "D\x02\x04\0\tA", 7) +
      std::string("\x1bK\x02\0\xff\x81\x1b^\x01\x01\0\x80\x80\x1b*\x03\x01\0\x7e", 20) +
      std::string("\x1b" "C\0\x0b\x1b" "C\x42\x1b" "B\x01\x03\0\x0b\x1b" "f\x01\x02\x1b!\xff" "Z\x0c", 22);
  const fx::Document whole = Print(stream);
  ASSERT_FALSE(whole.counts.cut);
  ASSERT_EQ(whole.counts.unknown, 0);
  for (std::size_t n = 0; n < stream.size(); ++n) {
    // Each prefix in a buffer of its own size: a read past its end is
    // caught by the address sanitizer.
    const std::vector<std::uint8_t> prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
    const fx::Document doc = fx::interpret(prefix);
    EXPECT_LE(doc.pages.size(), whole.pages.size()) << n;
    EXPECT_EQ(doc.counts.unknown, 0) << n;
  }
}

TEST(FxInterpreter, ThePaperIsCutIntoSheetsOfElevenInches) {
  // Every form feed ejects a sheet, printed on or not.
  EXPECT_EQ(Print("A\x0c\x0c").pages.size(), 2u);
  EXPECT_EQ(Print("\x0c\x0c\x0c").pages.size(), 3u);
  // Sixty-six lines fill a sheet: the next line is on the second.
  const fx::Document lines = Print("A" + std::string(66, '\n') + "B");
  ASSERT_EQ(lines.pages.size(), 2u);
  EXPECT_EQ(lines.pages[1].strikes.at(0).y, kTop);
  // A line across the perforation leaves its dots on both sheets.
  std::string feed;
  for (int i = 0; i < 8; ++i) feed += "\x1bJ\xff";
  feed += "\x1bJ\xde";  // 8 x 255 + 222 = 2262 two-hundred-sixteenths of an inch
  const fx::Document across = Print(feed + "|");
  ASSERT_EQ(across.pages.size(), 2u);
  EXPECT_EQ(across.pages[0].strikes.at(0).y, fx::kPageHeight - 2 * kPin);
  EXPECT_EQ(across.pages[1].strikes.at(0).y, -2 * kPin);
}

}  // namespace
