// TXTWIN: the text window.
#include "ui/txtwin.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "base/tlgmem.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "platform/speaker.h"
#include "search/text.h"
#include "search/work.h"
#include "ui/greek.h"
#include "ui/notice.h"

namespace {

constexpr int kRowHeight = 13;
// A row's letter cells start 4 pixels below its top, so that their marks
// (3 pixels above the cell) stay inside the row's band.
constexpr int kCellDrop = 4;
// The first cell starts one pixel inside the frame: 9-pixel cells then
// fill the inside exactly, each cell's spacing column falling on the next
// cell's edge and the last on the right frame.
constexpr int kCellIndent = 1;
constexpr int kSideStep = 20;
constexpr int kLinesBeforeCurrent = 5;
constexpr int kPageLines = 5;
constexpr std::uint16_t kDottedFrame = 0xAAAA;
constexpr std::uint16_t kScanN = 0x31;

Window TxtWinWindow = {1,
                       0,
                       0,
                       100,
                       100,
                       'R',
                       allocTxtWin,
                       setTxtWinAttributes,
                       makeTxtWin,
                       nullptr,
                       getEditKey,
                       T_AltProc,
                       T_SwitchProc,
                       TxtWinBorderOn,
                       TxtWinBorderOff};

CitationProc show_citation = nullptr;

TxtWin* recordOf(Handle handle) { return HandleRecord<TxtWin>(handle); }

void beep() { plat::speaker::beep(440, 200); }

void citation() {
  if (show_citation != nullptr) show_citation();
}

int rowTop(const TxtWin* t, int row) { return t->window.top + kRowHeight * row + kCellDrop; }

void setGeometry(TxtWin* t) {
  t->window.right = static_cast<std::int16_t>(t->window.left + kLetterAdvance * t->columns);
  t->window.bottom = static_cast<std::int16_t>(t->window.top + kRowHeight * t->rows + 1);
}

void frame(const TxtWin* t, std::uint16_t pattern) {
  const Window& w = t->window;
  plat::gfx::setColor(plat::gfx::kWhite);
  if (pattern == 0) {
    plat::gfx::setLineStyle(plat::gfx::LineStyle::Solid, 0, 1);
  } else {
    plat::gfx::setLineStyle(plat::gfx::LineStyle::User, pattern, 1);
  }
  plat::gfx::rectangle(w.left, w.top, w.right, w.bottom);
  plat::gfx::setLineStyle(plat::gfx::LineStyle::Solid, 0, 1);
}

void invertCurrentRow(const TxtWin* t) { HighLightLine(t->window, t->cur_row); }

bool isIdByte(std::uint8_t c) { return (c & 0x80) != 0; }

// Draws line `line` on the row whose letter cells start at ypos, and moves
// ypos to the next row.
void writeline(TxtWin* t, int line) {
  // Lines of a neighbouring work in the window's blocks stay blank.
  const std::uint8_t* text = WorkHasLine(line) != 0 ? WorkTextLine(line) : nullptr;
  if (text != nullptr) {
    while (isIdByte(*text)) ++text;
    const char* p = reinterpret_cast<const char*>(text);
    t->xpos = static_cast<std::int16_t>(t->window.left + kCellIndent);
    // The sideways view skips h_offset whole letters (a letter with its
    // capital mark and its marks), so that no mark is drawn apart from its
    // letter; a line of no more letters than that draws nothing. Every
    // letter is read, so that Latin mode follows the whole line, and only
    // the window's columns are drawn.
    int letters = 0;
    for (;;) {
      const auto c = static_cast<std::uint8_t>(*p);
      if (c == 0 || isIdByte(c)) break;
      BETALETTER letter{};
      const char* next = GetBetaLetter(p, &letter);
      if (next == p) break;
      p = next;
      const int column = letters - t->h_offset;
      if (column >= 0 && column < t->columns) {
        t->xpos = static_cast<std::int16_t>(t->xpos + PrintGreekChar(t->xpos, t->ypos, letter));
      }
      ++letters;
    }
  }
  t->ypos = static_cast<std::int16_t>(t->ypos + kRowHeight);
}

// Draws rows [first_row, last_row] from the open work, the current line on
// row cur_row.
void drawRows(TxtWin* t, int first_row, int last_row) {
  const int current = WorkLineIndex();
  for (int r = std::max(0, first_row); r <= last_row && r < t->rows; ++r) {
    t->ypos = static_cast<std::int16_t>(rowTop(t, r));
    writeline(t, current - t->cur_row + r);
  }
  t->ypos = static_cast<std::int16_t>(rowTop(t, t->cur_row + 1));
}

// n lines forward.
void scrollUp(TxtWin* t, int n) {
  if (WorkMoveLineIndex(n) == 0) {
    beep();
    return;
  }
  invertCurrentRow(t);
  if (t->cur_row + n < t->rows) {
    t->cur_row = static_cast<std::int16_t>(t->cur_row + n);
    t->ypos = static_cast<std::int16_t>(t->ypos + kRowHeight * n);
  } else {
    ScrollWindow(t->window, -n);
    // The rows that came free at the bottom; the drawing position then
    // stands after the current line's row again.
    drawRows(t, t->rows - n, t->rows - 1);
  }
  invertCurrentRow(t);
}

// n lines back.
void scrollDown(TxtWin* t, int n) {
  if (WorkMoveLineIndex(-n) == 0) {
    beep();
    return;
  }
  invertCurrentRow(t);
  if (t->cur_row - n >= 0) {
    t->cur_row = static_cast<std::int16_t>(t->cur_row - n);
    t->ypos = static_cast<std::int16_t>(t->ypos - kRowHeight * n);
  } else {
    ScrollWindow(t->window, n);
    drawRows(t, 0, n - 1);
  }
  invertCurrentRow(t);
}

}  // namespace

