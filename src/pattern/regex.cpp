// REGEX: the compiler of the wildcard pattern language into the program in
// dfa, and the program's state.
#include "pattern/regex.h"

#include <algorithm>
#include <string_view>

#include "pattern/regex_program.h"

using namespace regexop;

namespace regeximpl {

thread_local constinit std::array<bool, 256> ignored{};
thread_local constinit bool high_ignored = false;
thread_local constinit bool capital_ignored = false;

}  // namespace regeximpl

using regeximpl::capital_ignored;
using regeximpl::high_ignored;
using regeximpl::ignored;
using regeximpl::IsCapital;

namespace {

constexpr std::array<std::uint8_t, 256> MakeChrtyp() {
  std::array<std::uint8_t, 256> table{};
  for (const char c : std::string_view("'()+/=\\_|")) table[static_cast<std::uint8_t>(c)] = 1;
  for (int c = '0'; c <= '9'; ++c) table[c] = 1;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = 1;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = 1;
  return table;
}

// Room kept at the end of dfa for the closing EOW and END.
constexpr std::size_t kTrailer = 2;

const char* Fail(const char* message) {
  dfa[0] = END;
  bittab.fill(0);
  return message;
}

}  // namespace

const std::array<std::uint8_t, 256> chrtyp = MakeChrtyp();

thread_local constinit std::array<std::uint8_t, kDfaSize> dfa{};
thread_local constinit int sta = 0;
thread_local constinit std::array<std::uint8_t, kBitBlk> bittab{};
thread_local constinit std::array<int, kMaxTags> tagstk{};
thread_local constinit std::array<char, kIgnoreSetSize> ignore_set{};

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
