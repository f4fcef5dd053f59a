// REGEX_MEMO: the failure memo's view of the compiled program, and the text
// of the groups that keeps the failures of a program with a back-reference
// apart.
#include "pattern/regex_memo.h"

#include "pattern/regex.h"
#include "pattern/regex_program.h"

using namespace regexop;

namespace {

// Off only in tests that compare the executor with its plain form.
bool remember_failures = true;

}  // namespace

void SetRememberFailures(bool on) { remember_failures = on; }

namespace regeximpl {

void FailureMemo::Start() {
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

void FailureMemo::GroupSet() {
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

bool FailureMemo::SetsGroups(std::size_t a) {
  for (; a < kDfaSize && dfa[a] != END; ++a) {
    if (dfa[a] == BOT || dfa[a] == EOT) return true;
  }
  return false;
}

}  // namespace regeximpl
