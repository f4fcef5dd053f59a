// The virtual Epson FX printer: a printer byte stream as the pins of a
// 9-pin FX-80-class head would strike it on 8.5 x 11 inch continuous paper,
// and those pages as PNG images and as a PDF.
//
// interpret() reads the ESC/P commands such a printer meets: initialise,
// the built-in draft set and the download (ESC &) and selection (ESC %) of
// user-defined characters, CR, LF, BS (overstrike), HT, VT, FF, the line
// spacings, margins and skips, pica, elite, condensed, double width,
// emphasised, double strike, italic, underline, super- and subscript, and
// the bit-image modes. Every other documented command is skipped by its
// documented length; a byte after ESC that begins no command is skipped
// with it. Both are counted, and neither stops the rendering. A stream cut
// in the middle of a command ends there; nothing past the stream is read.
//
// Geometry: the print line starts 1/4 inch from the paper's left edge and
// is 8 inches long; the paper is loaded with the head's top pin 1/2 inch
// below the first sheet's top edge (the top of form). The pins are 1/72
// inch apart; a character is 12 dot columns wide, at 120 columns an inch in
// pica, 144 in elite, about 206 in condensed. Each sheet is 11 inches and a
// form feed moves to the next sheet's top of form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plat::fxprint {

// Positions on paper in units of 1/4320 inch, a multiple of every pitch and
// line spacing of the printer (1/120, 1/144, 1/240, 1/216, 1/72 inch...).
inline constexpr int kUnitsPerInch = 4320;
inline constexpr int kPageWidth = kUnitsPerInch * 17 / 2;  // 8.5 inches
inline constexpr int kPageHeight = kUnitsPerInch * 11;
// A dot is a round mark a little wider than the pins are apart (1/72 inch),
// as a pin leaves it through the ribbon: 1/60 inch across, so that the dots
// of neighbouring pins overlap and those of a stroke dotted every other
// column (1/60 inch apart) touch.
inline constexpr int kDotDiameter = kUnitsPerInch / 60;

struct Dot {
  std::int32_t x = 0;  // the centre
  std::int32_t y = 0;
  bool operator==(const Dot&) const = default;
};

// The dots one character or one bit-image column leaves, relative to where
// it was struck. Strikes of the same pattern in the same modes share one.
struct Shape {
  std::vector<Dot> dots;
};

struct Strike {
  std::int32_t x = 0;  // on the page, the origin of the shape
  std::int32_t y = 0;
  std::uint32_t shape = 0;
};

struct Page {
  std::vector<Strike> strikes;  // in the order they were struck
};

struct Counts {
  int commands = 0;  // control codes and escape sequences acted upon
  int skipped = 0;   // documented commands that change nothing on paper here
  int unknown = 0;   // escape sequences no command begins with, stray control codes
  bool cut = false;  // the stream ended inside a command
};

struct Document {
  std::vector<Shape> shapes;
  // One page for every sheet a form feed ejected, and the sheet the paper
  // stands at if anything is printed on it.
  std::vector<Page> pages;
  Counts counts;
};

Document interpret(std::span<const std::uint8_t> stream);

// A page as grey levels (0 black, 255 white), row by row.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};
inline constexpr int kDefaultDpi = 240;

// Draws the page at `dpi` dots an inch: every dot a round, anti-aliased
// mark; where marks overlap the paper darkens as under two strikes.
Raster rasterize(const Document& doc, const Page& page, int dpi = kDefaultDpi);
// Writes the raster as an 8-bit grey PNG; false when it cannot be written.
bool writePng(const std::string& host_path, const Raster& raster, int dpi = kDefaultDpi);
// Writes every page of the document as a page of a PDF, the dots as round
// vector marks; false when it cannot be written. A document without pages
// makes no file.
bool writePdf(const std::string& host_path, const Document& doc);

// The name of page `index` (from 0) in a directory of PNG pages:
// "page-001.png" for the first.
std::string pngPageName(std::size_t index);

// Makes the printer ports "pdf:FILE" and "png:DIR" of the machine profile
// print through this virtual printer in this program (see
// platform/pageport.h). Programs that print call it once at start.
void installPorts();
// Forgets what the ports have printed in this run (for tests).
void resetPorts();

}  // namespace plat::fxprint
