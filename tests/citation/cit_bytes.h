// Builders for ID runs, ID-table records and citations in the citation
// tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "citation/citlow.h"

namespace cittest {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    Append(all, part);
  }
  return all;
}

// A string of an ID run: the characters with bit 7 set, then 0xFF.
inline Bytes IdString(const std::string& text) {
  Bytes out;
  for (char c : text) {
    out.push_back(static_cast<std::uint8_t>(static_cast<unsigned char>(c) | 0x80));
  }
  out.push_back(0xFF);
  return out;
}

// The ID bytes that set level `level` (0..7) to the string `value`.
inline Bytes SetLevel(int level, const std::string& value) {
  Bytes out;
  if (level <= kLevelC) {
    out = {0xEF, static_cast<std::uint8_t>(0x80 | level)};
  } else {
    out = {static_cast<std::uint8_t>(((8 + kLevelZ - level) << 4) | 0x0F)};
  }
  Append(out, IdString(value));
  return out;
}

// The ID bytes that set v..z to small numbers (1..7) in one byte each.
inline Bytes SetSmall(int level, int value) {
  return {static_cast<std::uint8_t>(((8 + kLevelZ - level) << 4) | value)};
}

inline std::uint8_t Hi(unsigned v) { return static_cast<std::uint8_t>(v >> 8); }
inline std::uint8_t Lo(unsigned v) { return static_cast<std::uint8_t>(v & 0xFF); }

// ID-table records.
inline Bytes NewAuthWork(std::uint8_t type, unsigned len, unsigned loc, const Bytes& run) {
  return Cat({{type, Hi(len), Lo(len), Hi(loc), Lo(loc)}, run});
}
inline Bytes NewSection(unsigned block) { return {kRecNewSection, Hi(block), Lo(block)}; }
inline Bytes RunRecord(std::uint8_t type, const Bytes& run) { return Cat({{type}, run}); }
inline Bytes Desc(std::uint8_t type, std::uint8_t level, const std::string& text) {
  Bytes out{type, level, static_cast<std::uint8_t>(text.size())};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// A table followed by enough zero bytes to be read as a whole record past
// its end, as a loaded table is.
inline Bytes Table(const Bytes& records) {
  Bytes out = records;
  out.push_back(kRecEnd);
  out.resize(out.size() + 512, 0);
  return out;
}

// A citation from (level, value) pairs.
inline citation_t Cit(std::initializer_list<std::pair<int, const char*>> values) {
  citation_t cit{};
  for (const auto& [level, value] : values) {
    std::snprintf(cit[static_cast<std::size_t>(level)].level_val, kCitLevLen, "%s", value);
  }
  return cit;
}

// The eight values of a citation.
inline std::array<std::string, kCitLevels> Values(const citation_t& cit) {
  std::array<std::string, kCitLevels> out;
  for (std::size_t i = 0; i < kCitLevels; ++i) {
    out[i] = cit[i].level_val;
  }
  return out;
}

}  // namespace cittest
