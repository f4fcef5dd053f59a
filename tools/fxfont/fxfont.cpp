// fxfont: packs the dot patterns of glyphs.txt into the printer font file
// epson_fx.fxf, 83 records of 13 bytes: the character code, the printer's
// attribute byte and 11 dot columns (leftmost first, bit 7 the top dot).
//
//   fxfont GLYPHS OUT        checks the patterns and writes the font file
//   fxfont --show GLYPHS TEXT
//                            prints TEXT as the printer would draw it; a
//                            character after "^" is printed over the one
//                            before it (a mark after a backspace)
//
// The attribute byte: bit 7 set for a glyph on the top eight pins, clear for
// one on the bottom eight (a descender); bits 6-4 the first column holding a
// dot (at most 7), bits 3-0 the last.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 9;
constexpr int kColumns = 11;
constexpr std::size_t kRecords = 83;

// Every code the printer driver sends in the Greek set: the small letters,
// final sigma, the capitals, the punctuation, the marks and the iota
// subscript bar, and the digits and low line that Beta Code text printed
// raw in the Greek set may hold.
const std::string kCodes =
    "abgdezhqiklmncoprstufxywj"
    "ABGDEVZHQIKLMNCOPRSTUFXYWJ"
    "',.;:-!?"
    "()/\\=+|[<{]>}"
    "0123456789_";

struct Glyph {
  char code = 0;
  std::string name;
  std::array<std::string, kRows> rows;
  int line = 0;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

std::vector<Glyph> ReadGlyphs(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, "cannot be read");
  std::vector<Glyph> glyphs;
  std::string line;
  int number = 0;
  int row = kRows;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number);
    if (row < kRows) {
      if (line.size() != kColumns || line.find_first_not_of(".X") != std::string::npos) {
        Fail(where, "a row is 11 characters of . and X");
      }
      glyphs.back().rows[static_cast<std::size_t>(row++)] = line;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("glyph ", 0) != 0 || line.size() < 7) Fail(where, "expected \"glyph C name\"");
    Glyph g;
    g.code = line[6];
    g.name = line.size() > 8 ? line.substr(8) : "";
    g.line = number;
    glyphs.push_back(g);
    row = 0;
  }
  if (row < kRows) Fail(path, "the last glyph has fewer than 9 rows");
  return glyphs;
}

// Checks one glyph against what the print head can do.
void Check(const Glyph& g, const std::string& where) {
  for (int r = 0; r < kRows; ++r) {
    const std::string& row = g.rows[static_cast<std::size_t>(r)];
    for (int c = 1; c < kColumns; ++c) {
      if (row[static_cast<std::size_t>(c)] == 'X' && row[static_cast<std::size_t>(c - 1)] == 'X') {
        Fail(where, "glyph " + std::string(1, g.code) + " row " + std::to_string(r) +
                        ": dots in neighbouring columns " + std::to_string(c - 1) + " and " +
                        std::to_string(c));
      }
    }
  }
  if (g.rows[0].find('X') != std::string::npos &&
      g.rows[kRows - 1].find('X') != std::string::npos) {
    Fail(where, "glyph " + std::string(1, g.code) + " uses both the first and the last pin");
  }
}

std::array<std::uint8_t, 13> Record(const Glyph& g) {
  const bool descender = g.rows[kRows - 1].find('X') != std::string::npos;
  const int top = descender ? 1 : 0;
  std::array<std::uint8_t, 13> rec{};
  rec[0] = static_cast<std::uint8_t>(g.code);
  int first = -1;
  int last = 0;
  for (int c = 0; c < kColumns; ++c) {
    std::uint8_t column = 0;
    for (int r = 0; r < 8; ++r) {
      if (g.rows[static_cast<std::size_t>(top + r)][static_cast<std::size_t>(c)] == 'X') {
        column = static_cast<std::uint8_t>(column | (0x80 >> r));
      }
    }
    rec[static_cast<std::size_t>(2 + c)] = column;
    if (column != 0) {
      if (first < 0) first = c;
      last = c;
    }
  }
  if (first < 0) first = 0;
  if (first > 7) first = 7;
  rec[1] = static_cast<std::uint8_t>((descender ? 0 : 0x80) | (first << 4) | last);
  return rec;
}

std::vector<Glyph> CheckedGlyphs(const std::string& path) {
  std::vector<Glyph> glyphs = ReadGlyphs(path);
  std::map<char, int> seen;
  for (const Glyph& g : glyphs) {
    const std::string where = path + ":" + std::to_string(g.line);
    if (kCodes.find(g.code) == std::string::npos)
      Fail(where, "the driver never prints code " + std::string(1, g.code));
    if (seen.count(g.code) != 0)
      Fail(where, "code " + std::string(1, g.code) + " is defined twice");
    seen[g.code] = g.line;
    Check(g, where);
  }
  for (const char c : kCodes) {
    if (seen.count(c) == 0) Fail(path, "no glyph for code " + std::string(1, c));
  }
  if (glyphs.size() != kRecords) Fail(path, "the font holds 83 glyphs");
  return glyphs;
}

void Write(const std::vector<Glyph>& glyphs, const std::string& out_path) {
  std::string bytes;
  for (const Glyph& g : glyphs) {
    const auto rec = Record(g);
    bytes.append(reinterpret_cast<const char*>(rec.data()), rec.size());
  }
  const std::string tmp = out_path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail(out_path, "cannot be written");
  }
  if (std::rename(tmp.c_str(), out_path.c_str()) != 0) Fail(out_path, "cannot be written");
}

void Show(const std::vector<Glyph>& glyphs, const std::string& text) {
  std::map<char, const Glyph*> by_code;
  for (const Glyph& g : glyphs) by_code[g.code] = &g;
  std::array<std::string, kRows> lines;
  std::size_t cell = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool over = text[i] == '^' && i + 1 < text.size();
    if (over) ++i;
    if (!over) {
      cell = lines[0].size();
      for (std::string& l : lines) l += std::string(kColumns + 1, ' ');
    }
    const auto it = by_code.find(text[i]);
    if (it == by_code.end()) continue;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        if (it->second->rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'X') {
          lines[static_cast<std::size_t>(r)][cell + static_cast<std::size_t>(c)] = '#';
        }
      }
    }
  }
  for (const std::string& l : lines) std::cout << l << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--show") {
      Show(CheckedGlyphs(argv[2]), argv[3]);
      return 0;
    }
    if (argc != 3) {
      std::cerr << "usage: fxfont GLYPHS OUT | fxfont --show GLYPHS TEXT\n";
      return 2;
    }
    Write(CheckedGlyphs(argv[1]), argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "fxfont: " << e.what() << '\n';
    return 1;
  }
}
