// The ESC/P interpreter of the virtual Epson FX: the byte stream as the
// print head strikes it, strike by strike, on continuous paper.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fxprint/draftfont.h"
#include "platform/fxprint/fxprint.h"

namespace plat::fxprint {
namespace {

constexpr int kPinStep = kUnitsPerInch / 72;     // between neighbouring pins
constexpr int kLineStart = kUnitsPerInch / 4;    // column 0 of the print line
constexpr int kLineLength = kUnitsPerInch * 8;   // the print line
constexpr int kTopOfForm = kUnitsPerInch / 2;    // the first line's top pin
constexpr int kCellColumns = 12;                 // a character's dot columns, its gap included
constexpr int kPicaColumn = kUnitsPerInch / 120;
constexpr int kEliteColumn = kUnitsPerInch / 144;
// Condensed: 12 columns in 1/17.14 inch, the FX's 17.16 characters an inch
// within a unit.
constexpr int kCondensedColumn = 21;
constexpr int kEmphasisShift = kUnitsPerInch / 240;      // the second dot of emphasised
constexpr int kDoubleStrikeShift = kUnitsPerInch / 216;  // the second pass of double strike
constexpr int kSpacingUnit = kUnitsPerInch / 216;        // ESC 3, ESC J
constexpr int kDefaultLineSpacing = kUnitsPerInch / 6;
constexpr int kDefaultTabCells = 8;
constexpr int kMaxTabs = 32;
constexpr int kMaxVerticalTabs = 16;

constexpr std::uint8_t kEsc = 0x1B;

enum class Script : std::uint8_t { None, Super, Sub };

// What a printed character looks like besides its pattern.
struct Look {
  int column = kPicaColumn;  // the width of a dot column
  bool wide = false;  // double width: every dot printed twice, side by side
  bool emphasised = false;
  bool double_strike = false;
  bool italic = false;
  bool underline = false;
  Script script = Script::None;
  // A bit-image column: no gap, no neighbour rule beyond its mode's.
  bool graphics = false;
};

// The settings ESC @ restores.
struct Modes {
  bool elite = false;
  bool condensed = false;
  bool double_width = false;
  bool line_double_width = false;  // SO: until the line ends
  bool emphasised = false;
  bool double_strike = false;
  bool italic = false;
  bool underline = false;
  Script script = Script::None;
  bool ram_set = false;  // the downloaded characters are selected
  int msb = -1;          // -1: as sent; 0 or 1: bit 7 of every character forced
  int line_spacing = kDefaultLineSpacing;
  int left_margin = 0;  // from column 0
  int right_margin = kLineLength;
  int skip_perforation = 0;  // units left blank above the perforation
  std::vector<int> tabs;     // from column 0, rising
  std::vector<int> vertical_tabs;  // from the top of form, rising
  std::array<int, 4> image_modes{0, 1, 2, 3};  // what ESC K, L, Y, Z print in
};

Modes defaultModes() {
  Modes m;
  for (int t = 1; t * kDefaultTabCells * kCellColumns * kPicaColumn < kLineLength; ++t) {
    m.tabs.push_back(t * kDefaultTabCells * kCellColumns * kPicaColumn);
  }
  return m;
}

// A strike on the continuous paper, before it is cut into sheets.
struct PaperStrike {
  std::int32_t x;
  std::int64_t y;
  std::uint32_t shape;
};

class Interpreter {
 public:
  explicit Interpreter(std::span<const std::uint8_t> stream) : in_(stream), modes_(defaultModes()) {}

  Document run() {
    while (pos_ < in_.size()) step();
    return cutIntoSheets();
  }

 private:
  // --- reading: never past the stream
  bool have(std::size_t n) {
    if (in_.size() - pos_ >= n) return true;
    pos_ = in_.size();
    doc_.counts.cut = true;
    return false;
  }
  std::uint8_t next() { return in_[pos_++]; }
  // Two parameter bytes, the low one first.
  int word() {
    const int low = next();
    return low + 256 * next();
  }
  // Skips a command's n parameter bytes; false when the stream ends first.
  bool skip(std::size_t n) {
    if (!have(n)) return false;
    pos_ += n;
    ++doc_.counts.skipped;
    return true;
  }

