// VIDEO: the installer's text-mode screen routines: a frame, description
// boxes, a picker of single characters, a one-line text field and pickers
// of option strings.
#pragma once

#include <string>

#include "platform/console/console.h"

using text_info = plat::con::TextInfo;

// Reads the console state and computes the reverse attribute.
void VideoInit();
// Frames the current window, leaving its last row and column empty.
void box_window();
// Shows text word-wrapped in a framed box from `row`; a box at the row of
// the previous one replaces it. Leaves the window set to the box.
void Description(int row, const char* text);
// A centred bar of the characters of `options`; Left and Right move the
// choice, Enter answers its position. -1 when there is nothing to choose
// or the bar does not fit the screen.
int Select(int row, const char* options);
// A centred field of width `len` (0: the default's length, made even)
// holding `defstr`; answers the text left of the cursor at Enter.
std::string GetStrField(int row, const char* defstr, int len);
// Options side by side in fields of 15 columns, with the highlighted
// option's description (if option_desc is not null) two rows below.
// Answers the chosen position, or -1 for Escape or options that do not fit.
int SelectStrH(int row, const char* const options[], const char* const option_desc[],
               int option_cnt);
// Options one below the other, with the description of the highlighted
// one at row + option_cnt + 8. Answers the position, or -1.
int SelectStrV(int row, const char* const options[], const char* const option_desc[],
               int option_cnt);

// The console state read by VideoInit and the reverse attribute.
const text_info& VideoInfo();
unsigned char VideoReverse();
