// REGEX: compiler and executor of the wildcard pattern language.
#include "pattern/regex.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pattern/match.h"

namespace {

constexpr std::array<std::uint8_t, 256> MakeChrtyp() {
  std::array<std::uint8_t, 256> table{};
  for (const char c : std::string_view("'()+/=\\_|")) table[static_cast<std::uint8_t>(c)] = 1;
  for (int c = '0'; c <= '9'; ++c) table[c] = 1;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = 1;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = 1;
  return table;
}

// ignore_set as a lookup table, rebuilt by every compilation. NUL is never in
// it, so stepping over ignored characters always stops at the end of a text.
std::array<bool, 256> ignored{};
// Whether the set holds a byte of 0x80 or above, and a capital letter.
bool high_ignored = false;
bool capital_ignored = false;

// Room kept at the end of dfa for the closing EOW and END.
constexpr std::size_t kTrailer = 2;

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
    return *p != 0 && std::strchr("[]<>{}\"%@#^$&", *p) != nullptr;
  }
  return *p == '\'' && p > bol && p[-1] != '\'' && IsLetterOrMark(p[-1]);
}

bool AtWordStart(const std::uint8_t* lp) {
  return (lp == bol || chrtyp[lp[-1]] == 0 || AfterCodeOrElision(lp)) && chrtyp[*lp] != 0;
}

// An elided word ends at its apostrophe, whatever follows it.
bool AtWordEnd(const std::uint8_t* lp) {
  if (lp == bol || chrtyp[lp[-1]] == 0) return false;
  if (chrtyp[*lp] == 0) return true;
  return lp[-1] == '\'' && lp - 1 > bol && lp[-2] != '\'' && IsLetterOrMark(lp[-2]);
}

// Size (opcode and operands) of a closure body with opcode `op`, or 0 for an
// item that cannot be repeated.
std::size_t BodySize(std::uint8_t op) {
  switch (op) {
    case CHR:
      return 2;
    case ANY:
      return 1;
    case CCL:
    case NCL:
      return 1 + kBitBlk;
    default:
      return 0;
  }
}

