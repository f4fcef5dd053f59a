// LETTERS: letter and diacritic values of Beta Code; the normal form of
// words.
#include "pattern/letters.h"

#include <array>
#include <cstring>

namespace {

constexpr const char kLetters[] = "'ABGDEVZHQIKLMNCOPRSTUFXYW";
constexpr const char kDiacritics[] = "|)(/=\\+";

// Value of each byte, built once from the letter string.
constexpr std::array<std::uint8_t, 256> MakeLetterTable() {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t i = 0; kLetters[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(kLetters[i]);
    table[c] = static_cast<std::uint8_t>(i + 1);
    if (c >= 'A' && c <= 'Z') {
      table[c - 'A' + 'a'] = static_cast<std::uint8_t>(i + 1);
    }
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kLetterTable = MakeLetterTable();

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsVowel(char c) { return std::strchr("AEHIOUW", c) != nullptr && c != '\0'; }

}  // namespace

std::uint16_t LetterVal(char Letter) { return kLetterTable[static_cast<unsigned char>(Letter)]; }

std::uint16_t DiaVal(char C) {
  for (std::size_t i = 0; kDiacritics[i] != '\0'; ++i) {
    if (kDiacritics[i] == C) {
      return static_cast<std::uint16_t>(i + 1);
    }
  }
  return 0;
}

void MassageWord(const char* Word, char* MassagedWord) {
  int letters = 0;
  std::array<char, 2> first_two{};
  bool accent_met = false;
  char* out = MassagedWord;
  for (const char* p = Word; *p != '\0'; ++p) {
    const char c = Upper(*p);
    if (LetterVal(c) != 0 || c == '|') {
      if (letters < 2) {
        first_two[static_cast<std::size_t>(letters)] = c;
      }
      ++letters;
      *out++ = c;
    } else if (c == ')' || c == '(') {
      // A diphthong carries the word's breathing on its second vowel.
      const bool diphthong =
          letters == 2 && IsVowel(first_two[0]) && (first_two[1] == 'I' || first_two[1] == 'U');
      if (letters <= 1 || diphthong) {
        *out++ = c;
      }
    } else if (c == '/' || c == '=') {
      if (!accent_met) {
        *out++ = c;
      }
      accent_met = true;
    } else if (c == '\\') {
      if (!accent_met) {
        *out++ = '/';
      }
      accent_met = true;
    } else {
      *out++ = c;
    }
  }
  *out = '\0';
}
