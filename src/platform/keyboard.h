// The BIOS keyboard: 16-bit key words with the scan code in the high byte
// and the character in the low byte (0 for keys without one), a buffer of
// waiting keys, and the shift-state word.
#pragma once

#include <cstdint>

namespace plat::kbd {

// Shift-state bits.
inline constexpr std::uint16_t kRightShift = 0x01;
inline constexpr std::uint16_t kLeftShift = 0x02;
inline constexpr std::uint16_t kCtrl = 0x04;
inline constexpr std::uint16_t kAlt = 0x08;

// True when a key is waiting. Never blocks. In the headless backend this
// also carries out the script's actions that stand before the next key.
bool keyAvailable();
// Removes and returns the next key word, waiting (without using the CPU)
// until there is one; a loop that waits for a key calls this rather than
// polling keyAvailable(). While it waits it lets go of the machine lock,
// so the tick goes on even under an InterruptGuard. When no key can ever come (a headless script has run
// out, the window was closed) this raises a break request instead, which
// normally ends the process.
std::uint16_t readKey();
// The shift state as it was when the last key read was pressed (the live
// state before any key was read).
std::uint16_t shiftState();

// Console character input without echo: the character of the next key, or
// 0 for a key without a character, in which case the next call returns the
// key's scan code without waiting for another key.
int getch();
// True when getch() would not wait.
bool kbhit();

}  // namespace plat::kbd
