// Greek between Beta Code and Unicode, both ways, by one table: the query
// tool's Unicode output and patterns, and the importer of open texts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The Beta Code text as UTF-8 in Unicode normalization form C. Letters take
// their marks whichever side of the letter they stand (capitals carry theirs
// between the * and the letter); a sigma is final before anything that is
// neither a letter nor an apostrophe (an elided sigma is not final), S1, S2
// and S3 choose the medial, final and lunate forms. The punctuation : ; '
// becomes the raised dot, the question mark and the apostrophe, _ the dash,
// ? below a letter its dot, % the dagger; # is the numeral sign, #22 the
// lower numeral sign, #1 #2 #3 #5 koppa, stigma, archaic koppa and sampi;
// [1 ]1 are parentheses and [2 ]2 angle brackets. After & the letters are
// Latin (lower case, * makes a capital) until $; the font numbers after &
// and $ are dropped. Every other character stands for itself.
std::string BetaToUnicode(std::string_view beta);

// Characters that had no Beta Code, by code point, with how often each came.
using UnconvertedCounts = std::map<char32_t, std::uint64_t>;

enum class BetaFlavour {
  // A text of the corpus: every character converted or left out (and
  // counted); Latin letters in Latin mode (&...$); a sigma written S1 or S2
  // where its place alone would give the other form.
  kText,
  // A search pattern typed in Greek: only characters beyond ASCII are
  // converted, ASCII stays byte for byte (it is the pattern's own syntax),
  // and every sigma is S, as a pattern writes it.
  kPattern,
};

// Unicode Greek (UTF-8, any normalization form, precomposed or combining)
// as the Beta Code that BetaToUnicode turns back into it. Letters are
// capitals with their marks after them in the order breathing, diaeresis,
// accent, iota subscript, dot below; a capital letter is * with its
// breathing and accent before the letter. Oxia and tonos are both the
// acute; U+2019, U+02BC, U+1FBD, U+1FBF and a smooth breathing on a
// consonant are the apostrophe; U+0387 and U+00B7 the raised dot; U+037E the
// question mark; a breathing or accent standing before its letter is put on
// it. Characters without a Beta Code are left out and, when `unconverted`
// is given, counted in it. Invalid UTF-8 counts as U+FFFD.
std::string UnicodeToBeta(std::string_view utf8, UnconvertedCounts* unconverted = nullptr,
                          BetaFlavour flavour = BetaFlavour::kText);

// Whether the text holds a byte beyond ASCII.
bool HasNonAscii(std::string_view text);

// A search pattern as typed, in Beta Code or in Unicode Greek, as the Beta
// Code the engine searches for (Beta Code passes unchanged). Nothing when a
// character has no Beta Code; the first such code point is then in
// `unconvertible`, written U+XXXX.
std::optional<std::string> PatternAsBeta(std::string_view typed, std::string* unconvertible);
