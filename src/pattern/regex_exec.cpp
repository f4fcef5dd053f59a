// REGEX_EXEC: the backtracking executor of the compiled program over
// NUL-terminated corpus text.
#include <cstring>

#include "pattern/regex.h"
#include "pattern/regex_memo.h"
#include "pattern/regex_program.h"
#include "pattern/regex_required.h"
#include "pattern/match.h"

using namespace regexop;
using regeximpl::BodySize;
using regeximpl::CountWork;
using regeximpl::ignored;
using regeximpl::Required;
using regeximpl::RequiredChar;

namespace {

const std::uint8_t* SkipIgnored(const std::uint8_t* lp) {
  while (ignored[*lp]) ++lp;
  return lp;
}

bool IsInSet(const std::uint8_t* set, std::uint8_t c) {
  return (set[(c & 0x78) >> 3] & (1 << (c & 7))) != 0;
}

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// A letter or a diacritical mark: what an elided word's apostrophe follows.
bool IsLetterOrMark(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c != 0 && std::strchr(")(/\\=+|", c) != nullptr);
}

// Whether the word characters just before lp are no part of a word there:
// the digits of a Beta Code markup code ([1, "3, %10), or the apostrophe
// that ends an elided word (D'A)/RA). Digits and the apostrophe are word
// characters, but a word begins after them here.
bool AfterCodeOrElision(const std::uint8_t* lp) {
  const std::uint8_t* p = lp - 1;
  if (IsDigit(*p)) {
    while (p > bol && IsDigit(*p)) --p;
    // A markup code's digits, or a sigma's form (S1, S2, S3) ending the word
    // before.
    return *p == 'S' || (*p != 0 && std::strchr("[]<>{}\"%@#^$&", *p) != nullptr);
  }
  return *p == '\'' && p > bol && p[-1] != '\'' && IsLetterOrMark(p[-1]);
}

// Beta Code's dash _ is a character of the program's word class, but it
// parts the words it stands against, as the word index parts them.
bool InWord(std::uint8_t c) { return chrtyp[c] != 0 && c != '_'; }

bool AtWordStart(const std::uint8_t* lp) {
  return (lp == bol || !InWord(lp[-1]) || AfterCodeOrElision(lp)) && InWord(*lp);
}

// An elided word ends at its apostrophe, whatever follows it.
bool AtWordEnd(const std::uint8_t* lp) {
  if (lp == bol || !InWord(lp[-1])) return false;
  if (!InWord(*lp)) return true;
  // A sigma's form digit (S1, S2, S3) ends the word as the word index ends it.
  if (IsDigit(*lp) && lp[-1] == 'S') return true;
  return lp[-1] == '\'' && lp - 1 > bol && lp[-2] != '\'' && IsLetterOrMark(lp[-2]);
}

// Operands of the item whose opcode stood before `a` must lie inside dfa.
void NeedOperands(std::size_t a, std::size_t count, std::uint8_t op) {
  if (a + count > kDfaSize) re_fail("re_exec: bad dfa.", op);
}

std::size_t GroupOperand(std::size_t a, std::uint8_t op) {
  NeedOperands(a, 1, op);
  const std::size_t n = dfa[a];
  if (n >= kMaxTags) re_fail("re_exec: bad dfa.", op);
  return n;
}

// The work of the current re_exec: one for each item tried and each
// position a closure gives back, and one for each byte a back-reference
// compares or the failure memo reads to tell the groups' texts apart. Past
// kReExecWorkLimit the executor stops (see regex.h).
thread_local std::uint64_t work = 0;

}  // namespace

void regeximpl::CountWork(std::uint8_t op, std::uint64_t amount) {
  work += amount;
  if (work > kReExecWorkLimit) re_too_costly(op);
}

