// STRSRCH: the engine choice, the ignore sets and the skip-table search.
#include "search/strsrch.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "search/regex.h"
#include "shell/pelmar.h"

const std::uint8_t* beg_of_patt = nullptr;
const std::uint8_t* end_of_patt = nullptr;
int searchtype = 0;
const char diacrit[] = "()|+/\\=";
const char* const igset[2] = {&diacrit[0], "\\/="};

namespace {

bool InSet(const char* set, std::uint8_t c) {
  return c != 0 && set != nullptr && std::strchr(set, c) != nullptr;
}

// The plain search of one- and two-character patterns over the
// NUL-terminated text. Like the skip-table search, it finds the pattern's
// characters other than ignore-set characters with only ignore-set
// characters between them, so that EN finds E)N and WN finds W(=N; and the
// occurrence takes in the ignore-set characters just before its first
// letter, as it does there.
const std::uint8_t* ShortSearch(const std::uint8_t* pattern, std::size_t len,
                                const std::uint8_t* text, const char* ignore_set) {
  std::array<std::uint8_t, 2> work{};
  std::size_t work_len = 0;
  for (std::size_t i = 0; i < len; ++i) {
    if (!InSet(ignore_set, pattern[i])) work[work_len++] = pattern[i];
  }
  if (work_len == 0) return nullptr;
  for (const std::uint8_t* p = text; *p != 0; ++p) {
    if (*p != work[0]) continue;
    const std::uint8_t* end = p + 1;
    if (work_len == 2) {
      while (InSet(ignore_set, *end)) ++end;
      if (*end != work[1]) continue;
      ++end;
    }
    while (InSet(ignore_set, *end)) ++end;
    const std::uint8_t* begin = p;
    while (begin > text && InSet(ignore_set, begin[-1])) --begin;
    beg_of_patt = begin;
    end_of_patt = end;
    return begin;
  }
  return nullptr;
}

}  // namespace

int ChangeIgnoreSet() {
  searchtype = searchtype == 0 ? 1 : 0;
  return searchtype;
}

const char* CurrentIgnoreSet() { return igset[searchtype == 1 ? 1 : 0]; }

const std::uint8_t* MatchPattern(const std::uint8_t* pattern, const std::uint8_t* text,
                                 int text_len) {
  const char* ignore = CurrentIgnoreSet();
  const char* pat = pattern != nullptr ? reinterpret_cast<const char*>(pattern) : "";
  Debug("%s %s\n", pat, ignore);
  if (text == nullptr) return nullptr;

  if (std::strpbrk(pat, "#.") != nullptr) {
    re_comp(pat, ignore);  // a pattern that does not compile matches nothing
    return re_exec(text);
  }
  const std::size_t len = std::strlen(pat);
  if (len > 2) return StrSrch(pattern, text, text_len, ignore);
  // An empty pattern would match everywhere without moving on; it finds nothing.
  if (len == 0) return nullptr;
  return ShortSearch(pattern, len, text, ignore);
}

const std::uint8_t* StrSrch(const std::uint8_t* pattern, const std::uint8_t* text, int text_len,
                            const char* ig_set) {
  if (pattern == nullptr || text == nullptr || text_len <= 0) return nullptr;

  // The work pattern: the typed pattern without its ignore-set characters.
  std::array<std::uint8_t, kStrSrchPatternMax> work;
  std::size_t m = 0;
  for (std::size_t i = 0; pattern[i] != 0; ++i) {
    if (i + 1 >= work.size()) return nullptr;  // longer than the work buffer: refused
    if (!InSet(ig_set, pattern[i])) work[m++] = pattern[i];
  }
  if (m == 0) return nullptr;

  // shift[c]: how far the place of the occurrence's last character may move
  // when c stands there, computed on the work pattern (Horspool). Ignore-set
  // characters in the text only make distances longer than in the work
  // pattern, so these moves never pass an occurrence; an ignore-set
  // character itself moves by one.
  std::array<std::uint8_t, 256> shift;
  std::array<bool, 256> ignored{};
  shift.fill(static_cast<std::uint8_t>(m));
  for (const char* s = ig_set; s != nullptr && *s != '\0'; ++s) {
    shift[static_cast<std::uint8_t>(*s)] = 1;
    ignored[static_cast<std::uint8_t>(*s)] = true;
  }
  for (std::size_t i = 0; i + 1 < m; ++i) shift[work[i]] = static_cast<std::uint8_t>(m - 1 - i);

  // The previous character that is not in the ignore set, or false at the
  // start of the text.
  const auto back = [&](std::size_t& j) {
    while (j > 0) {
      --j;
      if (!ignored[text[j]]) return true;
    }
    return false;
  };

  const std::uint8_t last = work[m - 1];
  const auto n = static_cast<std::size_t>(text_len);
  std::size_t t = m - 1;  // where the occurrence's last character would stand
  for (;;) {
    while (t < n && text[t] != last) t += shift[text[t]];
    if (t >= n) return nullptr;
    std::size_t j = t;
    std::size_t k = m - 1;
    while (k > 0 && back(j) && text[j] == work[k - 1]) --k;
    if (k == 0) {
      std::size_t b = j;
      while (b > 0 && ignored[text[b - 1]]) --b;
      const std::uint8_t* end = text + t + 1;
      while (ignored[*end]) ++end;
      beg_of_patt = text + b;
      end_of_patt = end;
      return beg_of_patt;
    }
    t += shift[last];
  }
}