Window* TxtWinObject = &TxtWinWindow;

void TxtWinSetCitationProc(CitationProc proc) { show_citation = proc; }

Handle allocTxtWin() {
  auto* t = new (TLGmalloc(sizeof(TxtWin))) TxtWin{};
  t->window = TxtWinWindow;
  t->h_offset = 0;
  auto* handle = static_cast<Handle>(TLGmalloc(sizeof(Window*)));
  *handle = &t->window;
  return handle;
}

Window* setTxtWinAttributes(Handle handle, AttrCursor cursor) {
  TxtWin* t = recordOf(handle);
  setCoreAttributes(&t->window, cursor);
  for (;;) {
    const std::uint16_t id = cursor.next().word();
    if (id == END_LIST) break;
    switch (id) {
      case T_COLUMNS:
        t->columns = std::max<std::int16_t>(cursor.next().signedWord(), 1);
        break;
      case T_ROWS:
        t->rows = std::max<std::int16_t>(cursor.next().signedWord(), 1);
        break;
      case T_TITLE: {
        const char* title = cursor.next().string();
        t->title.fill('\0');
        for (std::size_t i = 0; title != nullptr && title[i] != '\0' && i + 1 < t->title.size();
             ++i) {
          t->title[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[i])));
        }
        break;
      }
      default:
        dropArg(&cursor, id);
        break;
    }
  }
  setGeometry(t);
  return &t->window;
}

void makeTxtWin(Handle handle) {
  TxtWin* t = recordOf(handle);
  setGeometry(t);
  frame(t, 0);
  setFocus(&t->window, handle);
}

void TxtWinBorderOn(Handle handle) { frame(recordOf(handle), 0); }

void TxtWinBorderOff(Handle handle) {
  const TxtWin* t = recordOf(handle);
  plat::gfx::setWriteMode(plat::gfx::WriteMode::Xor);
  frame(t, 0);
  plat::gfx::setWriteMode(plat::gfx::WriteMode::Copy);
  frame(t, kDottedFrame);
}

void T_AltProc(Handle handle) {
  TxtWinBorderOn(handle);
  setFocus(*handle, handle);
}

void T_SwitchProc(Handle /*handle*/) {}

void fillScreen(Handle handle) {
  TxtWin* t = recordOf(handle);
  const bool at_beginning = WorkBegFound() != 0 && WorkIsSearchMode() == 0;
  clearWindow(&t->window);
  const int current = WorkLineIndex();
  // Five lines above the current one, or as many as the work has there: a
  // work that begins inside a block shows no line of the work before it.
  const int first = at_beginning
                        ? current
                        : std::max(current - kLinesBeforeCurrent, std::min(Work.line_min, current));
  t->ypos = static_cast<std::int16_t>(rowTop(t, 0));
  for (int r = 0; r < t->rows && WorkTextLine(first + r) != nullptr; ++r) writeline(t, first + r);
  t->cur_row = static_cast<std::int16_t>(current - first);
  t->ypos = static_cast<std::int16_t>(rowTop(t, t->cur_row + 1));
  invertCurrentRow(t);
}

void blankText(Handle handle) { clearWindow(&recordOf(handle)->window); }

void displayText(Handle handle) {
  SetNewObject(*handle, handle);
  TxtWinBorderOn(handle);
  fillScreen(handle);
  citation();
}

void getEditKey(Handle handle, std::uint16_t key, std::uint16_t mod) {
  TxtWin* t = recordOf(handle);
  if (WorkIsOpen() == 0) {
    beep();
    return;
  }
  if ((key >> 8) == kScanN && (mod & plat::kbd::kCtrl) != 0) {
    if (NextMatch() != 0) {
      displayText(handle);  // which shows the citation
      return;
    }
    beep();
    makeNotice("No more matches in this work", 2, 1);
    noticeDown();
    citation();
    return;
  }
  switch (key) {
    case plat::key::kDown:
      scrollUp(t, 1);
      break;
    case plat::key::kPgDn:
      scrollUp(t, kPageLines);
      break;
    case plat::key::kUp:
      scrollDown(t, 1);
      break;
    case plat::key::kPgUp:
      scrollDown(t, kPageLines);
      break;
    case plat::key::kRight:
      if (t->h_offset + kSideStep < t->columns) {
        t->h_offset = static_cast<std::uint8_t>(t->h_offset + kSideStep);
        fillScreen(handle);
      }
      break;
    case plat::key::kLeft:
      t->h_offset = static_cast<std::uint8_t>(std::max(t->h_offset - kSideStep, 0));
      fillScreen(handle);
      break;
    case plat::key::kHome:
      t->h_offset = 0;
      fillScreen(handle);
      break;
    default:
      break;
  }
  citation();
}
