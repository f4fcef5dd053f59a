// Beta Code as Unicode in NFC: letters, capitals with their marks, sigma's
// forms, iota subscript, diaeresis, punctuation and Latin passages.
#include "unicode/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* beta;
  const char* unicode;
};

TEST(BetaToUnicode, TableOfLettersAndMarks) {
  const std::vector<Case> cases = {
      {"ABGDEVZHQIKLMNCOPRSTUFXYW", "αβγδεϝζηθικλμνξοπρστυφχψω"},
      {"abg", "αβγ"},  // either case
      {"*A*B*V*W", "ΑΒϜΩ"},
      // Capitals carry their marks between the * and the letter.
      {"*)AXILLEU/S", "Ἀχιλλεύς"},
      {"*)/AI+DI", "Ἄϊδι"},
      {"*(/HRH", "Ἥρη"},
      {"*(RO/DOS", "Ῥόδος"},
      {"*W|", "ῼ"},
      {"*)/A|", "ᾌ"},
      // Small letters carry theirs after the letter, in any order.
      {"A)/EIDE", "ἄειδε"},
      {"A/)EIDE", "ἄειδε"},
      {"MH=NIN", "μῆνιν"},
      {"QEA\\", "θεὰ"},
      {"O(\\", "ὃ"},
      {"TW=|", "τῷ"},
      {"XRUSE/W|", "χρυσέῳ"},
      {"A)/|", "ᾄ"},
      // Diaeresis, alone and with an accent.
      {"*PHLHI+A/DEW", "Πηληϊάδεω"},
      {"PROI+/AYEN", "προΐαψεν"},
      {"U+", "ϋ"},
      // Sigma: final before anything that is no letter, or by number.
      {"LO/GOS", "λόγος"},
      {"LO/GOS, ", "λόγος, "},
      {"SOFO/S", "σοφός"},
      {"LO/GO[S]", "λόγο[ς]"},
      {"PO[S]EIDW=N", "πο[σ]ειδῶν"},
      {"S1 S2 S3 *S3", "σ ς ϲ Ϲ"},
      {"*SWKRA/THS", "Σωκράτης"},
      // Punctuation: raised dot, question mark, apostrophe.
      {"A)XAIOI=S: TI/S;", "ἀχαιοῖς· τίς;"},
      {"D' A)/R", "δ’ ἄρ"},
      // An elided sigma is not final.
      {"NH/ESS' DE/ S'", "νήεσσ’ δέ σ’"},
      // Dash, dagger, dot below, numeral signs and numeral letters, brackets.
      {"_ %", "— †"},
      {"A?", "α\u0323"},
      {"A# #22A #1 #2 #3 #5", "αʹ ͵α ϟ ϛ ϙ ϡ"},
      {"[1A]1 [2B]2 [G]", "(α) ⟨β⟩ [γ]"},
      // Latin after &, Greek again after $; the font numbers are dropped.
      {"&*Homerus$ LO/GOS", "Homerus λόγος"},
      {"&1ed. *D. *B. *Monro$1 MH=NIN", "ed. D. B. Monro μῆνιν"},
      // Markup stands for itself.
      {"1.5 <A> #9 %3", "1.5 <α> #9 %3"},
      {"", ""},
      {"*", "*"},
  };
  for (const Case& c : cases) EXPECT_EQ(BetaToUnicode(c.beta), c.unicode) << c.beta;
}

TEST(BetaToUnicode, OutputIsComposed) {
  // One code point for the letter with its breathing, accent and iota.
  EXPECT_EQ(BetaToUnicode("A)/|"), "\u1F84");
  EXPECT_EQ(BetaToUnicode("I+/"), "\u0390");
  EXPECT_EQ(BetaToUnicode(":"), "\u00B7");  // the raised dot's canonical form
}

}  // namespace
