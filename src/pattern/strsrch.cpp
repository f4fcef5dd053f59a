// STRSRCH: the engine choice, the ignore sets and the skip-table search.
#include "pattern/strsrch.h"

#include <array>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/services.h"
#include "pattern/regex.h"

int searchtype = 0;
const char diacrit[] = "()|+/\\=";
const char* const igset[2] = {&diacrit[0], "\\/="};

namespace {

// The ignore set as a table of 256 flags, and whether it holds no capital
// letter and no space (a byte that is neither may then be one of the set).
struct IgnoreSet {
  std::array<bool, 256> table{};
  bool no_letters = true;
};

// The word-list and text searches hand the matcher the same set for every
// call of a search, so the table of the last set is kept and made again
// only for another set.
const IgnoreSet& Ignored(const char* ig_set) {
  thread_local IgnoreSet made{};
  thread_local std::array<char, 32> kept{};
  thread_local bool have = false;
  const char* set = ig_set != nullptr ? ig_set : "";
  const std::size_t len = std::strlen(set);
  if (have && len < kept.size() && std::memcmp(kept.data(), set, len + 1) == 0) return made;
  made.table.fill(false);
  made.no_letters = true;
  for (const char* c = set; *c != '\0'; ++c) {
    made.table[static_cast<std::uint8_t>(*c)] = true;
    if ((*c >= 'A' && *c <= 'Z') || *c == ' ') made.no_letters = false;
  }
  have = len < kept.size();
  if (have) std::memcpy(kept.data(), set, len + 1);
  return made;
}

const std::array<bool, 256>& IgnoredTable(const char* ig_set) { return Ignored(ig_set).table; }

// The plain search of one- and two-character patterns over the
// NUL-terminated text. Like the skip-table search, it finds the pattern's
// characters other than ignore-set characters with only ignore-set
// characters between them, so that EN finds E)N and WN finds W(=N; and the
// occurrence takes in the ignore-set characters just before its first
// letter, as it does there.
const std::uint8_t* ShortSearch(const std::uint8_t* pattern, std::size_t len,
                                const std::uint8_t* text, const char* ignore_set) {
  const std::array<bool, 256>& ignored = IgnoredTable(ignore_set);
  std::array<std::uint8_t, 2> work{};
  std::size_t work_len = 0;
  for (std::size_t i = 0; i < len; ++i) {
    if (!ignored[pattern[i]]) work[work_len++] = pattern[i];
  }
  if (work_len == 0) return nullptr;
  const auto first = static_cast<char>(work[0]);
  for (const char* hit = std::strchr(reinterpret_cast<const char*>(text), first); hit != nullptr;
       hit = std::strchr(hit + 1, first)) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(hit);
    const std::uint8_t* end = p + 1;
    if (work_len == 2) {
      while (ignored[*end]) ++end;
      if (*end != work[1]) continue;
      ++end;
    }
    while (ignored[*end]) ++end;
    const std::uint8_t* begin = p;
    while (begin > text && ignored[begin[-1]]) --begin;
    beg_of_patt = begin;
    end_of_patt = end;
    return begin;
  }
  return nullptr;
}

// What StrSrch makes of a pattern before it looks at the text: the work
// pattern (the typed pattern without its ignore-set characters) and the
// anchor. The search of a work asks for the same pattern many times in a
// row, so the last one is kept (for each thread) and made again only for
// another pattern or set.
struct Prepared {
  std::array<char, kStrSrchPatternMax> pattern{};  // the typed pattern it was made for
  std::array<char, 32> ignore{};                   // and the ignore set
  bool kept = false;
  SkipPattern skip;
};

bool SameString(const char* kept, std::size_t room, const char* s) {
  const std::size_t len = std::strlen(s);
  return len < room && std::memcmp(kept, s, len + 1) == 0;
}

