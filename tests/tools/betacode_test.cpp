// The word forms of the word list and the order of the list.
#include "tlgbuild/betacode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlgbuild {
namespace {

TEST(WordListForm, FoldsCapitalsAndKeepsTheNormalForm) {
  struct Case {
    const char* token;
    const char* form;
  };
  const Case cases[] = {
      {"*)AXILH=OS", "A)XILH=OS"},          // a capital's breathing moves behind its letter
      {"*(/OMHROS", "O(/MHROS"},
      {"*OI(", "OI("},                      // a capital diphthong keeps its breathing
      {"AU)TO\\S", "AU)TO/S"},              // grave written as acute; diphthong breathing kept
      {"A)/NQRWPO/S", "A)/NQRWPOS"},        // a second accent is dropped
      {"KA)GW/", "KAGW/"},                  // a breathing after the second letter is dropped
      {"TH=|", "TH=|"},                     // iota subscript kept
      {"PHLHI+A/DEW", "PHLHI+A/DEW"},       // diaeresis kept
      {"D'", "D'"},                         // elision: the apostrophe is a letter
      {"*", ""},                            // a capital mark alone makes no word
      {"'", ""},
      {"lo/gos", "LO/GOS"},
  };
  for (const Case& c : cases) EXPECT_EQ(WordListForm(c.token), c.form) << c.token;
}

TEST(MassageWord, IsAFixedPointOnItsOwnResult) {
  for (const char* w : {"*)/ANDRA", "OU)K", "EI)=NAI", "A)/LGE'", "W(=|", "AI)=GES", "UI(O/S"}) {
    const std::string once = MassageWord(w);
    EXPECT_EQ(MassageWord(once), once) << w;
  }
  EXPECT_EQ(MassageWord("UI(O/S"), "UI(O/S");
  EXPECT_EQ(MassageWord("LO/GOU)"), "LO/GOU");
}

TEST(ExtractWords, SplitsOnPunctuationAndSkipsMarkupAndLatin) {
  std::vector<std::string> words;
  ExtractWords("*MH=NIN A)/EIDE, QEA\\: [1TO\\N]1 &Latin words$ KAI\\ #2 OU)K;", words);
  const std::vector<std::string> expected = {"MH=NIN", "A)/EIDE", "QEA/", "TO/N", "KAI/", "OU)K"};
  EXPECT_EQ(words, expected);
}

TEST(ExtractWords, EveryMarkupCodeOnEitherSideAndAnElisionEndAWord) {
  std::vector<std::string> words;
  ExtractWords("[1LO/GOS]1 <LO/GOS> {1LO/GOS}1 \"3LO/GOS\"3 %10LO/GOS LO/GOS@1 #LO/GOS "
               "^LO/GOS^ &Verbum$LO/GOS &LO/GOS$ LO/GOS&Verbum",
               words);
  EXPECT_EQ(words, std::vector<std::string>(10, "LO/GOS"));
  words.clear();
  ExtractWords("D'A)/RA KAI\\,*)/ANDRA 'PIDEU/HS A)P' O)/RHMM'", words);
  const std::vector<std::string> elided = {"D'", "A)/RA", "KAI/", "A)/NDRA", "'PIDEU/HS", "A)P'",
                                           "O)/RHMM'"};
  EXPECT_EQ(words, elided);
}

TEST(WordOrder, SortsByLetterValuesThenDiacritics) {
  // The letter order puts the apostrophe first and follows the Greek
  // alphabet: A B G D E V Z H Q I K L M N C O P R S T U F X Y W.
  const std::vector<std::string> sorted = {"A", "A)", "A)/", "A)N", "AN", "B", "D'A", "DE", "W"};
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    EXPECT_LE(WordSortKey(sorted[i - 1]), WordSortKey(sorted[i])) << sorted[i];
  }
  EXPECT_LT(WordSortKey("D'A"), WordSortKey("DA"));
  EXPECT_EQ(WordPairValue("AB"), 30);
  EXPECT_EQ(WordPairValue("A)/"), 27);
  EXPECT_EQ(WordPairValue("WW"), 701);
}

TEST(Capitalize, PutsTheMarkAndTheDiacriticsBeforeTheLetter) {
  EXPECT_EQ(Capitalize("A)/NDRA"), "*)/ANDRA");
  EXPECT_EQ(Capitalize("OI("), "*OI(");
  EXPECT_EQ(Capitalize("R(O/DON"), "*(RO/DON");
  EXPECT_EQ(WordListForm(Capitalize("E)GW/")), "E)GW/");
}

}  // namespace
}  // namespace tlgbuild
