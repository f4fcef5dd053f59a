// glyphsheet: writes the contact sheet of the Greek glyphs as a PNG of the
// 640 by 200 screen: one column per glyph (its Beta Code key above it), the
// first row the glyph alone, then one row for each diacritic mark on it.
//
//   glyphsheet [FILE.png]                    (default glyphs.png)
//   glyphsheet --text FILE.png LINE...       Beta Code lines drawn in Greek,
//                                            one on every 13-pixel row
#include <array>
#include <cstdio>
#include <string_view>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "ui/greek.h"

namespace {

// Small letters, capitals, punctuation and the block of the digits.
constexpr std::string_view kGlyphs =
    "abgdevzhqiklmncoprsjtufxyw"
    "ABGDEVZHQIKLMNCOPRSJTUFXYW"
    "',.;:-!?0";
constexpr std::string_view kMarks = "()/\\=+|[<{]>}";

constexpr int kLabelWidth = 16;
constexpr int kColumnPitch = 10;
constexpr int kHeaderHeight = 12;
constexpr int kRowPitch = 13;

void drawSheet() {
  namespace gfx = plat::gfx;
  gfx::setColor(gfx::kWhite);
  for (std::size_t g = 0; g < kGlyphs.size(); ++g) {
    const int x = kLabelWidth + kColumnPitch * static_cast<int>(g);
    gfx::outTextXY(x, 0, kGlyphs.substr(g, 1));
    for (std::size_t m = 0; m <= kMarks.size(); ++m) {
      const int row_top = kHeaderHeight + kRowPitch * static_cast<int>(m);
      BETALETTER letter = empty_betaletter;
      letter.charcode = static_cast<std::uint8_t>(kGlyphs[g]);
      if (m > 0) {
        letter.dc_codes[0] = kMarks[m - 1];
        letter.dc_num = 1;
      }
      PrintGreekChar(x, row_top + 3, letter);
    }
  }
  for (std::size_t m = 0; m < kMarks.size(); ++m) {
    const int row_top = kHeaderHeight + kRowPitch * static_cast<int>(m + 1);
    gfx::outTextXY(0, row_top + 3, kMarks.substr(m, 1));
  }
}

void drawLines(int count, char** lines) {
  for (int i = 0; i < count; ++i) PrintGreekString(4, 4 + kRowPitch * i, lines[i]);
}

}  // namespace

int main(int argc, char** argv) {
  const bool text = argc > 1 && std::string_view(argv[1]) == "--text";
  const int path_at = text ? 2 : 1;
  const char* path = argc > path_at ? argv[path_at] : "glyphs.png";
  plat::headless::reset();
  plat::gfx::open();
  if (text) {
    drawLines(argc - path_at - 1, argv + path_at + 1);
  } else {
    drawSheet();
  }
  if (!plat::gfx::savePng(path)) {
    std::fprintf(plat::standardError(), "glyphsheet: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
