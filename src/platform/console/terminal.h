// The terminal backend of the text console (ncurses), used by console.cpp
// only.
#pragma once

#include <cstdint>

#include "platform/console/console.h"

namespace plat::con::terminal {

// Takes over the terminal; false when it cannot (no usable terminal type).
bool open();
// Shows the screen and the cursor (absolute, 1-based).
void show(const Cell (&cells)[kScreenHeight][kScreenWidth], int cursor_x, int cursor_y);
// The next key as a BIOS key word (scan code high, character low), waiting
// for it. Ctrl-C answers 0x2E03.
std::uint16_t readKey();
// True when a key is waiting.
bool keyWaiting();
// Gives the terminal back.
void close();

}  // namespace plat::con::terminal
