// MATCH: what the two matchers (the skip-table search of strsrch and the
// regular-expression engine of regex) share: the results of the last
// successful match, and how common each character is, from which both look
// for an occurrence.
#pragma once

#include <cstdint>

// Start and end (just after, ignore-set characters that follow included)
// of the last successful match of any engine.
extern const std::uint8_t* beg_of_patt;
extern const std::uint8_t* end_of_patt;

// How common the character c is in Greek Beta Code text, roughly its share
// in thousandths (rare and unknown characters count 1). The searches look
// for an occurrence from its rarest character.
int CharCommonness(std::uint8_t c);
