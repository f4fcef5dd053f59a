// REGEX_REQUIRED: the required character of a compiled program, and the
// look for its places in a text.
#include "pattern/regex_required.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pattern/match.h"

using namespace regexop;

namespace {

// Commonness (CharCommonness) of a required character rare enough to be
// looked for alone.
constexpr int kRare = 5;

}  // namespace

namespace regeximpl {

Required RequiredChar() {
  Required none;
  if (high_ignored) return none;
  Required best;
  int last_chr = -1;       // the character of the item just before, if a character item
  bool best_last = false;  // the item just before is the best one's
  for (std::size_t a = 0; a < kDfaSize && dfa[a] != END;) {
    int chr = -1;
    switch (dfa[a]) {
      case CHR:
        if (a + 1 >= kDfaSize || dfa[a + 1] == 0 || dfa[a + 1] >= 0x80) return none;
        chr = dfa[a + 1];
        a += 2;
        break;
      case ANY:
      case BOL:
      case EOL:
      case BOW:
      case EOW:
        a += 1;
        break;
      case BOT:
      case EOT:
      case REF:
        a += 2;
        break;
      case CLOSURE:
        // A closure of one character or any letter: CLOSURE, its item, END.
        if (a + 1 >= kDfaSize || (dfa[a + 1] != CHR && dfa[a + 1] != ANY)) return none;
        if (dfa[a + 1] == CHR && (a + 2 >= kDfaSize || dfa[a + 2] >= 0x80)) return none;
        a += dfa[a + 1] == CHR ? 4 : 3;
        break;
      default:  // a class, or a program the executor refuses
        return none;
    }
    if (chr < 0) {
      best_last = false;
      last_chr = -1;
      continue;
    }
    if (best_last) best.after = chr;
    best_last = false;
    if (best.c < 0 || CharCommonness(static_cast<std::uint8_t>(chr)) <
                          CharCommonness(static_cast<std::uint8_t>(best.c))) {
      best.c = chr;
      best.before = last_chr;
      best.after = -1;
      best_last = true;
    }
    last_chr = chr;
  }
  if (capital_ignored) {
    best.before = -1;
    best.after = -1;
  }
  return best;
}

const std::uint8_t* Required::Next(const std::uint8_t* from) {
  const std::uint8_t* p = from;
  if (*p == 0) return nullptr;
  // A rare character stands so seldom that the library's search from one
  // place of it to the next is quicker than looking at every byte's
  // neighbours.
  if (CharCommonness(static_cast<std::uint8_t>(c)) <= kRare) {
    for (const char* q = std::strchr(reinterpret_cast<const char*>(p), c); q != nullptr;
         q = std::strchr(q + 1, c)) {
      const auto* at = reinterpret_cast<const std::uint8_t*>(q);
      if (Candidate(at)) return at;
    }
    return nullptr;
  }
  // The byte before bol is no part of the text: the first place is looked
  // at alone.
  if (p == bol) {
    if (Candidate(p)) return p;
    ++p;
  }
  // The text is read in windows whose end a look for the NUL has found, so
  // that no byte past the NUL is read; the byte at a window's end is the NUL
  // or the next window's first, and may be read too. The window is kept for
  // the next call of the same re_exec, which starts further on; windows grow
  // from short ones, so that a search that ends soon reads little ahead.
  constexpr std::size_t kMaxWindow = 4096;
#if defined(__SSE2__)
  // Sixteen places at a step: the required character, with the bytes before
  // and after it (read one byte back and one on) tested against its
  // neighbours. A byte plus 0x80 - 'A' is below -102 as a signed byte only
  // for a capital.
  const __m128i want = _mm_set1_epi8(static_cast<char>(c));
  const __m128i want_before = _mm_set1_epi8(static_cast<char>(before >= 0 ? before : 0));
  const __m128i want_after = _mm_set1_epi8(static_cast<char>(after >= 0 ? after : 0));
  const __m128i any_before = before >= 0 ? _mm_setzero_si128() : _mm_set1_epi8(-1);
  const __m128i any_after = after >= 0 ? _mm_setzero_si128() : _mm_set1_epi8(-1);
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'A'));
  const __m128i no_capital = _mm_set1_epi8(static_cast<char>(-128 + 25));
  const auto places = [&](const std::uint8_t* at) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i prev_fits =
        _mm_or_si128(_mm_or_si128(any_before, _mm_cmpeq_epi8(prev, want_before)),
                     _mm_cmpgt_epi8(_mm_add_epi8(prev, shift), no_capital));
    const __m128i next_fits =
        _mm_or_si128(_mm_or_si128(any_after, _mm_cmpeq_epi8(next, want_after)),
                     _mm_cmpgt_epi8(_mm_add_epi8(next, shift), no_capital));
    const __m128i ok =
        _mm_and_si128(_mm_cmpeq_epi8(here, want), _mm_and_si128(prev_fits, next_fits));
    return static_cast<unsigned>(_mm_movemask_epi8(ok));
  };
#endif
  for (;;) {
    if (window_end == nullptr || p >= window_end) {
      if (window_at_nul) return nullptr;
      const void* nul = std::memchr(p, 0, window);  // reads no byte past the NUL
      window_at_nul = nul != nullptr;
      window_end = window_at_nul ? static_cast<const std::uint8_t*>(nul) : p + window;
      window = std::min(window * 2, kMaxWindow);
    }
    const std::uint8_t* const end = window_end;
#if defined(__SSE2__)
    for (; p + 32 <= end; p += 32) {
      const unsigned bits = places(p) | (places(p + 16) << 16);
      if (bits != 0) return p + __builtin_ctz(bits);
    }
#endif
    for (; p < end; ++p) {
      if (Candidate(p)) return p;
    }
  }
}

}  // namespace regeximpl
