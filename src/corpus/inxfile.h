// INXFILE: values of Beta Code letters and diacritics, the two-letter value
// of a word and the block sums of the word-list index; and MassageWord, the
// normal form in which words and patterns are compared.
#pragma once

#include <cstdint>

// Letter values follow the order "'ABGDEVZHQIKLMNCOPRSTUFXYW" from 1 (the
// apostrophe) to 26 (W); lower-case Latin letters have the value of their
// upper-case form; anything else is 0.
std::uint16_t LetterVal(char Letter);
// Diacritic values follow "|)(/=\+" from 1 to 7; anything else is 0.
std::uint16_t DiaVal(char C);
// (F - 1) * 27 + S, F and S the values of the first two letters of Word
// (characters of letter value 0 skipped; a missing letter counts 0), modulo
// 65536. Letter pairs give 0..701.
std::uint16_t WordVal(const char* Word);
// L[0] + ... + L[count] of the word-list index, modulo 65536. Entries past
// the 701 of the index count as 0.
std::uint16_t SumBytes(std::uint16_t count);
// Writes the normal form of Word into MassagedWord (at least as long as
// Word plus one): letters upper-cased; breathings kept only at the word's
// start (after its first letter, or after the second when the first two
// letters form a diphthong); only the first accent kept, a grave turned
// acute; everything else copied.
void MassageWord(const char* Word, char* MassagedWord);
