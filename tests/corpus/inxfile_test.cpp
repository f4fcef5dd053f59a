// Two-letter values of words.
#include "corpus/inxfile.h"

#include <gtest/gtest.h>

namespace {

TEST(WordValue, IsTheValueOfTheFirstTwoLetters) {
  struct Case {
    const char* word;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {"AB", 30},                                            // (2 - 1) * 27 + 3
      {"A", 27},     {"'A", 2},  {")A/", 27}, {"A)/B", 30},  // diacritics between the letters are
                                                             // skipped
      {"*AB", 30},   {"ab", 30}, {"WW", 701}, {"W", 675},   {"''", 1}, {"LOGOS", 12 * 27 + 17},
      {"", 65509},  // no letter: (0 - 1) * 27, modulo 65536
      {"#.", 65509},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordVal(c.word), c.expected) << c.word;
  }
}

}  // namespace
