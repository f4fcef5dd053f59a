// The regular-expression engine of the pattern matcher: a compiler from the
// wildcard pattern language to a small program of items, and a backtracking
// executor of that program over NUL-terminated corpus text.
//
// Every compiled program begins with a word-start test and ends with a
// word-end test, so it matches whole words only. Characters of the ignore set
// given to the compiler are dropped from the pattern and stepped over in the
// text before every item.
//
// The compiler is regex.cpp, the executor regex_exec.cpp; the executor's
// failure memo (regex_memo) and its required-character prefilter
// (regex_required) have files of their own, and regex_program.h holds what
// they all read of the compiled program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Opcodes of the compiled program; each is followed by its operands. They
// have a namespace of their own, so that their short names stay out of the
// files that include this header.
namespace regexop {

enum : std::uint8_t {
  END = 0,       // end of the program, or of a closure's body
  CHR = 1,       // 1 byte: the character
  ANY = 2,       // any character from 1 to 127
  CCL = 3,       // 32 bytes: a set of characters
  NCL = 4,       // 32 bytes: the character is not in the set
  BOL = 5,       // the start of the text
  EOL = 6,       // the terminating NUL
  BOT = 7,       // 1 byte: group number; records the group's start
  EOT = 8,       // 1 byte: group number; records the group's end
  BOW = 9,       // beginning of a word
  EOW = 10,      // end of a word
  REF = 11,      // 1 byte: group number; the group's text occurs again
  CLOSURE = 12,  // one item, then END: zero or more repetitions
};

}  // namespace regexop

inline constexpr std::size_t kDfaSize = 1024;
inline constexpr std::size_t kBitBlk = 32;  // bytes of a character set
inline constexpr std::size_t kMaxTags = 10;
inline constexpr std::size_t kIgnoreSetSize = 50;  // 49 characters and a NUL

// The program's own failure when it does not fit in dfa.
inline constexpr const char* kPatternTooLong = "Pattern too long";

// 1 for a word character: ' ( ) + / 0-9 = A-Z \ _ a-z |.
extern const std::array<std::uint8_t, 256> chrtyp;

// The matcher's state, each thread's own: the compiled program; 1 once a
// program has been compiled successfully; class scratch, zero between
// compilations; the open groups while compiling; the group starts and
// ends of the last match; the start of the text of the current re_exec;
// the last compilation's ignore set.
extern thread_local constinit std::array<std::uint8_t, kDfaSize> dfa;
extern thread_local constinit int sta;
extern thread_local constinit std::array<std::uint8_t, kBitBlk> bittab;
extern thread_local constinit std::array<int, kMaxTags> tagstk;
extern thread_local constinit std::array<const std::uint8_t*, kMaxTags> bopat;
extern thread_local constinit std::array<const std::uint8_t*, kMaxTags> eopat;
extern thread_local constinit const std::uint8_t* bol;
extern thread_local constinit std::array<char, kIgnoreSetSize> ignore_set;

// Compiles `pat` with `ig_set` as the ignore set (only its first 49
// characters are kept). Null on success, otherwise the reason, and the
// program is then a lone END that matches nothing. An empty or null pattern
// keeps the previous program when there is one.
const char* re_comp(const char* pat, const char* ig_set);

// The first match of the compiled program in the NUL-terminated text at lp,
// or null. Sets bopat/eopat and the match results beg_of_patt/end_of_patt.
const std::uint8_t* re_exec(const std::uint8_t* lp);
// Whether re_exec remembers the failures of its closures (on unless turned
// off), so that tests can compare it with the plain backtracking executor.
void SetRememberFailures(bool on);

// Matches the program from item `ap` (a position in dfa) at text position
// `lp` (in the text of the last re_exec); the position just after the match,
// or null.
const std::uint8_t* pmatch(const std::uint8_t* lp, const std::uint8_t* ap);

// Adds c to bittab (a byte with bit 7 set counts as the same byte without it).
void chset(std::uint8_t c);

// Stops the program on a corrupt compiled program: writes
// "%s [opcode %o]\n" to the standard error stream and exits with status 1.
[[noreturn]] void re_fail(const char* s, int c);

// The most items (and closure positions given back) one re_exec tries. The
// failure memo keeps the searches users can type to a few times the text's
// length; a program of back-references to groups among closures
// (\(.+B\)\(.+B#\)\(.+\)\2X on a line of B's) can still try every way of
// sharing a line among its closures, for minutes, and there the executor
// stops instead: a search that cannot be answered in bounded time is not
// answered "no match".
inline constexpr std::uint64_t kReExecWorkLimit = std::uint64_t{1} << 26;
// The items the last (or current) re_exec tried.
std::uint64_t re_work();
// Set once re_too_costly has stopped a search (for the fuzz target).
extern thread_local constinit bool re_work_exceeded;
// Stops the program on a search past kReExecWorkLimit: writes
// "re_exec: pattern too costly for this text [opcode %o]\n" to the standard
// error stream and exits with status 1.
[[noreturn]] void re_too_costly(int c);