  // --- geometry
  int columnWidth() const {
    int w = kPicaColumn;
    if (modes_.elite) {
      w = kEliteColumn;
    } else if (modes_.condensed && !modes_.emphasised) {
      // The head cannot emphasise condensed dots; emphasis wins.
      w = kCondensedColumn;
    }
    return modes_.double_width || modes_.line_double_width ? 2 * w : w;
  }
  int cellWidth() const { return kCellColumns * columnWidth(); }
  // A cell of the pitch, without double width: margins and tabs count in it.
  int pitchCell() const {
    const bool wide = modes_.double_width || modes_.line_double_width;
    return wide ? cellWidth() / 2 : cellWidth();
  }
  int leftEdge() const { return kLineStart + modes_.left_margin; }
  int rightEdge() const { return kLineStart + modes_.right_margin; }

  // The line is printed: what follows is a new line buffer.
  void endLine() {
    line_start_ = strikes_.size();
    last_char_ = kNoChar;
    modes_.line_double_width = false;
  }
  void carriageReturn() {
    x_ = leftEdge();
    endLine();
  }
  void feed(std::int64_t units) {
    y_ = std::max<std::int64_t>(0, y_ + units);
    endLine();
    if (modes_.skip_perforation > 0 && units > 0) {
      const std::int64_t into_form = (y_ - top_of_form_) % form_length_;
      if (into_form >= 0 && into_form > form_length_ - modes_.skip_perforation) formFeed();
    }
  }
  void lineFeed() {
    x_ = leftEdge();
    feed(modes_.line_spacing);
  }
  void formFeed() {
    const std::int64_t forms = y_ < top_of_form_ ? 0 : (y_ - top_of_form_) / form_length_ + 1;
    y_ = top_of_form_ + forms * form_length_;
    x_ = leftEdge();
    endLine();
    sheets_ejected_ = std::max(sheets_ejected_, y_ / kPageHeight);
  }
  void verticalTab() {
    if (modes_.vertical_tabs.empty()) {
      lineFeed();
      return;
    }
    const std::int64_t into_form = y_ < top_of_form_ ? -1 : (y_ - top_of_form_) % form_length_;
    for (const int stop : modes_.vertical_tabs) {
      if (stop > into_form) {
        x_ = leftEdge();
        feed(stop - into_form);
        return;
      }
    }
    formFeed();
  }
  void horizontalTab() {
    const int at = x_ - kLineStart;
    for (const int stop : modes_.tabs) {
      if (stop > at) {
        if (stop <= modes_.right_margin) x_ = kLineStart + stop;
        return;
      }
    }
  }

  // --- striking
  std::uint32_t shapeFor(const std::array<std::uint16_t, kCellColumns>& columns, int count,
                         const Look& look, bool neighbour_rule) {
    std::string key(reinterpret_cast<const char*>(columns.data()),
                    static_cast<std::size_t>(count) * sizeof(std::uint16_t));
    key.push_back(static_cast<char>(look.column));
    key.push_back(static_cast<char>(look.column >> 8));
    key.push_back(static_cast<char>((look.emphasised ? 1 : 0) | (look.double_strike ? 2 : 0) |
                                    (look.italic ? 4 : 0) | (look.underline ? 8 : 0) |
                                    (static_cast<int>(look.script) << 4) | (look.graphics ? 64 : 0) |
                                    (neighbour_rule ? 128 : 0)));
    key.push_back(look.wide ? 1 : 0);
    const auto found = shape_ids_.find(key);
    if (found != shape_ids_.end()) return found->second;

    Shape shape;
    std::uint16_t previous = 0;
    for (int c = 0; c < count; ++c) {
      // The head cannot fire a pin in two neighbouring columns: the second
      // dot is not printed.
      const std::uint16_t column =
          neighbour_rule ? static_cast<std::uint16_t>(columns[static_cast<std::size_t>(c)] & ~previous)
                         : columns[static_cast<std::size_t>(c)];
      previous = column;
      for (int pin = 0; pin < kPins; ++pin) {
        if ((column & (1u << pin)) == 0) continue;
        // Scripts are half high, printed in two passes with the paper moved
        // half a pin (1/144 inch) between them: a superscript in the top half
        // of the character space, a subscript in the bottom half, its last
        // row half a pin below the lowest pin.
        int dy = pin * kPinStep;
        if (look.script == Script::Super) dy = pin * kPinStep / 2;
        if (look.script == Script::Sub) dy = (kPins * kPinStep + pin * kPinStep) / 2;
        int dx = c * look.column;
        if (look.italic) dx += (kPins - 1 - pin) * look.column / 3;
        for (int twice = 0; twice < (look.wide ? 2 : 1); ++twice) {
          const int at = dx + twice * look.column / 2;
          shape.dots.push_back({at, dy});
          if (look.emphasised) shape.dots.push_back({at + kEmphasisShift, dy});
          if (look.double_strike) {
            shape.dots.push_back({at, dy + kDoubleStrikeShift});
            if (look.emphasised) shape.dots.push_back({at + kEmphasisShift, dy + kDoubleStrikeShift});
          }
        }
      }
    }
    if (look.underline) {
      for (int c = 0; c < kCellColumns; ++c) shape.dots.push_back({c * look.column, (kPins - 1) * kPinStep});
    }
    const auto id = static_cast<std::uint32_t>(doc_.shapes.size());
    doc_.shapes.push_back(std::move(shape));
    shape_ids_.emplace(std::move(key), id);
    return id;
  }

