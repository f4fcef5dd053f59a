// The failure memo of the pattern matcher's executor: the continuations of
// closures that failed during one re_exec, so that none is tried twice from
// the same place while the groups hold the same text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace regeximpl {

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
  void Start();
  void Stop() { active_ = false; }

  // A group boundary was set: in a program with a back-reference, the
  // failures found from now on belong to the text the groups now hold.
  void GroupSet();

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
  static bool SetsGroups(std::size_t a);

  std::array<std::array<Way, kWays>, kSlots> ways_{};
  std::array<std::size_t, kSlots> turn_{};
  std::array<std::size_t, kSlots> next_{};
  std::map<std::string, std::size_t> signatures_;  // the groups' texts seen, numbered from 1
  std::size_t current_ = 0;                        // 0 while no group is set
  std::size_t closures_ = 0;
  bool active_ = false;
  bool has_ref_ = false;
};

}  // namespace regeximpl
