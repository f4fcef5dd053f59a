// The terminal backend of the text console, over ncurses (wide characters,
// so that code page 437 frames show as Unicode box drawing).
#define NCURSES_WIDECHAR 1
#include "platform/console/terminal.h"

#include <ncursesw/curses.h>

#include <clocale>
#include <cstdio>
#include <cwchar>

namespace plat::con::terminal {
namespace {

SCREEN* screen = nullptr;
bool colours = false;

// PC colour number to curses colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short pairOf(std::uint8_t attr) {
  const int fg = attr & 0x07;
  const int bg = (attr >> 4) & 0x07;
  return static_cast<short>(1 + fg + 8 * bg);
}

std::uint16_t extended(int scan) { return static_cast<std::uint16_t>(scan << 8); }

// A curses function key as a BIOS key word, or 0 for one we do not know.
std::uint16_t fromKeyCode(wint_t code) {
  if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(10))) {
    return extended(0x3B + static_cast<int>(code - KEY_F(1)));
  }
  switch (code) {
    case KEY_UP:
      return extended(0x48);
    case KEY_DOWN:
      return extended(0x50);
    case KEY_LEFT:
      return extended(0x4B);
    case KEY_RIGHT:
      return extended(0x4D);
    case KEY_HOME:
      return extended(0x47);
    case KEY_END:
      return extended(0x4F);
    case KEY_PPAGE:
      return extended(0x49);
    case KEY_NPAGE:
      return extended(0x51);
    case KEY_IC:
      return extended(0x52);
    case KEY_DC:
      return extended(0x53);
    case KEY_ENTER:
      return 0x1C0D;
    case KEY_BACKSPACE:
      return 0x0E08;
    default:
      return 0;
  }
}

// A typed character as a BIOS key word, or 0 when it has no cell.
std::uint16_t fromCharacter(wint_t ch) {
  switch (ch) {
    case L'\n':
    case L'\r':
      return 0x1C0D;
    case 0x7F:
    case 0x08:
      return 0x0E08;
    case 0x1B:
      return 0x011B;
    case 0x09:
      return 0x0F09;
    case 0x03:
      return 0x2E03;
    default:
      break;
  }
  if (ch < 0x80) return static_cast<std::uint16_t>(ch);
  return unicodeToCp437(static_cast<char32_t>(ch));
}

}  // namespace

bool open() {
  std::setlocale(LC_CTYPE, "");
  screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return false;
  set_term(screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  colours = has_colors() && start_color() == OK && COLOR_PAIRS > 64;
  if (colours) {
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        init_pair(static_cast<short>(1 + fg + 8 * bg), kCursesColour[fg], kCursesColour[bg]);
      }
    }
  }
  return true;
}

void show(const Cell (&cells)[kScreenHeight][kScreenWidth], int cursor_x, int cursor_y) {
  if (screen == nullptr) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Cell c = cells[y][x];
      char32_t ch = c.ch < 0x20 ? U' ' : cp437ToUnicode(c.ch);
      wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (colours) {
        pair = pairOf(c.attr);
        if ((c.attr & 0x08) != 0) attrs |= A_BOLD;
      } else if ((c.attr & 0x70) != 0) {
        attrs |= A_REVERSE;
      }
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvadd_wch(y, x, &cc);
    }
  }
  move(cursor_y - 1, cursor_x - 1);
  refresh();
}

std::uint16_t readKey() {
  for (;;) {
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) continue;
    const std::uint16_t key = kind == KEY_CODE_YES ? fromKeyCode(ch) : fromCharacter(ch);
    if (key != 0) return key;
  }
}

bool keyWaiting() {
  nodelay(stdscr, TRUE);
  const int ch = getch();
  nodelay(stdscr, FALSE);
  if (ch == ERR) return false;
  ungetch(ch);
  return true;
}

void close() {
  if (screen == nullptr) return;
  endwin();
  delscreen(screen);
  screen = nullptr;
}

}  // namespace plat::con::terminal
