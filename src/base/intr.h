// The busy clock (an hourglass flipped by the timer tick while a long
// search runs) and Escape polling.
#pragma once

#include <cstdint>

void ClockSetup();
void ClockShutdown();
void ClockToggle(std::uint16_t val);
// 1 when an Escape keystroke was waiting; keys before it are discarded,
// keys behind it stay in the buffer.
std::uint16_t CheckForEscape();
