// The text console: the cell screen, windows, cursor and output, shared by
// both backends; the backends only present the cells and deliver keys.
#include "platform/console/console.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/terminal.h"
#include "platform/core/backend.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace plat::con {
namespace {

struct Console {
  Cell cells[kScreenHeight][kScreenWidth];
  int left = 1, top = 1, right = kScreenWidth, bottom = kScreenHeight;
  std::uint8_t attr = kStartAttribute;
  // The cursor, absolute.
  int cx = 1, cy = 1;
  Backend backend = Backend::Memory;
  bool open = false;
  bool closed = false;
  // The scan code still to be answered by getch() after a 0 (terminal).
  int pending_scan = -1;
};

Console& state() {
  static Console console;
  return console;
}

void blank(Console& c) {
  for (auto& row : c.cells) {
    for (auto& cell : row) cell = Cell{' ', kStartAttribute};
  }
  c.left = 1;
  c.top = 1;
  c.right = kScreenWidth;
  c.bottom = kScreenHeight;
  c.attr = kStartAttribute;
  c.cx = 1;
  c.cy = 1;
  c.pending_scan = -1;
}

bool atExitRegistered = false;

void closeAtExit() { close(); }

void registerExit() {
  if (!atExitRegistered) {
    atExitRegistered = true;
    std::atexit(closeAtExit);
  }
}

bool wantsMemory() {
  const char* video = std::getenv("PELMAR_VIDEO");
  if (video != nullptr && std::string_view(video) == "headless") return true;
  return isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0;
}

// The console, opened on first use.
Console& con() {
  Console& c = state();
  if (!c.open) {
    blank(c);
    c.open = true;
    c.closed = false;
    c.backend = Backend::Memory;
    if (!wantsMemory() && terminal::open()) {
      c.backend = Backend::Terminal;
    } else {
      // Keys come from the platform keyboard: the headless backend with the
      // key script of PELMAR_KEYS.
      plat::detail::startHeadless();
    }
    registerExit();
  }
  return c;
}

Cell& cell(Console& c, int x, int y) { return c.cells[y - 1][x - 1]; }

void clampCursor(Console& c) {
  if (c.cx < c.left || c.cx > c.right || c.cy < c.top || c.cy > c.bottom) {
    c.cx = c.left;
    c.cy = c.top;
  }
}

void scrollUp(Console& c, int left, int top, int right, int bottom, std::uint8_t attr) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x <= right; ++x) cell(c, x, y) = cell(c, x, y + 1);
  }
  for (int x = left; x <= right; ++x) cell(c, x, bottom) = Cell{' ', attr};
}

void windowLineFeed(Console& c) {
  if (c.cy < c.bottom) {
    ++c.cy;
  } else {
    scrollUp(c, c.left, c.top, c.right, c.bottom, c.attr);
  }
}

void windowPut(Console& c, int ch) {
  clampCursor(c);
  switch (ch) {
    case '\a':
      return;
    case '\b':
      if (c.cx > c.left) --c.cx;
      return;
    case '\r':
      c.cx = c.left;
      return;
    case '\n':
      windowLineFeed(c);
      return;
    default:
      break;
  }
  cell(c, c.cx, c.cy) = Cell{static_cast<std::uint8_t>(ch), c.attr};
  if (c.cx < c.right) {
    ++c.cx;
  } else {
    c.cx = c.left;
    windowLineFeed(c);
  }
}

// Teletype output over the whole screen, keeping each cell's attribute.
void screenLineFeed(Console& c) {
  if (c.cy < kScreenHeight) {
    ++c.cy;
  } else {
    scrollUp(c, 1, 1, kScreenWidth, kScreenHeight, kStartAttribute);
  }
}

void teletype(Console& c, char ch) {
  switch (ch) {
    case '\a':
      return;
    case '\b':
      if (c.cx > 1) --c.cx;
      return;
    case '\r':
      c.cx = 1;
      return;
    case '\n':
      c.cx = 1;
      screenLineFeed(c);
      return;
    case '\t':
      do {
        teletype(c, ' ');
      } while ((c.cx - 1) % 8 != 0);
      return;
    default:
      break;
  }
  cell(c, c.cx, c.cy).ch = static_cast<std::uint8_t>(ch);
  if (c.cx < kScreenWidth) {
    ++c.cx;
  } else {
    c.cx = 1;
    screenLineFeed(c);
  }
}

void writeStd(std::string_view text) {
  Console& c = con();
  for (char ch : text) teletype(c, ch);
  if (c.backend == Backend::Memory) {
    std::FILE* out = plat::standardOutput();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
  }
}

std::string vformat(const char* format, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

void present(Console& c) {
  if (c.backend == Backend::Terminal) terminal::show(c.cells, c.cx, c.cy);
}

void writeDump() {
  const char* path = std::getenv("PELMAR_CONSOLE_DUMP");
  if (path == nullptr || *path == '\0') return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << screenText();
}

}  // namespace

