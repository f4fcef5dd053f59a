// Citation values as a reader of ID bytes holds them, and the rules by which
// ID bytes change them. The writer keeps the reader's view of every run it
// writes, so that it can choose the bytes that give the wanted values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tlgbuild {

// Level indexes: a, b, c, then the five lower levels v, w, x, y, z.
enum Level : int { kLevelA = 0, kLevelB = 1, kLevelC = 2, kLevelV = 3, kLevelZ = 7 };
inline constexpr int kLevelCount = 8;
inline constexpr int kLowerLevels = 5;
inline constexpr std::string_view kLevelLetters = "abcvwxyz";

using CitationValues = std::array<std::string, kLevelCount>;

// The numeric part of a value (the decimal number it starts with, 0 if none,
// taken as a 16-bit number) and its string part (the rest).
struct LevelParts {
  std::uint16_t number = 0;
  std::string_view rest;
};
LevelParts ParseLevelValue(std::string_view value);

// Orders two values of one level: numeric parts first (as signed 16-bit
// numbers), then the string parts byte by byte.
int LvlCmp(std::string_view a, std::string_view b);
// Orders two citations level by level, skipping levels empty on either side.
int CompareCit(const CitationValues& a, const CitationValues& b);

// The value that the increment nibble makes of `value`.
std::string IncrementByOne(std::string_view value);
// `value` with every letter replaced by `c`; false when it has no letter.
bool StrUpdate(std::string& value, char c);
// What a change of `level` does to the levels below it.
void ResetBelow(CitationValues& cit, int level);

}  // namespace tlgbuild
