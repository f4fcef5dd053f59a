// The pattern matcher's entry points: the engine choice, the ignore sets
// and the match results.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pattern/match.h"

// 0: every diacritical mark is ignored; 1: only the accents.
extern int searchtype;

// The first occurrence of `pattern` (NUL-terminated upper-case Beta Code)
// at or after `text`, which must end with a NUL byte; null when none.
const std::uint8_t* MatchPattern(const std::uint8_t* pattern, const std::uint8_t* text,
                                 int text_len);
// Switches between the two ignore sets; returns the new search type.
int ChangeIgnoreSet();
// The ignore set of the current search type.
const char* CurrentIgnoreSet();

// The two ignore sets: every diacritical mark, and the three accents only.
extern const char diacrit[];
extern const char* const igset[2];

// Room for a pattern of the skip-table search, its terminating NUL included.
inline constexpr int kStrSrchPatternMax = 200;

// The skip-table search: the first place at or after `text` where the
// pattern's characters that are not in `ignore_set` follow one another with
// only ignore-set characters (`ig_set`) between them, its last character before
// text + text_len. The occurrence begins after the nearest character before
// it that is not in the ignore set (never before `text`) and ends after the
// ignore-set characters that follow its last character. Null when there is
// none, when the pattern is made of ignore-set characters only, or when it
// does not fit in kStrSrchPatternMax.
const std::uint8_t* StrSrch(const std::uint8_t* pattern, const std::uint8_t* text, int text_len,
                            const char* ig_set);

// What the skip-table search makes of a pattern before it looks at a text:
// the work pattern (the pattern without its ignore-set characters), the
// anchor's place in it, and whether the character after the anchor is
// looked for with it.
struct SkipPattern {
  std::array<std::uint8_t, kStrSrchPatternMax> work{};
  std::size_t m = 0;     // characters of the work pattern
  std::size_t r = 0;     // the anchor's place
  bool pair = false;     // the anchor and the character after it together
  bool refused = false;  // longer than the work buffer
};

// One pattern made ready for many searches under the current search type's
// ignore set: the engine is chosen once, and the skip-table search's
// pattern made once, where MatchPattern does both at every call. Find is
// MatchPattern for that pattern. The pattern's bytes must outlive it.
class PatternSearch {
 public:
  explicit PatternSearch(const std::uint8_t* pattern);
  const std::uint8_t* Find(const std::uint8_t* text, int text_len) const;

 private:
  enum class Kind { kNothing, kRegex, kShort, kSkip };
  Kind kind_ = Kind::kNothing;
  const std::uint8_t* pattern_;
  const char* ignore_;
  std::size_t length_ = 0;
  std::array<bool, 256> ignored_{};
  SkipPattern skip_;
};