  void strike(std::uint32_t shape) {
    if (doc_.shapes[shape].dots.empty()) return;
    strikes_.push_back({x_, y_, shape});
  }

  Look textLook() const {
    Look look;
    look.column = columnWidth();
    look.wide = modes_.double_width || modes_.line_double_width;
    look.emphasised = modes_.emphasised;
    look.double_strike = modes_.double_strike;
    look.italic = modes_.italic;
    look.underline = modes_.underline;
    look.script = modes_.script;
    return look;
  }

  void printCharacter(std::uint8_t code) {
    Look look = textLook();
    // The upper half of the codes prints the lower half in italics.
    if (code >= 0xA0) {
      code = static_cast<std::uint8_t>(code - 0x80);
      look.italic = true;
    }
    const int advance = cellWidth();
    if (x_ + advance > rightEdge()) lineFeed();
    const Glyph* glyph = nullptr;
    if (modes_.ram_set) {
      glyph = &ram_[code];
    } else if (code < 0x80) {
      glyph = &draftFont()[code];
    }
    std::array<std::uint16_t, kCellColumns> columns{};
    if (glyph != nullptr && glyph->defined) std::copy(glyph->columns.begin(), glyph->columns.end(), columns.begin());
    last_char_ = strikes_.size();
    last_advance_ = advance;
    strike(shapeFor(columns, kCellColumns, look, true));
    x_ += advance;
  }

  // DEL: the last character of the line buffer is taken back.
  void deleteCharacter() {
    if (last_char_ == kNoChar || last_char_ < line_start_) return;
    strikes_.resize(last_char_);
    x_ = std::max(leftEdge(), x_ - last_advance_);
    last_char_ = kNoChar;
  }
  // CAN: the whole line buffer is taken back.
  void cancelLine() {
    strikes_.resize(line_start_);
    x_ = leftEdge();
    last_char_ = kNoChar;
  }
  void backspace() {
    x_ = std::max(leftEdge(), x_ - cellWidth());
    last_char_ = kNoChar;
  }

  // Bit images: `count` columns of `bytes_per_column` bytes in image mode
  // `mode`. The columns past the right margin are dropped.
  void bitImage(int mode, std::size_t count, int bytes_per_column) {
    // The column widths of the modes 0 to 7: 60, 120, 120 (no neighbouring
    // dots), 240 (no neighbouring dots), 80, 72, 90 and 144 an inch.
    static constexpr std::array<int, 8> kWidths{72, 36, 36, 18, 54, 60, 48, 30};
    const int width = kWidths[static_cast<std::size_t>(mode & 7)];
    const bool neighbour_rule = (mode & 7) == 2 || (mode & 7) == 3;
    const std::size_t bytes = count * static_cast<std::size_t>(bytes_per_column);
    if (!have(bytes)) return;
    ++doc_.counts.commands;
    Look look;
    look.column = width;
    look.graphics = true;
    std::uint16_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint16_t column = 0;
      const std::uint8_t top = next();
      for (int pin = 0; pin < 8; ++pin) {
        if ((top & (0x80 >> pin)) != 0) column = static_cast<std::uint16_t>(column | (1u << pin));
      }
      if (bytes_per_column == 2 && (next() & 0x80) != 0) column = static_cast<std::uint16_t>(column | (1u << 8));
      if (neighbour_rule) column = static_cast<std::uint16_t>(column & ~previous);
      previous = column;
      if (x_ + width > rightEdge()) continue;
      if (column != 0) {
        std::array<std::uint16_t, kCellColumns> one{};
        one[0] = column;
        strike(shapeFor(one, 1, look, false));
      }
      x_ += width;
    }
    last_char_ = kNoChar;
  }

