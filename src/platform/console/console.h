// The text console of the PC: an 80 by 25 screen of character cells, each a
// code page 437 character with a colour attribute (foreground in the low
// nibble, background in bits 4 to 6), written through a window.
//
// Coordinates are 1-based. A window is a rectangle of the screen given by
// its left column, top row, right column and bottom row, inclusive; cursor
// positions are relative to the current window. Writing a character into
// the window's last column moves the cursor to column 1 of the next row,
// and past the window's bottom row the window scrolls up one row.
//
// Two backends share this model:
//   terminal   the screen is shown on the terminal through ncurses (frame
//              characters as Unicode box drawing, attributes as colours) and
//              keys come from the terminal; when the console closes, the
//              terminal is restored and the final screen is printed on it,
//              as the PC left its last screen standing.
//   memory     the screen exists only in memory, for tests and scripts; keys
//              come from the platform keyboard (plat::kbd::getch), which the
//              headless backend feeds from the PELMAR_KEYS key script.
// PELMAR_VIDEO=headless, or stdin or stdout not being a terminal, selects
// the memory backend. PELMAR_CONSOLE_DUMP=FILE makes the console write its
// final screen into FILE as UTF-8 text (25 lines, trailing blanks dropped)
// when it closes, with either backend.
//
// The console opens on first use and closes at process exit (or by close()).
//
// Standard output: text that the program writes to the standard output goes
// through stdPrintf/stdPuts. As on the PC, it appears on the screen at the
// cursor (teletype style: the whole screen, not the window, wraps and
// scrolls; '\n' is a line end), and with the memory backend it is also
// written to the process's standard output stream.
#pragma once

#include <cstdint>
#include <string>

namespace plat::con {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;

// Colours of the attribute nibbles.
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kLightGray = 7;
// The attribute the console starts with: light grey on black.
inline constexpr std::uint8_t kStartAttribute = 0x07;

// The console state, as the PC's console library reports it.
struct TextInfo {
  int winleft;
  int wintop;
  int winright;
  int winbottom;
  std::uint8_t attribute;  // the current attribute
  std::uint8_t normattr;   // the attribute at start
  int screenheight;
  int screenwidth;
  int curx;  // cursor, relative to the window
  int cury;
};

struct Cell {
  std::uint8_t ch;  // code page 437
  std::uint8_t attr;
};

enum class Backend { Terminal, Memory };

// Window and cursor.
// Sets the current window; a rectangle that is not within the screen (or
// has its right before its left, bottom above top) is ignored. The cursor
// goes to (1, 1) of the new window.
void window(int left, int top, int right, int bottom);
// Moves the cursor; a position outside the current window is ignored.
void gotoxy(int x, int y);
int wherex();
int wherey();
TextInfo gettextinfo();

// Attributes.
void textattr(std::uint8_t attribute);

// Clearing, in the current attribute.
void clrscr();  // the window; the cursor goes to (1, 1)
void clreol();  // from the cursor to the window's right edge

// Output at the cursor in the current attribute. '\r' goes to column 1,
// '\n' down one row (scrolling at the bottom), '\b' back one column, '\a'
// is ignored; every other byte is a character cell.
void putch(int ch);
void cputs(const char* text);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Standard output, shown on the screen at the cursor (see above).
int stdPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text and a line end.
void stdPuts(const char* text);

// Keys, without echo: the character of the next key, or 0 for a key without
// one, in which case the next call returns the key's scan code.
int getch();
// True when getch() would not wait.
bool kbhit();

// Closes the console: restores the terminal (terminal backend), writes the
// dump of PELMAR_CONSOLE_DUMP. Idempotent; runs at exit by itself.
void close();

// Inspection, for tests and tools.
Backend backend();
Cell cellAt(int x, int y);   // absolute screen position, 1-based
std::string rowText(int y);  // one row as UTF-8, trailing blanks dropped
std::string screenText();    // the 25 rows, each with a line end
// Makes the memory backend current on a blank screen: full window, start
// attribute, cursor at (1, 1), nothing pending.
void resetMemory();

// Code page 437 to Unicode (a control code below 0x20 maps to itself).
char32_t cp437ToUnicode(std::uint8_t ch);
// Unicode to code page 437, or 0 when the character has no cell.
std::uint8_t unicodeToCp437(char32_t ch);
// UTF-8 of one code point.
std::string utf8(char32_t ch);

}  // namespace plat::con
