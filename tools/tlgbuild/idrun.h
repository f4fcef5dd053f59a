// Writing runs of ID bytes: the bytes that carry citation changes in front
// of every text line and inside the records of an ID table.
//
// An ID byte has bit 7 set; its left nibble names the level (8 z, 9 y, 10 x,
// 11 w, 12 v; 14 with a level byte for a, b, c; 13 the level of the byte
// before, or a for the first byte of a run), its right nibble says how the
// value changes. Data bytes after it also have bit 7 set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tlgbuild/citation.h"

namespace tlgbuild {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kEndOfBlock = 0xFE;
inline constexpr std::uint8_t kEndOfString = 0xFF;

// Which forms a value may be written in.
enum class Relative { kAllowed, kForbidden };

// Chooses among the byte forms that give the same value. Choices are kept
// apart by kind (for ID bytes, the set of forms that fit). The first time a
// kind comes it takes the shortest form, the next times each of the other
// forms once, and after that the shortest, except that every `period`-th
// choice takes the next of the other forms in turn; so an ordinary corpus
// carries every form that its values allow. A period of 0 always takes the
// shortest.
class FormChooser {
 public:
  explicit FormChooser(int period) : period_(period) {}
  std::size_t Pick(std::size_t count, std::uint32_t kind);

 private:
  int period_;
  std::unordered_map<std::uint32_t, std::uint64_t> calls_;
};

// Appends ID bytes to a run and keeps the reader's view of the citation.
class RunWriter {
 public:
  RunWriter(CitationValues& cit, FormChooser& chooser, Bytes& out)
      : cit_(cit), chooser_(chooser), out_(out), run_start_(out.size()) {}

  // Sets `level` to `value` (lower levels reset as the reader resets them).
  // Relative forms (increment, letter change) are used only when allowed.
  void Set(int level, std::string_view value, Relative relative);
  // Sets the lower levels from `first` down to z to `values[first..7]`: the
  // first always, the others only where the reset left another value.
  void SetFrom(int first, const CitationValues& values, Relative relative);

 private:
  CitationValues& cit_;
  FormChooser& chooser_;
  Bytes& out_;
  std::size_t run_start_;
};

// True when `value` can be carried by an ID run: 1 to 149 characters, each
// printable ASCII.
bool IsEncodableValue(std::string_view value);

}  // namespace tlgbuild