void window(int left, int top, int right, int bottom) {
  Console& c = con();
  if (left < 1 || top < 1 || right > kScreenWidth || bottom > kScreenHeight || left > right ||
      top > bottom) {
    return;
  }
  c.left = left;
  c.top = top;
  c.right = right;
  c.bottom = bottom;
  c.cx = left;
  c.cy = top;
}

void gotoxy(int x, int y) {
  Console& c = con();
  const int ax = c.left + x - 1;
  const int ay = c.top + y - 1;
  if (x < 1 || y < 1 || ax > c.right || ay > c.bottom) return;
  c.cx = ax;
  c.cy = ay;
}

int wherex() {
  Console& c = con();
  return c.cx - c.left + 1;
}

int wherey() {
  Console& c = con();
  return c.cy - c.top + 1;
}

TextInfo gettextinfo() {
  Console& c = con();
  return TextInfo{
      c.left,          c.top,         c.right,      c.bottom,          c.attr,
      kStartAttribute, kScreenHeight, kScreenWidth, c.cx - c.left + 1, c.cy - c.top + 1};
}

void textattr(std::uint8_t attribute) { con().attr = attribute; }

void clrscr() {
  Console& c = con();
  for (int y = c.top; y <= c.bottom; ++y) {
    for (int x = c.left; x <= c.right; ++x) cell(c, x, y) = Cell{' ', c.attr};
  }
  c.cx = c.left;
  c.cy = c.top;
}

void clreol() {
  Console& c = con();
  clampCursor(c);
  for (int x = c.cx; x <= c.right; ++x) cell(c, x, c.cy) = Cell{' ', c.attr};
}

void putch(int ch) { windowPut(con(), ch & 0xFF); }

void cputs(const char* text) {
  Console& c = con();
  for (const char* p = text; *p != '\0'; ++p) windowPut(c, static_cast<unsigned char>(*p));
}

int cprintf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  cputs(text.c_str());
  return static_cast<int>(text.size());
}

int stdPrintf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  writeStd(text);
  return static_cast<int>(text.size());
}

void stdPuts(const char* text) {
  std::string line(text);
  line += '\n';
  writeStd(line);
}

int getch() {
  Console& c = con();
  if (c.backend == Backend::Memory) return plat::kbd::getch();
  if (c.pending_scan >= 0) {
    const int scan = c.pending_scan;
    c.pending_scan = -1;
    return scan;
  }
  present(c);
  const std::uint16_t key = terminal::readKey();
  if (key == 0x2E03) {
    // Ctrl-C: the break request of the keyboard, with the terminal given
    // back first in case it ends the process.
    close();
    plat::requestBreak();
    return 3;
  }
  const int ch = key & 0xFF;
  if (ch == 0) c.pending_scan = key >> 8;
  return ch;
}

bool kbhit() {
  Console& c = con();
  if (c.backend == Backend::Memory) return plat::kbd::kbhit();
  if (c.pending_scan >= 0) return true;
  present(c);
  return terminal::keyWaiting();
}

void close() {
  Console& c = state();
  if (!c.open || c.closed) return;
  c.closed = true;
  if (c.backend == Backend::Terminal) {
    terminal::close();
    c.backend = Backend::Memory;
    // The PC left its last screen standing; print it on the terminal.
    int last = 0;
    for (int y = 1; y <= kScreenHeight; ++y) {
      if (!rowText(y).empty()) last = y;
    }
    std::FILE* out = plat::standardOutput();
    for (int y = 1; y <= last; ++y) {
      const std::string row = rowText(y) + "\n";
      std::fwrite(row.data(), 1, row.size(), out);
    }
    std::fflush(out);
  }
  writeDump();
}

Backend backend() { return con().backend; }

Cell cellAt(int x, int y) {
  if (x < 1 || y < 1 || x > kScreenWidth || y > kScreenHeight) return Cell{' ', 0};
  return cell(con(), x, y);
}

std::string rowText(int y) {
  if (y < 1 || y > kScreenHeight) return {};
  Console& c = state();
  std::string out;
  int end = kScreenWidth;
  while (end > 0 && (c.cells[y - 1][end - 1].ch == ' ' || c.cells[y - 1][end - 1].ch == 0)) --end;
  for (int x = 1; x <= end; ++x) {
    const std::uint8_t ch = c.cells[y - 1][x - 1].ch;
    out += utf8(ch < 0x20 ? U' ' : cp437ToUnicode(ch));
  }
  return out;
}

std::string screenText() {
  con();
  std::string out;
  for (int y = 1; y <= kScreenHeight; ++y) out += rowText(y) + "\n";
  return out;
}

void resetMemory() {
  Console& c = state();
  if (c.open && !c.closed && c.backend == Backend::Terminal) terminal::close();
  blank(c);
  c.open = true;
  c.closed = false;
  c.backend = Backend::Memory;
  registerExit();
}

}  // namespace plat::con
