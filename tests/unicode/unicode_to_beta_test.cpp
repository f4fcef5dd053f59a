// Unicode Greek as Beta Code: every normalization form and the variants
// editions use, Latin passages, what is left out and counted, the pattern
// flavour; and both round trips, over every glyph of the screen's Greek
// font and over composed Unicode text.
#include "unicode/unicode.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "ui/greek.h"

namespace {

struct Case {
  const char* unicode;
  const char* beta;
};

TEST(UnicodeToBeta, TableOfForms) {
  const std::vector<Case> cases = {
      {"μῆνιν ἄειδε θεὰ Πηληϊάδεω Ἀχιλῆος", "MH=NIN A)/EIDE QEA\\ *PHLHI+A/DEW *)AXILH=OS"},
      // Precomposed and combining, oxia and tonos: one Beta Code.
      {"\u1F04", "A)/"},
      {"\u03B1\u0313\u0301", "A)/"},
      {"\u03B1\u0301\u0313", "A)/"},
      {"\u1F71", "A/"},  // oxia
      {"\u03AC", "A/"},  // tonos
      {"\u0390 \u1FD3", "I+/ I+/"},
      {"ᾄ ῷ ᾼ ᾯ", "A)/| W=| *A| *(=W|"},
      {"Ἥρη Ῥόδος", "*(/HRH *(RO/DOS"},
      // Apostrophes and the koronis; a smooth breathing on a consonant.
      {"δ’ δʼ δ᾽ δ᾿ δ' θ\u0313 ῥ\u0313", "D' D' D' D' D' Q' R('"},
      {"κἀγώ", "KA)GW/"},
      // A breathing set before its capital belongs to it.
      {"\u0314Ομηρος \u1FCEΑ", "*(OMHROS *)/A"},
      // Raised dot, question mark.
      {"τίς; τίς\u037E ὧδε· ὧδε\u0387", "TI/S; TI/S; W(=DE: W(=DE:"},
      // Sigma: the plain S where its place gives the form.
      {"λόγος σοφός", "LO/GOS SOFO/S"},
      {"νήεσσ’", "NH/ESS'"},
      {"σ ς ϲ Ϲ Σ", "S1 S S3 *S3 *S"},
      {"ςα", "S2A"},
      {"λόγο[ς] πο[σ]ειδῶν", "LO/GO[S] PO[S]EIDW=N"},
      // Numerals and their keraia; numeral letters; digamma.
      {"αʹ α\u0374 α′ ͵α ϟ ϛ ϙ ϡ ϝ Ϝ", "A# A# A# #22A #1 #2 #3 #5 V *V"},
      // Variant letter shapes.
      {"ϐϑϕϖϰϱϵ", "BQFPKRE"},
      // Dashes, quotation marks, brackets, dagger.
      {"— – “α” «β» (γ) ⟨δ⟩ 〈ε〉 †", "_ - \"A\" \"B\" [1G]1 [2D]2 [2E]2 %"},
      // Latin letters in Latin mode, closed before the Greek.
      {"Homer, μῆνιν", "&*homer$, MH=NIN"},
      {"ed. Monro 1920 μῆνιν", "&ed. *monro$ 1920 MH=NIN"},
      {"Homer1", "&*homer1$"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnicodeToBeta(c.unicode), c.beta) << c.unicode;
}

TEST(UnicodeToBeta, CountsWhatItLeavesOut) {
  UnconvertedCounts unconverted;
  // Macron, breve (spacing and combining), a Hebrew letter, an asterisk
  // (Beta Code's capital mark), Latin with an accent.
  EXPECT_EQ(UnicodeToBeta("ᾱ ¯ ˘ ˘ א * é", &unconverted), "A      &e$");
  const UnconvertedCounts expected = {
      {U'*', 1}, {U'\u00AF', 1}, {U'\u02D8', 2}, {U'\u0301', 1}, {U'\u0304', 1}, {U'\u05D0', 1}};
  EXPECT_EQ(unconverted, expected);
  // Invalid UTF-8 is a replacement character.
  unconverted.clear();
  EXPECT_EQ(UnicodeToBeta("α\xFF", &unconverted), "A");
  EXPECT_EQ(unconverted, (UnconvertedCounts{{U'\uFFFD', 1}}));
}

TEST(UnicodeToBeta, PatternKeepsAsciiAndWritesEverySigmaAsS) {
  const std::vector<Case> cases = {
      {"μῆνιν", "MH=NIN"},
      {"λόγος & θεός", "LO/GOS & QEO/S"},
      {"<καὶ τοῦ>", "<KAI\\ TOU=>"},
      {"a)/ndra", "a)/ndra"},
      {"ἄ*ρα", "A)/*RA"},
      {"σ ς ϲ", "S S S"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeToBeta(c.unicode, nullptr, BetaFlavour::kPattern), c.beta) << c.unicode;
  }
}

// Every glyph the screen draws, as Beta Code in the order the conversion
// writes: each letter with every mark its font can lay over it, and every
// punctuation glyph.
std::vector<std::string> ScreenGlyphsAsBeta() {
  std::vector<std::string> out;
  const std::string vowels = "AEHIOUW";
  const std::vector<std::string> breathings = {"", ")", "("};
  const std::vector<std::string> accents = {"", "/", "\\", "="};
  for (int code = 0; code < 128; ++code) {
    if (!HasGreekGlyph(static_cast<unsigned char>(code))) continue;
    const char c = static_cast<char>(code);
    const bool small = c >= 'a' && c <= 'z';
    const bool capital = c >= 'A' && c <= 'Z';
    if (!small && !capital) {
      // Punctuation; the marks' own glyphs are drawn over the letters below.
      if (std::string(",.;:-!'").find(c) != std::string::npos) out.push_back(std::string(1, c));
      continue;
    }
    if (c == 'j' || c == 'J') continue;  // the final sigma: S at the end of a word, below
    const char letter = static_cast<char>(small ? c - 'a' + 'A' : c);
    const bool vowel = vowels.find(letter) != std::string::npos;
    const bool iota = letter == 'A' || letter == 'H' || letter == 'W';
    const bool diaeresis = small && (letter == 'I' || letter == 'U');
    for (const std::string& b : breathings) {
      if (!b.empty() && !vowel && letter != 'R') continue;
      for (const std::string& a : accents) {
        if (!a.empty() && !vowel) continue;
        for (int d = 0; d <= (diaeresis && b.empty() ? 1 : 0); ++d) {
          for (int i = 0; i <= (iota ? 1 : 0); ++i) {
            std::string beta;
            if (capital) beta = "*" + b + a + letter;
            if (small) beta = std::string(1, letter) + b + (d ? "+" : "") + a;
            if (i) beta += '|';
            if (letter == 'S' && small) beta += '1';  // standing alone a sigma is final
            out.push_back(beta);
          }
        }
      }
    }
  }
  out.push_back("S");  // the final sigma's glyph
  return out;
}

TEST(RoundTrip, BetaToUnicodeAndBackOnEveryScreenGlyph) {
  const std::vector<std::string> glyphs = ScreenGlyphsAsBeta();
  EXPECT_GT(glyphs.size(), 290U);
  for (const std::string& beta : glyphs) {
    EXPECT_EQ(UnicodeToBeta(BetaToUnicode(beta)), beta) << beta;
    // And inside a word, with its neighbours.
    const std::string word = "KA" + beta + "TA";
    if (beta != "S1" && beta != "S") {
      EXPECT_EQ(UnicodeToBeta(BetaToUnicode(word)), word) << word;
    }
  }
  const std::string line = "*)AXILH=OS D' A)/R: NH/ESS' E)/QHKE; &*homerus$ 1.5 [1A]1 _ %";
  EXPECT_EQ(UnicodeToBeta(BetaToUnicode(line)), line);
}

std::string Nfc(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  std::string out;
  nfc->normalize(icu::UnicodeString::fromUTF8(text), status).toUTF8String(out);
  return out;
}

TEST(RoundTrip, UnicodeToBetaAndBackOnComposedText) {
  const std::vector<std::string> texts = {
      "μῆνιν ἄειδε θεὰ Πηληϊάδεω Ἀχιλῆος οὐλομένην, ἣ μυρί’ Ἀχαιοῖς ἄλγε’ ἔθηκε,",
      "ᾄδω ᾠδὴν τῷ Ἅιδῃ· τίς; ῥόδον Ῥόδος ᾯ ῼ ϝ Ϝ ϲ Ϲ σ’ ςα",
      "αʹ ͵αρκβʹ ϟ ϛ ϙ ϡ — † (α) ⟨β⟩ [γ] λόγο[ς]",
      "Homer, ed. Monro 1920, μῆνιν· (a colon is the raised dot)",
  };
  for (const std::string& text : texts) {
    const std::string nfc = Nfc(text);
    EXPECT_EQ(BetaToUnicode(UnicodeToBeta(nfc)), nfc) << nfc;
  }
}

}  // namespace
