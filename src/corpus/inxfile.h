// INXFILE: the two-letter value of a word and the block sums of the
// word-list index. The letter values and the normal form of words are the
// pattern room's (pattern/letters.h).
#pragma once

#include <cstdint>

#include "pattern/letters.h"

// (F - 1) * 27 + S, F and S the values of the first two letters of Word
// (characters of letter value 0 skipped; a missing letter counts 0), modulo
// 65536. Letter pairs give 0..701.
std::uint16_t WordVal(const char* Word);
// L[0] + ... + L[count] of the word-list index, modulo 65536. Entries past
// the 701 of the index count as 0.
std::uint16_t SumBytes(std::uint16_t count);
