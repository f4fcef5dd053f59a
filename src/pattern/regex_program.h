// The compiled program as the compiler, the executor, the failure memo and
// the required-character prefilter of the pattern matcher all read it: the
// ignore set the compiler leaves for the others, the size of a closure's
// body, and the executor's count of its work. Only the matcher's own files
// include this header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pattern/regex.h"

namespace regeximpl {

// ignore_set as a lookup table, rebuilt by every compilation. NUL is never in
// it, so stepping over ignored characters always stops at the end of a text.
extern thread_local constinit std::array<bool, 256> ignored;
// Whether the set holds a byte of 0x80 or above, and a capital letter.
extern thread_local constinit bool high_ignored;
extern thread_local constinit bool capital_ignored;

inline bool IsCapital(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Size (opcode and operands) of a closure body with opcode `op`, or 0 for an
// item that cannot be repeated.
inline std::size_t BodySize(std::uint8_t op) {
  switch (op) {
    case regexop::CHR:
      return 2;
    case regexop::ANY:
      return 1;
    case regexop::CCL:
    case regexop::NCL:
      return 1 + kBitBlk;
    default:
      return 0;
  }
}

// Counts `amount` units of the current re_exec's work, and stops the program
// past kReExecWorkLimit (see regex.h); op is the opcode the stop names.
void CountWork(std::uint8_t op, std::uint64_t amount = 1);

}  // namespace regeximpl