const char* Fail(const char* message) {
  dfa[0] = END;
  bittab.fill(0);
  return message;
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

// Off only in tests that compare the executor with its plain form.
bool remember_failures = true;

// The work of the current re_exec: one for each item tried and each
// position a closure gives back, and one for each byte a back-reference
// compares or the failure memo reads to tell the groups' texts apart. Past
// kReExecWorkLimit the executor stops (see regex.h).
std::uint64_t work = 0;

void CountWork(std::uint8_t op, std::uint64_t amount = 1) {
  work += amount;
  if (work > kReExecWorkLimit) re_too_costly(op);
}

// Failures remembered during one re_exec. Without them a pattern of several
// closures that can take the same characters (.#.#.#.#Q) tries every way of
// sharing a line among them, and one line can take minutes. Whether the rest
// of a program matches from a position depends on nothing but the position
// and, through its back-references, the text the groups hold; so a
// continuation that failed once from a position fails there again while the
// groups hold the same text, and need not be tried. In a program with a
// back-reference, a closure whose continuation itself sets group boundaries
// is not remembered, and the failures are kept apart by the text the groups
// held when they were found (a few such sets a closure).
class FailureMemo {
 public:
  FailureMemo() {
    for (auto& slot : ways_) {
      for (Way& way : slot) way.lo = kWords;
    }
  }

  // Forgets the last call's failures and learns the closures of the program
  // now in dfa.
  void Start() {
    for (std::size_t slot = 0; slot < closures_; ++slot) {
      for (Way& way : ways_[slot]) Clear(way);
    }
    closures_ = 0;
    active_ = remember_failures;
    has_ref_ = false;
    signatures_.clear();
    current_ = 0;
    for (std::size_t a = 0; a < kDfaSize && dfa[a] != END;) {
      const std::uint8_t op = dfa[a];
      std::size_t size = 0;
      switch (op) {
        case ANY:
        case BOL:
        case EOL:
        case BOW:
        case EOW:
          size = 1;
          break;
        case CHR:
        case BOT:
        case EOT:
          size = 2;
          break;
        case REF:
          size = 2;
          has_ref_ = true;
          break;
        case CCL:
        case NCL:
          size = 1 + kBitBlk;
          break;
        case CLOSURE:
          size = a + 1 < kDfaSize && BodySize(dfa[a + 1]) != 0 ? 2 + BodySize(dfa[a + 1]) : 0;
          if (size != 0 && closures_ < kSlots) next_[closures_++] = a + size;
          break;
        default:  // a program the executor will refuse
          break;
      }
      if (size == 0) {
        active_ = false;
        return;
      }
      a += size;
    }
    if (has_ref_) {
      for (std::size_t slot = 0; slot < closures_; ++slot) {
        if (SetsGroups(next_[slot])) next_[slot] = kDfaSize;  // never a continuation
      }
    }
  }
  void Stop() { active_ = false; }

  // A group boundary was set: in a program with a back-reference, the
  // failures found from now on belong to the text the groups now hold.
  void GroupSet() {
    if (!active_ || !has_ref_) return;
    std::string signature;
    for (std::size_t n = 1; n < kMaxTags; ++n) {
      const std::uint8_t* bp = bopat[n];
      const std::uint8_t* ep = eopat[n];
      if (bp == nullptr || ep == nullptr || ep < bp) {
        signature += '\x01';
      } else {
        signature += '\x02';
        signature.append(reinterpret_cast<const char*>(bp), static_cast<std::size_t>(ep - bp));
        signature += '\0';
      }
    }
    CountWork(BOT, signature.size());
    const auto [at, added] = signatures_.try_emplace(signature, signatures_.size() + 1);
    current_ = at->second;
  }

  // The slot of the closure whose continuation starts at dfa[next], or -1.
  int Slot(std::size_t next) const {
    if (!active_) return -1;
    for (std::size_t slot = 0; slot < closures_; ++slot) {
      if (next_[slot] == next) return static_cast<int>(slot);
    }
    return -1;
  }
  bool Failed(int slot, std::size_t offset) const {
    if (slot < 0 || offset >= kSpan) return false;
    for (const Way& way : ways_[static_cast<std::size_t>(slot)]) {
      if (way.lo <= way.hi && way.signature == current_) {
        return ((way.bits[offset / 64] >> (offset % 64)) & 1) != 0;
      }
    }
    return false;
  }
  void SetFailed(int slot, std::size_t offset) {
    if (slot < 0 || offset >= kSpan) return;
    const auto s = static_cast<std::size_t>(slot);
    Way* way = nullptr;
    for (Way& w : ways_[s]) {
      if (w.lo <= w.hi && w.signature == current_) way = &w;
    }
    if (way == nullptr) {
      // A way of its own for this text of the groups: an empty one, or the
      // next in turn.
      for (Way& w : ways_[s]) {
        if (way == nullptr && w.lo > w.hi) way = &w;
      }
      if (way == nullptr) {
        way = &ways_[s][turn_[s]];
        turn_[s] = (turn_[s] + 1) % kWays;
        Clear(*way);
      }
      way->signature = current_;
    }
    const std::size_t word = offset / 64;
    way->bits[word] |= std::uint64_t{1} << (offset % 64);
    way->lo = std::min(way->lo, word);
    way->hi = std::max(way->hi, word);
  }

 private:
  static constexpr std::size_t kSlots = 32;         // closures remembered per program
  static constexpr std::size_t kWays = 4;           // texts of the groups remembered per closure
  static constexpr std::size_t kSpan = 8192 + 512;  // text positions from bol
  static constexpr std::size_t kWords = kSpan / 64;

  struct Way {
    std::array<std::uint64_t, kWords> bits{};
    std::size_t lo = kWords;  // the words in use, lo > hi when none
    std::size_t hi = 0;
    std::size_t signature = 0;
  };

  static void Clear(Way& way) {
    if (way.lo <= way.hi) {
      std::fill(way.bits.begin() + static_cast<std::ptrdiff_t>(way.lo),
                way.bits.begin() + static_cast<std::ptrdiff_t>(way.hi + 1), 0);
    }
    way.lo = kWords;
    way.hi = 0;
  }
  // Whether the program from dfa[a] to its end may set a group boundary
  // (operand bytes are read as operations too, which only errs on the side
  // of remembering less).
  static bool SetsGroups(std::size_t a) {
    for (; a < kDfaSize && dfa[a] != END; ++a) {
      if (dfa[a] == BOT || dfa[a] == EOT) return true;
    }
    return false;
  }

  std::array<std::array<Way, kWays>, kSlots> ways_{};
  std::array<std::size_t, kSlots> turn_{};
  std::array<std::size_t, kSlots> next_{};
  std::map<std::string, std::size_t> signatures_;  // the groups' texts seen, numbered from 1
  std::size_t current_ = 0;                        // 0 while no group is set
  std::size_t closures_ = 0;
  bool active_ = false;
  bool has_ref_ = false;
};

FailureMemo memo;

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

bool IsCapital(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Commonness (CharCommonness) of a required character rare enough to be
// looked for alone.
constexpr int kRare = 5;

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

}  // namespace

const std::array<std::uint8_t, 256> chrtyp = MakeChrtyp();

std::array<std::uint8_t, kDfaSize> dfa{};
int sta = 0;
std::array<std::uint8_t, kBitBlk> bittab{};
std::array<int, kMaxTags> tagstk{};
std::array<const std::uint8_t*, kMaxTags> bopat{};
std::array<const std::uint8_t*, kMaxTags> eopat{};
const std::uint8_t* bol = nullptr;
std::array<char, kIgnoreSetSize> ignore_set{};

void chset(std::uint8_t c) { bittab[(c & 0x78) >> 3] |= static_cast<std::uint8_t>(1 << (c & 7)); }

const char* re_comp(const char* pat, const char* ig_set) {
  ignore_set.fill('\0');
  ignored.fill(false);
  high_ignored = false;
  capital_ignored = false;
  for (std::size_t n = 0; ig_set != nullptr && ig_set[n] != '\0' && n + 1 < kIgnoreSetSize; ++n) {
    const auto c = static_cast<std::uint8_t>(ig_set[n]);
    ignore_set[n] = ig_set[n];
    ignored[c] = true;
    high_ignored = high_ignored || c >= 0x80;
    capital_ignored = capital_ignored || IsCapital(c);
  }

  if (pat == nullptr || *pat == '\0') {
    if (sta == 1) return nullptr;
    return Fail("No previous regular expression");
  }
  sta = 0;

  const auto* p = reinterpret_cast<const std::uint8_t*>(pat);
  std::size_t mp = 0;    // next free byte of dfa
  std::size_t lp = 0;    // start of the previous item
  bool dropped = false;  // the previous character was an ignored one
  std::size_t tagi = 0;  // open groups on tagstk
  int tagc = 1;          // number of the next group
  const auto room = [&mp](std::size_t bytes) { return mp + bytes + kTrailer <= kDfaSize; };
  const auto emit = [&mp](std::uint8_t byte) { dfa[mp++] = byte; };

  emit(BOW);
  for (std::size_t i = 0; p[i] != '\0'; ++i) {
    const std::uint8_t c = p[i];
    std::size_t item = mp;  // start of the item this character makes
    bool drop = false;
    // An ordinary character: dropped when it is ignored, else matched as is.
    const auto ordinary = [&](std::uint8_t ch) -> bool {
      if (ignored[ch]) {
        drop = true;
        item = lp;
        return true;
      }
      if (!room(2)) return false;
      emit(CHR);
      emit(ch);
      return true;
    };

    switch (c) {
      case '.':
        if (!room(1)) return Fail(kPatternTooLong);
        emit(ANY);
        break;
      case '^':
      case '$': {
        // An anchor only at its end of the pattern; elsewhere a character.
        const bool anchor = c == '^' ? i == 0 : p[i + 1] == '\0';
        if (!room(anchor ? 1 : 2)) return Fail(kPatternTooLong);
        if (anchor) {
          emit(c == '^' ? BOL : EOL);
        } else {
          emit(CHR);
          emit(c);
        }
        break;
      }
      case '[': {
        std::size_t j = i + 1;
        std::uint8_t op = CCL;
        if (p[j] == '^') {
          op = NCL;
          ++j;
        }
        if (p[j] == '-') chset(p[j++]);
        if (p[j] == ']') chset(p[j++]);
        while (p[j] != '\0' && p[j] != ']') {
          if (p[j] == '-' && p[j + 1] != '\0' && p[j + 1] != ']') {
            for (int r = p[j - 1] + 1; r <= p[j + 1]; ++r) chset(static_cast<std::uint8_t>(r));
            j += 2;
          } else {
            chset(p[j++]);
          }
        }
        if (p[j] == '\0') return Fail("Missing ]");
        if (!room(1 + kBitBlk)) return Fail(kPatternTooLong);
        emit(op);
        for (const std::uint8_t byte : bittab) emit(byte);
        bittab.fill(0);
        i = j;
        break;
      }
      case '#':
      case '+': {
        if (i == 0 || dropped) return Fail("Empty closure");
        item = lp;
        const std::uint8_t prev = dfa[lp];
        if (prev == CLOSURE) break;
        if (prev == BOL || prev == BOT || prev == EOT || prev == BOW || prev == EOW ||
            prev == REF) {
          return Fail("Illegal closure");
        }
        const std::size_t size = mp - lp;
        if (c == '+') {
          if (!room(size + 2)) return Fail(kPatternTooLong);
          std::copy_n(dfa.begin() + static_cast<std::ptrdiff_t>(lp), size,
                      dfa.begin() + static_cast<std::ptrdiff_t>(mp));
          item = mp;
          mp += size;
        } else if (!room(2)) {
          return Fail(kPatternTooLong);
        }
        std::copy_backward(dfa.begin() + static_cast<std::ptrdiff_t>(item),
                           dfa.begin() + static_cast<std::ptrdiff_t>(mp),
                           dfa.begin() + static_cast<std::ptrdiff_t>(mp + 1));
        dfa[item] = CLOSURE;
        ++mp;
        emit(END);
        break;
      }
      case '\\': {
        const std::uint8_t e = p[i + 1];
        if (e == '\0') {
          // A lone backslash at the end escapes nothing: it stands for
          // itself, the grave accent, and so is dropped when ignored.
          if (!ordinary(c)) return Fail(kPatternTooLong);
          break;
        }
        ++i;
        switch (e) {
          case '(':
            if (tagc > 9) return Fail("Too many \\(\\) pairs");
            if (!room(2)) return Fail(kPatternTooLong);
            tagstk[tagi++] = tagc;
            emit(BOT);
            emit(static_cast<std::uint8_t>(tagc++));
            break;
          case ')':
            if (dfa[lp] == BOT) return Fail("Null pattern inside \\(\\)");
            if (tagi == 0) return Fail("Unmatched \\)");
            if (!room(2)) return Fail(kPatternTooLong);
            emit(EOT);
            emit(static_cast<std::uint8_t>(tagstk[--tagi]));
            break;
          case '<':
            if (!room(1)) return Fail(kPatternTooLong);
            emit(BOW);
            break;
          case '>':
            if (dfa[lp] == BOW) return Fail("Null pattern inside \\<\\>");
            if (!room(1)) return Fail(kPatternTooLong);
            emit(EOW);
            break;
          case '1':
          case '2':
          case '3':
          case '4':
          case '5':
          case '6':
          case '7':
          case '8':
          case '9': {
            const int n = e - '0';
            if (tagi > 0 && tagstk[tagi - 1] == n) return Fail("Cyclical reference");
            if (n >= tagc) return Fail("Undetermined reference");
            if (!room(2)) return Fail(kPatternTooLong);
            emit(REF);
            emit(static_cast<std::uint8_t>(n));
            break;
          }
          default:
            if (!room(2)) return Fail(kPatternTooLong);
            emit(CHR);
            emit(e);
            break;
        }
        break;
      }
      default:
        if (!ordinary(c)) return Fail(kPatternTooLong);
        break;
    }
    dropped = drop;
    lp = item;
  }

  if (tagi > 0) return Fail("Unmatched \\(");
  emit(EOW);
  emit(END);
  sta = 1;
  return nullptr;
}

const std::uint8_t* pmatch(const std::uint8_t* lp, const std::uint8_t* ap) {
  memo.Stop();  // the failures of the last re_exec belong to its own text
  return Match(lp, static_cast<std::size_t>(ap - dfa.data()));
}

void SetRememberFailures(bool on) { remember_failures = on; }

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