  // ESC & 0 n1 n2, then for each code from n1 to n2 an attribute byte and
  // 11 dot columns: bit 7 of the attribute set for a character on the top
  // eight pins, clear for one on the bottom eight (a descender).
  void download() {
    if (!have(3)) return;
    next();  // 0
    const int first = next();
    const int last = next();
    ++doc_.counts.commands;
    for (int code = first; code <= last; ++code) {
      if (!have(1 + kGlyphColumns)) return;
      const std::uint8_t attribute = next();
      const int shift = (attribute & 0x80) != 0 ? 0 : 1;
      Glyph g;
      g.defined = true;
      for (int c = 0; c < kGlyphColumns; ++c) {
        const std::uint8_t bits = next();
        for (int pin = 0; pin < 8; ++pin) {
          if ((bits & (0x80 >> pin)) != 0)
            g.columns[static_cast<std::size_t>(c)] =
                static_cast<std::uint16_t>(g.columns[static_cast<std::size_t>(c)] | (1u << (pin + shift)));
        }
      }
      ram_[static_cast<std::size_t>(code)] = g;
    }
  }

  // A list of stops ended by a NUL, at most `most` of them; a stop not past
  // the one before it ends the list too.
  bool stops(std::vector<int>& out, std::size_t most, int unit) {
    out.clear();
    int before = 0;
    while (out.size() < most) {
      if (!have(1)) return false;
      const int n = next();
      if (n == 0 || n <= before) return true;
      before = n;
      out.push_back(n * unit);
    }
    return true;
  }

  static bool flag(std::uint8_t n) { return (n & 1) != 0; }  // 0/1 or '0'/'1'

