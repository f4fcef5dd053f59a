// Control of the headless backend, for tests and tools.
//
// Key script format (PELMAR_KEYS names a file; one item a line, '#' starts a
// comment line, blank lines are skipped):
//   F1 .. F10, Alt-A .. Alt-Z, Alt-F1 .., Ctrl-A .. Ctrl-Z, Shift-F1 ..
//   Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del
//   "text"          each character typed as its key (\" and \\ escape)
//   key 0xHHHH      a raw BIOS key word (optionally: key 0xHHHH shift 0xSS)
//   ticks N         advance the virtual timer by N ticks
//   shot FILE.png   write the screen to FILE.png
//   break           a break request (Ctrl-Break)
//   idle            wait until the program waits for a key: polls
//                   (keyAvailable, kbhit) do not pass it, a read that would
//                   wait (readKey, getch) does, and so do a million polls in
//                   a row. Put it before a shot to take the screen after the
//                   previous key has been handled to the end.
// Names are compared ignoring case (see key::strokeForName in keycodes.h).
// Script items are carried out in order whenever the program asks the
// keyboard: the items that stand before the next key run, then that key is
// typed if no key is waiting. When the script has run out, reading a key
// is a break request; a poll then just finds no key. A PELMAR_KEYS file that cannot be read or understood
// ends the program at start with a message and exit code 125.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::headless {

// Makes the headless backend current and empties its key queue, script,
// tick count and beep count; graphics closed with the screen cleared, the
// tick vector the default. The break handler stays.
void reset();
// Appends script items (same format as a PELMAR_KEYS file). Returns false
// and leaves an error ("line N: why: text") in *error on a line it does not
// understand; then nothing of `script` is appended.
bool addScript(std::string_view script, std::string* error = nullptr);
void pushKey(std::uint16_t key_word, std::uint16_t shift_state = 0);
// Runs the tick vector `count` times, as the timer would.
void advanceTicks(int count);
int beepCount();
// Items of the script not yet carried out.
std::size_t pendingItems();

}  // namespace plat::headless
