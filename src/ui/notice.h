// Notices: framed boxes of centred text lines in the middle of the screen.
#pragma once

#include <cstdint>

// wait: 0 return at once, 1 add "Type any key to continue" and wait for a
// key, 2 add "Press Y for yes, N for no" and answer 1 for y or Y.
std::uint8_t makeNotice(const char* Notice, int lines, int wait);
void addToNotice(const char* notice);
void noticeDown();
void WaitForKey();
