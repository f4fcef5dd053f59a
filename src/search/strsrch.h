// The pattern matcher's entry points: the engine choice, the ignore sets
// and the match results.
#pragma once

#include <cstdint>

// Start and end (just after, ignore-set characters that follow included)
// of the last successful match of any engine.
extern const std::uint8_t* beg_of_patt;
extern const std::uint8_t* end_of_patt;

// 0: every diacritical mark is ignored; 1: only the accents.
extern int searchtype;

// The first occurrence of `pattern` (NUL-terminated upper-case Beta Code)
// at or after `text`, which must end with a NUL byte; null when none.
const std::uint8_t* MatchPattern(const std::uint8_t* pattern, const std::uint8_t* text, int text_len);
// Switches between the two ignore sets; returns the new search type.
int ChangeIgnoreSet();
// The ignore set of the current search type.
const char* CurrentIgnoreSet();