// Makes the work pattern and chooses the anchor.
void MakeSkipPattern(const std::uint8_t* pattern, const IgnoreSet& set, SkipPattern& p) {
  const std::array<bool, 256>& ignored = set.table;
  p.refused = false;
  p.m = 0;
  for (std::size_t i = 0; pattern[i] != 0; ++i) {
    if (i + 1 >= p.work.size()) {
      p.refused = true;  // longer than the work buffer: refused
      break;
    }
    if (!ignored[pattern[i]]) p.work[p.m++] = pattern[i];
  }
  // The occurrence is looked for from one of its characters, the anchor:
  // the one of the work pattern that is rarest in Greek text, so that few
  // places of the text need a closer look. Every occurrence holds the
  // anchor at its own place, and the occurrences' anchors come in the
  // order of the occurrences, so the first anchor around which the whole
  // work pattern matches is the first occurrence.
  //
  // A pattern of two or more characters is looked for from a pair instead:
  // the anchor and the character after it in the work pattern, the pair
  // that is rarest. In the text that character follows the anchor at once
  // or after ignore-set characters, so a place of the anchor needs the
  // closer look only where the next byte is that character or one of the
  // set. A letter that takes marks (a vowel, R) is often followed by one, so
  // a pair after it filters less; its rarity counts that in. The look at a
  // pair takes any byte that is no capital letter and no space as a
  // possible ignore-set character; for a set that holds either, the anchor
  // is looked for alone.
  const auto mark_after = [](std::uint8_t c) {
    return c != 0 && std::strchr("AEHIOUWR", c) != nullptr ? 150 : 1;
  };
  p.r = 0;
  p.pair = p.m >= 2 && set.no_letters;
  if (p.pair) {
    long best = 0;
    for (std::size_t i = 0; i + 1 < p.m; ++i) {
      const long rarity = static_cast<long>(CharCommonness(p.work[i])) *
                          (CharCommonness(p.work[i + 1]) + mark_after(p.work[i]));
      if (i == 0 || rarity < best) {
        best = rarity;
        p.r = i;
      }
    }
  } else {
    for (std::size_t i = 1; i < p.m; ++i) {
      if (CharCommonness(p.work[i]) < CharCommonness(p.work[p.r])) p.r = i;
    }
  }
}

const SkipPattern& Prepare(const std::uint8_t* pattern, const char* ig_set, const IgnoreSet& set) {
  thread_local Prepared p;
  const auto* pat = reinterpret_cast<const char*>(pattern);
  const char* ignore = ig_set != nullptr ? ig_set : "";
  if (p.kept && SameString(p.pattern.data(), p.pattern.size(), pat) &&
      SameString(p.ignore.data(), p.ignore.size(), ignore)) {
    return p.skip;
  }
  MakeSkipPattern(pattern, set, p.skip);
  // Kept only when the pattern and the set fit the key.
  p.kept = std::strlen(pat) < p.pattern.size() && std::strlen(ignore) < p.ignore.size();
  if (p.kept) {
    std::memcpy(p.pattern.data(), pat, std::strlen(pat) + 1);
    std::memcpy(p.ignore.data(), ignore, std::strlen(ignore) + 1);
  }
  return p.skip;
}

const std::uint8_t* ScanFor(const SkipPattern& prepared, const std::array<bool, 256>& ignored,
                            const std::uint8_t* text, int text_len);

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
  if (debug_pelmar != 0) Debug("%s %s\n", pat, ignore);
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
  const IgnoreSet& set = Ignored(ig_set);
  return ScanFor(Prepare(pattern, ig_set, set), set.table, text, text_len);
}

PatternSearch::PatternSearch(const std::uint8_t* pattern)
    : pattern_(pattern), ignore_(CurrentIgnoreSet()) {
  const char* pat = pattern != nullptr ? reinterpret_cast<const char*>(pattern) : "";
  if (std::strpbrk(pat, "#.") != nullptr) {
    kind_ = Kind::kRegex;
    return;
  }
  length_ = std::strlen(pat);
  if (length_ == 0) {
    kind_ = Kind::kNothing;
  } else if (length_ <= 2) {
    kind_ = Kind::kShort;
  } else {
    kind_ = Kind::kSkip;
    const IgnoreSet& set = Ignored(ignore_);
    ignored_ = set.table;
    MakeSkipPattern(pattern, set, skip_);
  }
}

