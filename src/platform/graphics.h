// The 640 by 200 two-colour screen and its drawing operations.
//
// Program code draws only through these functions. They work on a plain
// framebuffer in memory; a backend never draws, it only presents finished
// pixels. Every function is safe to call from the timer-tick handler: each
// takes the machine lock (see interrupts.h) for its whole duration, so a
// drawing by the tick never interleaves with one by the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace plat::gfx {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 200;

// Colours of the two-colour mode.
inline constexpr int kBlack = 0;
inline constexpr int kWhite = 1;

// How an image is combined with the screen.
enum class PutOp : int { Copy = 0, Xor = 1, Or = 2, And = 3, Not = 4 };

enum class LineStyle : int { Solid = 0, Dotted = 1, Center = 2, Dashed = 3, User = 4 };

enum class FillStyle : int { Empty = 0, Solid = 1 };

// How line() and rectangle() combine their pixels with the screen: Copy
// sets them to the drawing colour, Xor flips them where the colour is 1.
enum class WriteMode : int { Copy = 0, Xor = 1 };

// Opens the 640x200 two-colour mode: the screen is cleared to colour 0, the
// drawing colour becomes 1, the fill style solid in colour 1 and the line
// style solid. Calling it while open just resets the state and the screen.
void open();
// Leaves graphics mode; the backend stops showing the screen.
void close();
bool isOpen();

void clearDevice();

// A screen that no one sees: a program that only answers questions (the
// query tool) sets it, and from then on the drawing calls (pixels, lines,
// bars, text, clearing and putting images) leave every pixel as it is, and
// an image read holds its size and no pixels. Colours, styles and modes are
// still kept. Off at start; nothing the program decides may depend on the
// pixels while it is on.
void setUnseen(bool unseen);

void setColor(int color);
int getColor();
void setFillStyle(FillStyle style, int color);
// `pattern` is used only with LineStyle::User: bit 15 is the first pixel,
// and only pixels of 1 bits are drawn. The predefined patterns are Dotted
// 0xCCCC, Center 0xFC78 and Dashed 0xF8F8. Thickness 1 or 3 (3 draws three
// parallel lines); any other thickness counts as 1.
void setLineStyle(LineStyle style, std::uint16_t pattern, int thickness);
// Write mode of line() and rectangle(); open() resets it to Copy. A line or
// rectangle writes each of its pixels once, so drawing the same figure twice
// in Xor mode restores the screen.
void setWriteMode(WriteMode mode);

void putPixel(int x, int y, int color);
// Colour of a pixel; 0 outside the screen.
int getPixel(int x, int y);

// Outline of a rectangle, corners included, in the current colour and line
// style. The sides are drawn top and bottom from left to right, left and
// right from top to bottom, each starting its pattern at bit 15.
void rectangle(int left, int top, int right, int bottom);
// Filled rectangle, corners included, in the fill style and colour; no outline.
void bar(int left, int top, int right, int bottom);
void line(int x1, int y1, int x2, int y2);

// Text in the 8 by 8 font, top-left corner of the first cell at (x, y).
// Only the set pixels of each character are drawn, in the current colour.
void outTextXY(int x, int y, std::string_view text);
inline constexpr int kCharWidth = 8;
inline constexpr int kCharHeight = 8;
// The 8 by 8 font's glyph for c: eight rows, top first, bit 7 of a row the
// leftmost pixel; characters outside 32..126 are blank. For glyph tables of
// the program that draw some characters as this font does. It reads a table
// fixed at compile time, so it may be called while static objects are made.
const std::array<std::uint8_t, 8>& textGlyph(unsigned char c);

// Image format: two little-endian 16-bit words, width - 1 and height - 1,
// then the rows top to bottom, 1 bit a pixel, most significant bit leftmost,
// each row padded to whole bytes.
std::size_t imageSize(int left, int top, int right, int bottom);
// Copies the rectangle (corners included) into `buffer`, which holds at least
// imageSize() bytes. Pixels outside the screen read as 0.
void getImage(int left, int top, int right, int bottom, std::span<std::uint8_t> buffer);
// Puts an image with its top-left corner at (x, y). An image that would
// reach past the right edge of the screen is not drawn at all; rows below
// the bottom edge are cut off, and so are pixels left of or above the
// screen. A buffer too short for its header is ignored; rows the buffer
// does not hold completely are not drawn. Not puts the inverted image
// (a copy of its complement).
void putImage(int x, int y, std::span<const std::uint8_t> image, PutOp op);

// Builds an image from rows given as 16-bit values (bit 15 leftmost), for
// icons and glyphs stored in source as tables. A row wider than 16 pixels
// takes (width + 15) / 16 words; missing words count as 0. Empty for a
// width or height below 1.
std::vector<std::uint8_t> makeImage(int width, int height, std::span<const std::uint16_t> rows);

// A copy of the whole screen, one byte (0 or 1) a pixel, row by row.
std::vector<std::uint8_t> snapshot();
// Incremented on every change of the screen; backends present when it moves.
std::uint64_t generation();

// Writes the screen as a PNG of 640x200 pixels (black and white).
// Returns false when the file cannot be written.
bool savePng(const char* host_path);

}  // namespace plat::gfx
