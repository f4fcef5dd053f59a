// TXTWIN: the text window. It shows the open work's text in Greek, one text
// line to a row, with the current line inverted; the arrow and page keys
// move the current line, Left, Right and Home shift the view sideways, and
// Ctrl-N steps to the next match. Its frame is solid while it has the focus
// and dotted while it has not. The work's buffers, line index and current
// line belong to the open work; the window only reads them.
#pragma once

#include <array>
#include <cstdint>

#include "ui/win.h"

struct TxtWin {
  Window window;
  std::int16_t rows;       // height in lines
  std::int16_t columns;    // width in letter cells
  std::int16_t cur_row;    // the row of the current line
  std::uint8_t h_offset;   // letters of every line skipped at its start
  std::int16_t xpos;       // the next letter's left edge
  std::int16_t ypos;       // the top of the letter cells of the row after the current line
  std::array<char, 40> title;  // upper-cased; not drawn
};

extern Window* TxtWinObject;

Handle allocTxtWin();
Window* setTxtWinAttributes(Handle handle, AttrCursor cursor);
void makeTxtWin(Handle handle);
void getEditKey(Handle handle, std::uint16_t key, std::uint16_t mod);
void T_AltProc(Handle handle);
void T_SwitchProc(Handle handle);
void TxtWinBorderOn(Handle handle);
void TxtWinBorderOff(Handle handle);

// Makes the window current and focused and fills it from the open work's
// current line; then the current line's citation is shown.
void displayText(Handle handle);
// Fills the window around the open work's current line.
void fillScreen(Handle handle);
// Empties the inside of the window: no text is open to show.
void blankText(Handle handle);

// The command layer's procedure that shows the current line's citation;
// the window calls it after every key it takes and after displayText.
using CitationProc = void (*)();
void TxtWinSetCitationProc(CitationProc proc);