  void escape() {
    if (!have(1)) return;
    const std::uint8_t code = next();
    auto one = [this](std::uint8_t& n) {
      if (!have(1)) return false;
      n = next();
      ++doc_.counts.commands;
      return true;
    };
    std::uint8_t n = 0;
    switch (code) {
      case '@':
        modes_ = defaultModes();
        form_length_ = kPageHeight;
        x_ = leftEdge();
        ++doc_.counts.commands;
        break;
      case 0x0E: modes_.line_double_width = true; ++doc_.counts.commands; break;
      case 0x0F: modes_.condensed = true; ++doc_.counts.commands; break;
      case '#': modes_.msb = -1; ++doc_.counts.commands; break;
      case '=': modes_.msb = 0; ++doc_.counts.commands; break;
      case '>': modes_.msb = 1; ++doc_.counts.commands; break;
      case '0': modes_.line_spacing = kUnitsPerInch / 8; ++doc_.counts.commands; break;
      case '1': modes_.line_spacing = kUnitsPerInch * 7 / 72; ++doc_.counts.commands; break;
      case '2': modes_.line_spacing = kDefaultLineSpacing; ++doc_.counts.commands; break;
      case '3': if (one(n)) modes_.line_spacing = n * kSpacingUnit; break;
      case 'A': if (one(n)) modes_.line_spacing = n * kPinStep; break;
      case 'J': if (one(n)) feed(n * kSpacingUnit); break;
      case 'j': if (one(n)) feed(-static_cast<std::int64_t>(n) * kSpacingUnit); break;
      case '4': modes_.italic = true; ++doc_.counts.commands; break;
      case '5': modes_.italic = false; ++doc_.counts.commands; break;
      case 'E': modes_.emphasised = true; ++doc_.counts.commands; break;
      case 'F': modes_.emphasised = false; ++doc_.counts.commands; break;
      case 'G': modes_.double_strike = true; ++doc_.counts.commands; break;
      case 'H': modes_.double_strike = false; ++doc_.counts.commands; break;
      case 'M': modes_.elite = true; ++doc_.counts.commands; break;
      case 'P': modes_.elite = false; ++doc_.counts.commands; break;
      case 'T': modes_.script = Script::None; ++doc_.counts.commands; break;
      case 'O': modes_.skip_perforation = 0; ++doc_.counts.commands; break;
      case '-': if (one(n)) modes_.underline = flag(n); break;
      case 'W': if (one(n)) modes_.double_width = flag(n); break;
      case 'S': if (one(n)) modes_.script = flag(n) ? Script::Sub : Script::Super; break;
      case 'N': if (one(n)) modes_.skip_perforation = n * modes_.line_spacing; break;
      case 'l':
        if (one(n) && n * pitchCell() < modes_.right_margin) {
          modes_.left_margin = n * pitchCell();
          x_ = std::max(x_, leftEdge());
        }
        break;
      case 'Q':
        if (one(n) && n * pitchCell() > modes_.left_margin && n * pitchCell() <= kLineLength)
          modes_.right_margin = n * pitchCell();
        break;
      case '!':
        if (one(n)) {
          modes_.elite = (n & 0x01) != 0;
          modes_.condensed = (n & 0x04) != 0;
          modes_.emphasised = (n & 0x08) != 0;
          modes_.double_strike = (n & 0x10) != 0;
          modes_.double_width = (n & 0x20) != 0;
          modes_.italic = (n & 0x40) != 0;
          modes_.underline = (n & 0x80) != 0;
        }
        break;
      case 'C':
        // Form length in lines, or with 0 first, in inches; the paper's
        // place becomes the top of form.
        if (one(n)) {
          std::int64_t length = static_cast<std::int64_t>(n) * modes_.line_spacing;
          if (n == 0) {
            if (!have(1)) return;
            length = static_cast<std::int64_t>(next()) * kUnitsPerInch;
          }
          if (length > 0) {
            form_length_ = length;
            top_of_form_ = y_;
          }
        }
        break;
      case 'f':
        if (have(2)) {
          const std::uint8_t m = next();
          n = next();
          ++doc_.counts.commands;
          if (flag(m)) {
            for (int i = 0; i < n; ++i) lineFeed();
          } else {
            x_ = std::min(rightEdge(), x_ + n * cellWidth());
          }
        }
        break;
      case '$':
        if (have(2)) {
          const int to = word();
          ++doc_.counts.commands;
          if (leftEdge() + to * (kUnitsPerInch / 60) <= rightEdge()) x_ = leftEdge() + to * (kUnitsPerInch / 60);
        }
        break;
      case '\\':
        if (have(2)) {
          const int lo = next();
          const auto by = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (next() << 8)));
          ++doc_.counts.commands;
          const int to = x_ + by * kPicaColumn;
          if (to >= leftEdge() && to <= rightEdge()) x_ = to;
        }
        break;
      case '%':
        if (have(2)) {
          modes_.ram_set = flag(next());
          next();
          ++doc_.counts.commands;
        }
        break;
      case '&': download(); break;
      case ':':
        // Copies the built-in set into the downloadable one.
        if (have(3)) {
          pos_ += 3;
          for (std::size_t c = 0; c < 0x80; ++c) ram_[c] = draftFont()[c];
          ++doc_.counts.commands;
        }
        break;
      case '?':
        if (have(2)) {
          const std::uint8_t which = next();
          const std::uint8_t mode = next();
          ++doc_.counts.commands;
          const std::string letters = "KLYZ";
          const auto at = letters.find(static_cast<char>(which));
          if (at != std::string::npos) modes_.image_modes[at] = mode & 7;
        }
        break;
      case 'K': case 'L': case 'Y': case 'Z':
        if (have(2)) {
          const std::size_t count = word();
          const std::string letters = "KLYZ";
          bitImage(modes_.image_modes[letters.find(static_cast<char>(code))], count, 1);
        }
        break;
      case '*':
        if (have(3)) {
          const int mode = next();
          const std::size_t count = word();
          bitImage(mode, count, 1);
        }
        break;
      case '^':
        if (have(3)) {
          const int mode = next();
          const std::size_t count = word();
          bitImage((mode & 1) != 0 ? 1 : 0, count, 2);
        }
        break;
      case 'D':
        if (stops(modes_.tabs, kMaxTabs, pitchCell())) ++doc_.counts.commands;
        break;
      case 'B':
        if (stops(modes_.vertical_tabs, kMaxVerticalTabs, modes_.line_spacing)) ++doc_.counts.commands;
        break;
      case 'b':
        // Vertical tabs of a channel: the channel, then stops ended by a NUL.
        if (have(1)) {
          next();
          std::vector<int> ignored;
          if (stops(ignored, kMaxVerticalTabs, 1)) ++doc_.counts.skipped;
        }
        break;
      // Documented, and nothing to draw here: paper-out detection, the
      // printing of the upper control codes, unidirectional and half-speed
      // printing, the international sets, proportional and near-letter
      // quality, the cut-sheet feeder, the vertical tab channel, immediate
      // printing, spacing between characters.
      case '6': case '7': case '8': case '9': case '<': ++doc_.counts.skipped; break;
      case 0x19: case ' ': case '/': case 'R': case 'U': case 'i': case 'k': case 'p': case 's':
      case 'x': case 'a': case 't': case 'w': case 'I': case 'r':
        skip(1);
        break;
      case 'e':
        skip(2);
        break;
      default:
        ++doc_.counts.unknown;
        break;
    }
  }

  void step() {
    std::uint8_t c = next();
    if (c == kEsc) {
      escape();
      return;
    }
    if (modes_.msb == 0) c = static_cast<std::uint8_t>(c & 0x7F);
    if (modes_.msb == 1) c = static_cast<std::uint8_t>(c | 0x80);
    // The codes 0x80 to 0x9F are the control codes again.
    const std::uint8_t control = (c & 0x60) == 0 ? static_cast<std::uint8_t>(c & 0x1F) : 0xFF;
    if (control == 0xFF && c != 0x7F) {
      printCharacter(c);
      return;
    }
    if (c == 0x7F) {
      deleteCharacter();
      ++doc_.counts.commands;
      return;
    }
    ++doc_.counts.commands;
    switch (control) {
      case 0x00: --doc_.counts.commands; break;  // NUL: nothing at all
      case 0x07: break;                          // BEL: the printer beeps
      case 0x08: backspace(); break;
      case 0x09: horizontalTab(); break;
      case 0x0A: lineFeed(); break;
      case 0x0B: verticalTab(); break;
      case 0x0C: formFeed(); break;
      case 0x0D: carriageReturn(); break;
      case 0x0E: modes_.line_double_width = true; break;
      case 0x0F: modes_.condensed = true; break;
      case 0x12: modes_.condensed = false; break;
      case 0x14: modes_.line_double_width = false; break;
      case 0x18: cancelLine(); break;
      case 0x11:  // DC1, DC3: select and deselect, which the printer's
      case 0x13:  // switches leave off
        --doc_.counts.commands;
        ++doc_.counts.skipped;
        break;
      case 0x1B: escape(); break;  // 0x9B
      default:
        --doc_.counts.commands;
        ++doc_.counts.unknown;
        break;
    }
  }

  // Every strike on each sheet it reaches; a strike across a perforation
  // leaves dots on both sheets.
  Document cutIntoSheets() {
    std::vector<std::int32_t> top(doc_.shapes.size(), 0);
    std::vector<std::int32_t> bottom(doc_.shapes.size(), 0);
    for (std::size_t s = 0; s < doc_.shapes.size(); ++s) {
      if (doc_.shapes[s].dots.empty()) continue;
      top[s] = bottom[s] = doc_.shapes[s].dots.front().y;
      for (const Dot& d : doc_.shapes[s].dots) {
        top[s] = std::min(top[s], d.y);
        bottom[s] = std::max(bottom[s], d.y);
      }
    }
    std::int64_t sheets = sheets_ejected_;
    constexpr int kRadius = kDotDiameter / 2;
    for (const PaperStrike& s : strikes_) {
      sheets = std::max(sheets, (s.y + bottom[s.shape]) / kPageHeight + 1);
    }
    doc_.pages.resize(static_cast<std::size_t>(sheets));
    for (const PaperStrike& s : strikes_) {
      const std::int64_t first = std::max<std::int64_t>(0, (s.y + top[s.shape] - kRadius) / kPageHeight);
      const std::int64_t last = (s.y + bottom[s.shape] + kRadius) / kPageHeight;
      for (std::int64_t sheet = first; sheet <= last && sheet < sheets; ++sheet) {
        doc_.pages[static_cast<std::size_t>(sheet)].strikes.push_back(
            {s.x, static_cast<std::int32_t>(s.y - sheet * kPageHeight), s.shape});
      }
    }
    return std::move(doc_);
  }

  static constexpr std::size_t kNoChar = static_cast<std::size_t>(-1);

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  Modes modes_;
  Document doc_;
  std::unordered_map<std::string, std::uint32_t> shape_ids_;
  std::array<Glyph, 256> ram_{};
  std::vector<PaperStrike> strikes_;
  std::size_t line_start_ = 0;    // the first strike of the line buffer
  std::size_t last_char_ = kNoChar;  // the strikes of the last character begin here
  int last_advance_ = 0;
  std::int32_t x_ = kLineStart;
  std::int64_t y_ = kTopOfForm;
  std::int64_t top_of_form_ = kTopOfForm;
  std::int64_t form_length_ = kPageHeight;
  std::int64_t sheets_ejected_ = 0;
};

}  // namespace

Document interpret(std::span<const std::uint8_t> stream) { return Interpreter(stream).run(); }

}  // namespace plat::fxprint
