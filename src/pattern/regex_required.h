// The required-character prefilter of the pattern matcher's executor: a
// character every match of the compiled program takes, and a quick look for
// the places where it may stand, so that the executor starts only where a
// match can begin.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pattern/regex.h"
#include "pattern/regex_program.h"

namespace regeximpl {

// A character that every match of the program in dfa takes at or after its
// start, and within the start's line (before the next byte of 0x80 or above
// or the NUL), with the characters the program takes just before and after
// it when it has them; c is -1 when the program has no such character or
// its matches may run past a line's end. A character item outside any
// closure must match; of those the one rarest in Greek text is taken.
// Character items, any-letter items, their closures and the ignored
// characters stepped over never take a byte of 0x80 or above, and a
// back-reference repeats only what they took; a class may, since a byte with
// the high bit set tests as the same byte without it, so a program with a
// class has no required character.
//
// When the item just before the required character's is a character item,
// every match holds that character, then only ignored characters, then the
// required one; so the byte before the required character is that character
// or an ignored one; likewise after it. When no capital is ignored, a byte
// before or after that is a capital other than the neighbour rules the place
// out (before, after: -1 when there is no such neighbour or capitals are
// ignored).
struct Required {
  int c = -1;
  int before = -1;
  int after = -1;

  // The text known to hold no NUL before window_end (whose own byte is the
  // NUL when window_at_nul); set by Next.
  const std::uint8_t* window_end = nullptr;
  bool window_at_nul = false;
  std::size_t window = 256;  // the length of the next window read ahead

  // Whether the required character at p may belong to a match that starts at
  // or after bol; p holds no NUL.
  bool Candidate(const std::uint8_t* p) const {
    if (*p != c) return false;
    if (after >= 0 && p[1] != after && IsCapital(p[1])) return false;
    if (before >= 0 && p > bol && p[-1] != before && IsCapital(p[-1])) return false;
    return true;
  }

  // The first place at or after from where Candidate holds, or null when
  // the NUL comes first; from is not before the last call's.
  const std::uint8_t* Next(const std::uint8_t* from);
};

// The required character of the program now in dfa (c is -1 when it has
// none).
Required RequiredChar();

}  // namespace regeximpl
