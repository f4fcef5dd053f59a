// REGEX: compiler and executor of the wildcard pattern language.
#include "search/regex.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "search/strsrch.h"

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

// Room kept at the end of dfa for the closing EOW and END.
constexpr std::size_t kTrailer = 2;

const std::uint8_t* SkipIgnored(const std::uint8_t* lp) {
  while (ignored[*lp]) ++lp;
  return lp;
}

bool IsInSet(const std::uint8_t* set, std::uint8_t c) {
  return (set[(c & 0x78) >> 3] & (1 << (c & 7))) != 0;
}

bool AtWordStart(const std::uint8_t* lp) {
  return (lp == bol || chrtyp[lp[-1]] == 0) && chrtyp[*lp] != 0;
}

bool AtWordEnd(const std::uint8_t* lp) {
  return lp != bol && chrtyp[lp[-1]] != 0 && chrtyp[*lp] == 0;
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
  std::size_t current_ = 0;                         // 0 while no group is set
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

// A character that every match of the program in dfa takes at or after its
// start, and within the start's line (before the next byte of 0x80 or above
// or the NUL); -1 when the program has none or its matches may run past a
// line's end. A character item outside any closure must match; of those the
// one rarest in Greek text is taken. Character items, any-letter items,
// their closures and the ignored characters stepped over never take a byte
// of 0x80 or above, and a back-reference repeats only what they took; a
// class may, since a byte with the high bit set tests as the same byte
// without it, so a program with a class has no required character.
int RequiredChar() {
  for (std::size_t c = 0x80; c < ignored.size(); ++c) {
    if (ignored[c]) return -1;
  }
  int best = -1;
  for (std::size_t a = 0; a < kDfaSize && dfa[a] != END;) {
    switch (dfa[a]) {
      case CHR:
        if (a + 1 >= kDfaSize || dfa[a + 1] == 0 || dfa[a + 1] >= 0x80) return -1;
        if (best < 0 || CharCommonness(dfa[a + 1]) < CharCommonness(static_cast<std::uint8_t>(best))) {
          best = dfa[a + 1];
        }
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
        if (a + 1 >= kDfaSize || (dfa[a + 1] != CHR && dfa[a + 1] != ANY)) return -1;
        if (dfa[a + 1] == CHR && (a + 2 >= kDfaSize || dfa[a + 2] >= 0x80)) return -1;
        a += dfa[a + 1] == CHR ? 4 : 3;
        break;
      default:  // a class, or a program the executor refuses
        return -1;
    }
  }
  return best;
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
  for (std::size_t n = 0; ig_set != nullptr && ig_set[n] != '\0' && n + 1 < kIgnoreSetSize; ++n) {
    ignore_set[n] = ig_set[n];
    ignored[static_cast<std::uint8_t>(ig_set[n])] = true;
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

const std::uint8_t* re_exec(const std::uint8_t* lp) {
  bol = lp;
  bopat.fill(nullptr);
  eopat.fill(nullptr);
  if (lp == nullptr || dfa[0] == END) return nullptr;

  // The word start that opens every program is tested where the match
  // begins, before any ignored character is stepped over: a capital's
  // breathing and accent stand before its letter and belong to the word.
  memo.Start();
  const bool leading_bow = dfa[0] == BOW;
  const int required = RequiredChar();
  // Where the required character next stands, at or after start.
  const std::uint8_t* next_required = nullptr;
  for (const std::uint8_t* start = lp; *start != '\0'; ++start) {
    if (required >= 0 && start > next_required) {
      // Every match from start takes the required character at or after
      // start, within start's line: no start before the line that holds the
      // next one can match, and none at all when there is none.
      next_required = reinterpret_cast<const std::uint8_t*>(
          std::strchr(reinterpret_cast<const char*>(start), required));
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
