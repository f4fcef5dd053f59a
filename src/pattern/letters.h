// LETTERS: values of Beta Code letters and diacritics; and MassageWord, the
// normal form in which words and patterns are compared.
#pragma once

#include <cstdint>

// Letter values follow the order "'ABGDEVZHQIKLMNCOPRSTUFXYW" from 1 (the
// apostrophe) to 26 (W); lower-case Latin letters have the value of their
// upper-case form; anything else is 0.
std::uint16_t LetterVal(char Letter);
// Diacritic values follow "|)(/=\+" from 1 to 7; anything else is 0.
std::uint16_t DiaVal(char C);
// Writes the normal form of Word into MassagedWord (at least as long as
// Word plus one): letters upper-cased; breathings kept only at the word's
// start (after its first letter, or after the second when the first two
// letters form a diphthong); only the first accent kept, a grave turned
// acute; everything else copied.
void MassageWord(const char* Word, char* MassagedWord);
