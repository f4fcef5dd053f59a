#include "tlgbuild/betacode.h"

#include <cctype>

namespace tlgbuild {
namespace {

constexpr std::string_view kDiacritics = "|)(/=\\+";
constexpr std::string_view kMarkup = "$&%\"@[]<>{}#^";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsVowel(char c) {
  switch (Upper(c)) {
    case 'A': case 'E': case 'H': case 'I': case 'O': case 'U': case 'W':
      return true;
    default:
      return false;
  }
}

bool IsWordChar(char c) { return IsLetter(c) || IsDiacritic(c) || c == '*'; }

}  // namespace

int LetterValue(char c) {
  const std::size_t at = kLetterOrder.find(Upper(c));
  return at == std::string_view::npos || c == '\0' ? 0 : static_cast<int>(at) + 1;
}

int DiacriticValue(char c) {
  const std::size_t at = kDiacritics.find(c);
  return at == std::string_view::npos || c == '\0' ? 0 : static_cast<int>(at) + 1;
}

bool IsLetter(char c) { return LetterValue(c) != 0; }
bool IsDiacritic(char c) { return DiacriticValue(c) != 0; }
bool IsGreekLetter(char c) { return IsLetter(c) && c != '\''; }

std::string MassageWord(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  int letters_seen = 0;
  char first = 0;
  char second = 0;
  bool accent_met = false;
  for (const char raw : word) {
    const char c = Upper(raw);
    if (IsLetter(c) || c == '|') {
      if (letters_seen == 0) first = c;
      if (letters_seen == 1) second = c;
      ++letters_seen;
      out += c;
    } else if (c == ')' || c == '(') {
      const bool diphthong = IsVowel(first) && (second == 'I' || second == 'U');
      if (letters_seen <= 1 || (letters_seen == 2 && diphthong)) out += c;
    } else if (c == '/' || c == '=') {
      if (!accent_met) out += c;
      accent_met = true;
    } else if (c == '\\') {
      if (!accent_met) out += '/';
      accent_met = true;
    } else {
      out += c;
    }
  }
  return out;
}

std::string WordListForm(std::string_view token) {
  std::string plain;
  plain.reserve(token.size());
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] != '*') {
      plain += Upper(token[i]);
      continue;
    }
    // A capital: its diacritics stand between the mark and the letter.
    std::size_t j = i + 1;
    while (j < token.size() && IsDiacritic(token[j])) ++j;
    if (j < token.size() && IsLetter(token[j])) {
      plain += Upper(token[j]);
      plain.append(token.substr(i + 1, j - i - 1));
      i = j;
    } else {
      // A mark with no letter after it makes no letter; keep its diacritics.
      plain.append(token.substr(i + 1, j - i - 1));
      i = j - 1;
    }
  }
  std::size_t start = 0;
  while (start < plain.size() && !IsLetter(plain[start])) ++start;
  plain.erase(0, start);
  bool greek = false;
  for (const char c : plain) greek = greek || IsGreekLetter(c);
  if (!greek) return {};
  return MassageWord(plain);
}

void ExtractWords(std::string_view text, std::vector<std::string>& words) {
  bool latin = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (kMarkup.find(c) != std::string_view::npos) {
      if (c == '&') latin = true;
      if (c == '$') latin = false;
      ++i;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      continue;
    }
    if (!IsWordChar(c)) {
      ++i;
      continue;
    }
    // An elided word ends at its apostrophe, even when the next word
    // follows it with no blank (D'A)/RA is D' and A)/RA); an apostrophe
    // that begins a word (prodelision, 'PIDEU/HS) stays part of it.
    std::size_t end = i;
    while (end < text.size() && IsWordChar(text[end])) {
      const bool elision =
          text[end] == '\'' && end > i && text[end - 1] != '\'' && text[end - 1] != '*';
      ++end;
      if (elision) break;
    }
    if (!latin) {
      std::string form = WordListForm(text.substr(i, end - i));
      if (!form.empty()) words.push_back(std::move(form));
    }
    i = end;
  }
}

int WordPairValue(std::string_view word) {
  int values[2] = {0, 0};
  int found = 0;
  for (const char c : word) {
    const int v = LetterValue(c);
    if (v == 0) continue;
    values[found++] = v;
    if (found == 2) break;
  }
  return (values[0] - 1) * 27 + values[1];
}

std::string WordSortKey(std::string_view word) {
  std::string key;
  key.reserve(word.size() * 2 + 1);
  for (const char c : word) {
    if (const int v = LetterValue(c)) key += static_cast<char>(v);
  }
  key += '\0';
  for (const char c : word) {
    const int v = LetterValue(c);
    key += static_cast<char>(v != 0 ? 32 + v : DiacriticValue(c));
  }
  return key;
}

std::string Capitalize(std::string_view word) {
  if (word.empty() || !IsLetter(word[0])) return std::string(word);
  std::size_t j = 1;
  while (j < word.size() && IsDiacritic(word[j]) && word[j] != '|') ++j;
  std::string out = "*";
  out.append(word.substr(1, j - 1));
  out += word[0];
  out.append(word.substr(j));
  return out;
}

}  // namespace tlgbuild
