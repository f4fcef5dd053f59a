// Letter and diacritic values and the normal form.
#include "pattern/letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LetterValues, FollowTheBetaCodeOrder) {
  const std::string order = "'ABGDEVZHQIKLMNCOPRSTUFXYW";
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(LetterVal(order[i]), i + 1) << order[i];
  }
  EXPECT_EQ(LetterVal('a'), 2);
  EXPECT_EQ(LetterVal('w'), 26);
  EXPECT_EQ(LetterVal('J'), 0);
  EXPECT_EQ(LetterVal('j'), 0);
  for (char c : std::string("*)(/=\\+|#. 0\x7f")) {
    EXPECT_EQ(LetterVal(c), 0) << c;
  }
  EXPECT_EQ(LetterVal(static_cast<char>(0xC1)), 0);  // an ID byte
}

TEST(DiacriticValues, FollowTheirOrderWithoutCaseFolding) {
  const std::string order = "|)(/=\\+";
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(DiaVal(order[i]), i + 1) << order[i];
  }
  EXPECT_EQ(DiaVal('\\'), 6);
  EXPECT_EQ(DiaVal('A'), 0);
  EXPECT_EQ(DiaVal('*'), 0);
}

std::string Massage(const std::string& word) {
  std::vector<char> out(word.size() + 1, 'X');
  MassageWord(word.c_str(), out.data());
  return out.data();
}

TEST(NormalForm, KeepsInitialBreathingFirstAccentAndTurnsGraveAcute) {
  struct Case {
    const char* word;
    const char* expected;
  };
  const Case cases[] = {
      {"logos", "LOGOS"},
      {"A)/NQRWPOS", "A)/NQRWPOS"},   // breathing after the first letter stays
      {"A)/NQRWPO/S", "A)/NQRWPOS"},  // the second accent goes
      {"KAI\\", "KAI/"},              // a grave becomes an acute
      {"A/B\\", "A/B"},               // a grave after an accent goes
      {"A=B/", "A=B"},
      {"LO(GOS", "LOGOS"},             // a breathing after the second letter goes
      {"*)/ANQRWPOS", "*)/ANQRWPOS"},  // marks before the first letter stay
      {"H(=|", "H(=|"},
      {"TW=|", "TW=|"},
      {"H|(", "H|"},  // the iota subscript counts as a letter
      {"PROI+E/NAI", "PROI+E/NAI"},
      {"A.#", "A.#"},
      {"d'", "D'"},
      {"", ""},
      // A diphthong carries the word's breathing on its second vowel.
      {"OI(", "OI("},
      {"AU)TO/S", "AU)TO/S"},
      {"EI)MI/", "EI)MI/"},
      {"OU)K", "OU)K"},
      {"HU(RE", "HU(RE"},
      {"oi(=s", "OI(=S"},
      {"AO(", "AO"},    // no diphthong: A and O
      {"LI(", "LI"},    // no diphthong: a consonant first
      {"OIK(", "OIK"},  // after the third letter it goes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Massage(c.word), c.expected) << c.word;
  }
}

TEST(NormalForm, IsUnchangedByASecondPass) {
  const char* words[] = {
      "A)/NQRWPO/S", "KAI\\",    "LO(GOS", "OI(", "AU)TO\\S", "h(=|",      "E)PEI\\",
      "*)/ANQRWPOS", "A)/B(C)D", "EU)=",   "'A/", "#OGOS",    "PROI+E/NAI"};
  for (const char* w : words) {
    const std::string once = Massage(w);
    EXPECT_EQ(Massage(once), once) << w;
  }
}

}  // namespace
