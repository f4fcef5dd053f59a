#include "tlgbuild/citation.h"

#include <cstring>

namespace tlgbuild {
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

LevelParts ParseLevelValue(std::string_view value) {
  LevelParts parts;
  parts.rest = value;
  if (value.empty() || !IsDigit(value[0])) return parts;
  std::size_t i = 0;
  std::uint32_t n = 0;
  while (i < value.size() && IsDigit(value[i])) {
    n = (n * 10 + static_cast<std::uint32_t>(value[i] - '0')) & 0xFFFFFFu;
    ++i;
  }
  parts.number = static_cast<std::uint16_t>(n);
  parts.rest = value.substr(i);
  return parts;
}

int LvlCmp(std::string_view a, std::string_view b) {
  const LevelParts pa = ParseLevelValue(a);
  const LevelParts pb = ParseLevelValue(b);
  if (pa.number == pb.number) {
    const int r = pa.rest.compare(pb.rest);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  return static_cast<std::int16_t>(pa.number) < static_cast<std::int16_t>(pb.number) ? -1 : 1;
}

int CompareCit(const CitationValues& a, const CitationValues& b) {
  for (int i = 0; i < kLevelCount; ++i) {
    if (a[i].empty() || b[i].empty()) continue;
    if (const int r = LvlCmp(a[i], b[i])) return r;
  }
  return 0;
}

std::string IncrementByOne(std::string_view value) {
  const LevelParts p = ParseLevelValue(value);
  if (p.number != 0 && p.rest.empty()) return std::to_string(p.number + 1u);
  if (p.number == 0 && !p.rest.empty()) {
    if (p.rest.size() == 1) return std::string(1, static_cast<char>(p.rest[0] + 1));
    return "*ERROR*";
  }
  return std::string(value);
}

bool StrUpdate(std::string& value, char c) {
  bool changed = false;
  for (char& ch : value) {
    if (IsAsciiLetter(ch)) {
      ch = c;
      changed = true;
    }
  }
  return changed;
}

void ResetBelow(CitationValues& cit, int level) {
  // Below a lower level every level starts again at 1; below a, b or c they
  // are empty. Written as clear and push_back: assigning a literal here
  // makes GCC 12 warn, wrongly, of overlapping copies.
  for (int i = level + 1; i < kLevelCount; ++i) {
    cit[i].clear();
    if (level >= kLevelV) cit[i].push_back('1');
  }
}

}  // namespace tlgbuild
