// Beta Code as the word index sees it: letter and diacritic values, the words
// of a text line, their normal form and their place in the letter order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlgbuild {

// The letter order of the word index, the apostrophe first.
inline constexpr std::string_view kLetterOrder = "'ABGDEVZHQIKLMNCOPRSTUFXYW";

// 1..26 for the letters of kLetterOrder (either case), 0 for anything else.
int LetterValue(char c);
// 1..7 for | ) ( / = \ +, 0 for anything else.
int DiacriticValue(char c);
bool IsLetter(char c);
bool IsDiacritic(char c);
// A Greek letter proper: A..Z or a..z, not the apostrophe.
bool IsGreekLetter(char c);

// The normal form of a word or pattern: letters upper-cased, breathings kept
// only at the start of the word (after its first letter, or after a leading
// diphthong), the first accent kept with a grave written as an acute, later
// accents dropped. Applying it to a normal form changes nothing.
std::string MassageWord(std::string_view word);

// The form a word of running text takes in the word list: the capital mark
// dropped and a capital's diacritics moved behind its letter, letters
// upper-cased, leading marks dropped, then MassageWord. Empty when the token
// holds no Greek letter.
std::string WordListForm(std::string_view token);

// Appends the word-list forms of the words of one line of Beta Code text.
// Latin passages (from '&' to '$') hold no words; markup characters and the
// digits after them, punctuation, digits and spaces separate words, and an
// elided word ends at its apostrophe.
void ExtractWords(std::string_view text, std::vector<std::string>& words);

// The two-letter value of a word: (F - 1) * 27 + S for its first two letter
// values F and S (S is 0 for a one-letter word).
int WordPairValue(std::string_view word);

// A key whose byte order is the word list's order: the letter values first,
// then the diacritics as tie-break.
std::string WordSortKey(std::string_view word);

// The Beta Code of a word written with a capital first letter: "A)/NDRA"
// becomes "*)/ANDRA", "OI(" becomes "*OI(".
std::string Capitalize(std::string_view word);

}  // namespace tlgbuild