namespace {

thread_local regeximpl::FailureMemo memo;

// pmatch on an index into dfa.
const std::uint8_t* Match(const std::uint8_t* lp, std::size_t a) {
  for (;;) {
    if (a >= kDfaSize) re_fail("re_exec: bad dfa.", END);
    const std::uint8_t op = dfa[a++];
    CountWork(op);
    if (op == END) return lp;
    lp = SkipIgnored(lp);
    switch (op) {
      case CHR:
        NeedOperands(a, 1, op);
        if (*lp != dfa[a] || *lp == 0) return nullptr;
        ++lp;
        ++a;
        break;
      case ANY:
        if (*lp == 0 || *lp >= 0x80) return nullptr;
        ++lp;
        break;
      case CCL:
      case NCL:
        // The terminating NUL is in no set: neither class steps past it.
        NeedOperands(a, kBitBlk, op);
        if (*lp == 0 || IsInSet(&dfa[a], *lp) != (op == CCL)) return nullptr;
        ++lp;
        a += kBitBlk;
        break;
      case BOL:
        if (lp != bol) return nullptr;
        break;
      case EOL:
        if (*lp != 0) return nullptr;
        break;
      case BOT:
        bopat[GroupOperand(a++, op)] = lp;
        memo.GroupSet();
        break;
      case EOT:
        eopat[GroupOperand(a++, op)] = lp;
        memo.GroupSet();
        break;
      case BOW:
        if (!AtWordStart(lp)) return nullptr;
        break;
      case EOW:
        if (!AtWordEnd(lp)) return nullptr;
        break;
      case REF: {
        const std::size_t n = GroupOperand(a++, op);
        const std::uint8_t* bp = bopat[n];
        const std::uint8_t* ep = eopat[n];
        // A group not (or not yet) closed on this path refers to nothing.
        if (bp == nullptr || ep == nullptr || ep < bp) return nullptr;
        CountWork(op, static_cast<std::uint64_t>(ep - bp));
        for (; bp < ep; ++bp, ++lp) {
          if (*bp != *lp) return nullptr;
        }
        break;
      }
      case CLOSURE: {
        if (a >= kDfaSize) re_fail("closure: bad dfa.", END);
        const std::size_t body = a;
        const std::uint8_t body_op = dfa[body];
        const std::size_t size = BodySize(body_op);
        if (size == 0) re_fail("closure: bad dfa.", body_op);
        NeedOperands(body, size + 1, body_op);
        const std::uint8_t* const are = lp;
        switch (body_op) {
          case ANY:
            while (*lp != 0 && *lp < 0x80) ++lp;
            break;
          case CHR: {
            const std::uint8_t c = dfa[body + 1];
            while (c != 0 && *lp == c) ++lp;
            break;
          }
          default:  // CCL, NCL: the body's own match steps over ignored characters
            while (*lp != 0) {
              const std::uint8_t* e = Match(lp, body);
              if (e == nullptr) break;
              lp = e;
            }
            break;
        }
        const std::size_t next = body + size + 1;
        const int slot = memo.Slot(next);
        for (;;) {
          CountWork(CLOSURE);
          const auto offset = static_cast<std::size_t>(lp - bol);
          if (!memo.Failed(slot, offset)) {
            if (const std::uint8_t* e = Match(lp, next)) return e;
            memo.SetFailed(slot, offset);
          }
          if (lp == are) return nullptr;
          --lp;
        }
      }
      default:
        re_fail("re_exec: bad dfa.", op);
    }
  }
}

}  // namespace

thread_local constinit std::array<const std::uint8_t*, kMaxTags> bopat{};
thread_local constinit std::array<const std::uint8_t*, kMaxTags> eopat{};
thread_local constinit const std::uint8_t* bol = nullptr;

const std::uint8_t* pmatch(const std::uint8_t* lp, const std::uint8_t* ap) {
  memo.Stop();  // the failures of the last re_exec belong to its own text
  return Match(lp, static_cast<std::size_t>(ap - dfa.data()));
}

std::uint64_t re_work() { return work; }

const std::uint8_t* re_exec(const std::uint8_t* lp) {
  bol = lp;
  bopat.fill(nullptr);
  eopat.fill(nullptr);
  if (lp == nullptr || dfa[0] == END) return nullptr;

  // The word start that opens every program is tested where the match
  // begins, before any ignored character is stepped over: a capital's
  // breathing and accent stand before its letter and belong to the word.
  memo.Start();
  work = 0;
  const bool leading_bow = dfa[0] == BOW;
  Required required = RequiredChar();
  // Where the required character next stands, at or after start.
  const std::uint8_t* next_required = nullptr;
  for (const std::uint8_t* start = lp; *start != '\0'; ++start) {
    if (required.c >= 0 && start > next_required) {
      // Every match from start takes the required character at or after
      // start, within start's line, at a place where Candidate holds: no
      // start before the line that holds the next such place can match, and
      // none at all when there is none.
      next_required = required.Next(start);
      if (next_required == nullptr) break;
      const std::uint8_t* line = next_required;
      while (line > start && line[-1] < 0x80) --line;
      start = line;
    }
    const std::uint8_t* e = nullptr;
    if (leading_bow) {
      if (!AtWordStart(start)) continue;
      e = Match(start, 1);
    } else {
      e = Match(start, 0);
    }
    if (e != nullptr) {
      e = SkipIgnored(e);
      bopat[0] = beg_of_patt = start;
      eopat[0] = end_of_patt = e;
      memo.Stop();
      return start;
    }
  }
  memo.Stop();
  return nullptr;
}
