// MATCH: what the two matchers (the skip-table search of strsrch and the
// regular-expression engine of regex) share: the results of the last
// successful match, and how common each character is, from which both look
// for an occurrence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Start and end (just after, ignore-set characters that follow included)
// of the last successful match of any engine.
extern thread_local constinit const std::uint8_t* beg_of_patt;
extern thread_local constinit const std::uint8_t* end_of_patt;

// How common the character c is in Greek Beta Code text, roughly its share
// in thousandths (rare and unknown characters count 1). The searches look
// for an occurrence from its rarest character.
int CharCommonness(std::uint8_t c);

// The first place from `from` on, below `n`, where `anchor` stands in `text`
// and `verify(place)` holds; `n` when there is none. Sixteen bytes at a step
// where the processor has SSE2, the library's search for the rest.
template <typename Verify>
std::size_t FindAnchored(const std::uint8_t* text, std::size_t from, std::size_t n,
                         std::uint8_t anchor, Verify&& verify) {
  std::size_t p = from;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(anchor));
  for (; p + 16 <= n; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
    while (hits != 0) {
      const std::size_t at = p + static_cast<std::size_t>(__builtin_ctz(hits));
      if (verify(at)) return at;
      hits &= hits - 1;
    }
  }
#endif
  while (p < n) {
    const void* hit = std::memchr(text + p, anchor, n - p);
    if (hit == nullptr) return n;
    p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - text);
    if (verify(p)) return p;
    ++p;
  }
  return n;
}
