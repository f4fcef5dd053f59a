// TEXT: cutting a block of a TLG text file into lines.
#include "search/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first byte from p on, before end, that is an ID byte or NUL: where a
// line's text ends. A line's text is some tens of bytes long, so the bytes
// are tested sixteen at a step, and the rest one at a time.
const std::uint8_t* TextRunEnd(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Bit 7 set, or the byte NUL.
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(chunk) |
                                             _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero)));
    if (stops != 0) {
      return p + __builtin_ctz(stops);
    }
    p += 16;
  }
#endif
  while (p < end && *p != 0 && *p < 0x80) {
    ++p;
  }
  return p;
}

}  // namespace

int IndexBlock(const std::uint8_t* block, const std::uint8_t** line_index,
               const std::uint8_t** cit_index, int max_lines) {
  const std::uint8_t* p = block;
  const std::uint8_t* const end = block + kTextBlockSize;
  int count = 0;
  while (p < end && *p != 0) {
    const std::uint8_t* const cit = p;
    while (p < end && *p >= 0x80) {
      ++p;
    }
    const std::uint8_t* const text = p;
    p = TextRunEnd(p, end);
    if (count < max_lines) {
      cit_index[count] = cit;
      line_index[count] = text;
    }
    ++count;
  }
  return count;
}

const std::uint8_t* TextLineEnd(const std::uint8_t* text) {
  while (*text != 0 && *text < 0x80) {
    ++text;
  }
  return text;
}
