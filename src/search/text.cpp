// TEXT: cutting a block of a TLG text file into lines.
#include "search/text.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The mask of the ID bytes (0x80 and above) of the 64 bytes from p: bit i
// is set when byte i is one.
std::uint64_t IdBytesOf(const std::uint8_t* p) {
#if defined(__SSE2__)
  std::uint64_t mask = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(chunk))) << (16 * k);
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    mask |= static_cast<std::uint64_t>(p[i] >> 7) << i;
  }
  return mask;
#endif
}

// The place of the first NUL of the 64 bytes from p, or 64 when there is
// none. Most groups hold none, which is told from one mask of them all.
int FirstNulOf(const std::uint8_t* p) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i nul[4];
  for (std::size_t k = 0; k < 4; ++k) {
    nul[k] = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), zero);
  }
  const __m128i any = _mm_or_si128(_mm_or_si128(nul[0], nul[1]), _mm_or_si128(nul[2], nul[3]));
  if (_mm_movemask_epi8(any) == 0) {
    return 64;
  }
  for (int k = 0; k < 4; ++k) {
    const int mask = _mm_movemask_epi8(nul[k]);
    if (mask != 0) {
      return 16 * k + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }
  return 64;
#else
  int i = 0;
  while (i < 64 && p[i] != 0) {
    ++i;
  }
  return i;
#endif
}

}  // namespace

// A line begins where a run of ID bytes begins, and its text where that run
// ends. The block is read 64 bytes at a time as a mask of its ID bytes; the
// bits that differ from the bit before mark where runs begin and end, which
// alternate, so that the 2k-th such mark is line k's first ID byte and the
// next its first text byte. They are walked one bit at a time. The first NUL
// ends the lines: a run that it ends still gives its line an empty text
// there, and nothing after it counts.
int IndexBlock(const std::uint8_t* block, const std::uint8_t** line_index,
               const std::uint8_t** cit_index, int max_lines) {
  static_assert(kTextBlockSize % 64 == 0);
  if (block[0] == 0) {
    return 0;
  }
  // Where mark n goes: line n / 2's ID start for even n, its text for odd.
  const std::uint8_t** const tables[2] = {cit_index, line_index};
  int marks = 0;
  // Whether the byte before the group is an ID byte. A block that begins
  // with text has a first line without ID bytes: its start and its text's
  // are both the block's first byte.
  std::uint64_t carry = 0;
  if (block[0] < 0x80) {
    if (max_lines > 0) {
      cit_index[0] = block;
    }
    marks = 1;
    carry = 1;  // so that the text's start is the mark after it
  }
  for (int at = 0; at < kTextBlockSize; at += 64) {
    const std::uint8_t* const group = block + at;
    const std::uint64_t ids = IdBytesOf(group);
    std::uint64_t changes = ids ^ ((ids << 1) | carry);
    carry = ids >> 63;
    const int nul = FirstNulOf(group);
    const bool last = nul < 64;
    if (last) {
      // No line starts at or after the NUL (a NUL is no ID byte, so the
      // mark at it can only be a run's end, which is kept); no mark after
      // it counts.
      changes &= (std::uint64_t{2} << nul) - 1;
    }
    for (; changes != 0; changes &= changes - 1) {
      if ((marks >> 1) < max_lines) {
        tables[marks & 1][marks >> 1] = group + __builtin_ctzll(changes);
      }
      ++marks;
    }
    if (last) {
      return (marks + 1) / 2;
    }
  }
  // No NUL: a run of ID bytes that reaches the block's end gives its line an
  // empty text at the end.
  if ((marks & 1) != 0 && (marks >> 1) < max_lines) {
    line_index[marks >> 1] = block + kTextBlockSize;
  }
  return (marks + 1) / 2;
}

const std::uint8_t* TextLineEnd(const std::uint8_t* text) {
  while (*text != 0 && *text < 0x80) {
    ++text;
  }
  return text;
}

const std::uint8_t* LastScriptShift(const std::uint8_t* block, const std::uint8_t* at) {
  const std::uint8_t* p = at;
#if defined(__SSE2__)
  // Sixteen bytes at a step backwards: a byte stops the scan when its top
  // bit is set (an ID byte) or it is either code; the nearest is the
  // highest bit of the mask.
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i dollar = _mm_set1_epi8('$');
  while (p - block >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 16));
    const __m128i codes =
        _mm_or_si128(_mm_cmpeq_epi8(chunk, ampersand), _mm_cmpeq_epi8(chunk, dollar));
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(codes, chunk)));
    if (stops != 0) {
      const std::uint8_t* const stop = p - 16 + (31 - __builtin_clz(stops));
      return *stop >= 0x80 ? nullptr : stop;
    }
    p -= 16;
  }
#endif
  for (; p > block && p[-1] < 0x80; --p) {
    if (p[-1] == '&' || p[-1] == '$') {
      return p - 1;
    }
  }
  return nullptr;
}
