// INXFILE: two-letter values and block sums of the word-list index.
#include "corpus/inxfile.h"

#include "corpus/init.h"

std::uint16_t WordVal(const char* Word) {
  const char* p = Word;
  while (*p != '\0' && LetterVal(*p) == 0) {
    ++p;
  }
  const int first = LetterVal(*p);
  if (*p != '\0') {
    ++p;
  }
  while (*p != '\0' && LetterVal(*p) == 0) {
    ++p;
  }
  const int second = LetterVal(*p);
  return static_cast<std::uint16_t>((first - 1) * 27 + second);
}

std::uint16_t SumBytes(std::uint16_t count) {
  if (LINXbuf == nullptr) {
    return 0;
  }
  const std::size_t last = count < kLinxSize ? count : kLinxSize - 1;
  unsigned sum = 0;
  for (std::size_t i = 0; i <= last; ++i) {
    sum += LINXbuf[i];
  }
  return static_cast<std::uint16_t>(sum);
}
