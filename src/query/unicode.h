// Beta Code as Unicode: the Greek of the corpus as polytonic Greek letters.
#pragma once

#include <string>
#include <string_view>

// The Beta Code text as UTF-8 in Unicode normalization form C. Letters take
// their marks whichever side of the letter they stand (capitals carry theirs
// between the * and the letter); a sigma is final before anything that is
// not a letter, S1, S2 and S3 choose the medial, final and lunate forms.
// The punctuation : ; ' becomes the raised dot, the question mark and the
// apostrophe. After & the letters are Latin (lower case, * makes a capital)
// until $; the font numbers after & and $ are dropped. Every other
// character stands for itself.
std::string BetaToUnicode(std::string_view beta);