const std::uint8_t* PatternSearch::Find(const std::uint8_t* text, int text_len) const {
  // The debug log's line of every search, as MatchPattern writes it.
  if (debug_pelmar != 0) {
    Debug("%s %s\n", pattern_ != nullptr ? reinterpret_cast<const char*>(pattern_) : "", ignore_);
  }
  if (text == nullptr) return nullptr;
  switch (kind_) {
    case Kind::kNothing:
      return nullptr;
    case Kind::kRegex:
      // Compiled at each search: the program of another pattern may have
      // taken the matcher's place since.
      re_comp(reinterpret_cast<const char*>(pattern_), ignore_);
      return re_exec(text);
    case Kind::kShort:
      return ShortSearch(pattern_, length_, text, ignore_);
    case Kind::kSkip:
      if (text_len <= 0) return nullptr;
      return ScanFor(skip_, ignored_, text, text_len);
  }
  return nullptr;
}

namespace {

const std::uint8_t* ScanFor(const SkipPattern& prepared, const std::array<bool, 256>& ignored,
                            const std::uint8_t* text, int text_len) {
  if (prepared.refused || prepared.m == 0) return nullptr;
  const std::array<std::uint8_t, kStrSrchPatternMax>& work = prepared.work;
  const std::size_t m = prepared.m;
  const std::size_t r = prepared.r;
  const bool pair = prepared.pair;
  const std::uint8_t anchor = work[r];
  const std::uint8_t second = pair ? work[r + 1] : 0;
  const auto n = static_cast<std::size_t>(text_len);

  // Whether the work pattern matches around an anchor at p, its last
  // character standing before n; sets the match results if it does.
  const auto verify = [&](std::size_t p) {
    std::size_t j = p;
    for (std::size_t k = r; k > 0; --k) {
      // The previous character that is not in the ignore set.
      do {
        if (j == 0) return false;
        --j;
      } while (ignored[text[j]]);
      if (text[j] != work[k - 1]) return false;
    }
    std::size_t t = p;
    for (std::size_t k = r + 1; k < m; ++k) {
      do {
        if (++t >= n) return false;
      } while (ignored[text[t]]);
      if (text[t] != work[k]) return false;
    }
    std::size_t b = j;
    while (b > 0 && ignored[text[b - 1]]) --b;
    const std::uint8_t* end = text + t + 1;
    while (ignored[*end]) ++end;
    beg_of_patt = text + b;
    end_of_patt = end;
    return true;
  };

  std::size_t p = 0;
  if (pair) {
#if defined(__SSE2__)
    // Sixteen places at a step: the anchor there and, one byte on, the
    // second character or a byte that may be of the ignore set (no capital
    // letter, no space; bytes above 0x7F are negative and so outside the
    // letters). The verification is exact, so that taking more bytes than
    // the set's costs only a closer look.
    const __m128i want_anchor = _mm_set1_epi8(static_cast<char>(anchor));
    const __m128i want_second = _mm_set1_epi8(static_cast<char>(second));
    const __m128i below_a = _mm_set1_epi8('A' - 1);
    const __m128i above_z = _mm_set1_epi8('Z' + 1);
    const __m128i space = _mm_set1_epi8(' ');
    for (; p + 17 <= n; p += 16) {
      // No early way out where the anchor is absent: the anchor of a pair
      // stands in about every other step, and a guessed branch costs more
      // than the rest of the step.
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p + 1));
      const __m128i at_anchor = _mm_cmpeq_epi8(here, want_anchor);
      const __m128i letter =
          _mm_and_si128(_mm_cmpgt_epi8(next, below_a), _mm_cmplt_epi8(next, above_z));
      const __m128i plain = _mm_or_si128(letter, _mm_cmpeq_epi8(next, space));
      const __m128i candidates =
          _mm_or_si128(_mm_and_si128(at_anchor, _mm_cmpeq_epi8(next, want_second)),
                       _mm_andnot_si128(plain, at_anchor));
      auto hits = static_cast<unsigned>(_mm_movemask_epi8(candidates));
      while (hits != 0) {
        if (verify(p + static_cast<std::size_t>(__builtin_ctz(hits)))) return beg_of_patt;
        hits &= hits - 1;
      }
    }
#endif
    // The rest a place at a time; the anchor's last place has no byte
    // after it inside the length, and no occurrence can begin there.
    for (; p + 1 < n; ++p) {
      if (text[p] == anchor && (text[p + 1] == second || ignored[text[p + 1]]) && verify(p)) {
        return beg_of_patt;
      }
    }
    return nullptr;
  }
  return FindAnchored(text, p, n, anchor, verify) < n ? beg_of_patt : nullptr;
}

}  // namespace
