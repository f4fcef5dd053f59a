// Helpers of the matcher tests: texts as the matcher sees them, and the
// position of a match within its text.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pattern/strsrch.h"

namespace matcher_test {

inline const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.c_str());
}

inline const std::uint8_t* Bytes(const char* s) { return reinterpret_cast<const std::uint8_t*>(s); }

// A text in a buffer of exactly its size and its NUL, so that the sanitizer
// sees any read before its start or past its end.
class ExactText {
 public:
  explicit ExactText(const std::string& s) : bytes_(s.begin(), s.end()) { bytes_.push_back(0); }
  const std::uint8_t* data() const { return bytes_.data(); }
  int size() const { return static_cast<int>(bytes_.size()) - 1; }
  long offset(const std::uint8_t* p) const { return p == nullptr ? -1 : p - bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Where a search left its results: begin and end offsets, or -1 and -1.
struct Span {
  long begin;
  long end;
  bool operator==(const Span&) const = default;
};

inline void PrintTo(const Span& span, std::ostream* os) {
  *os << "[" << span.begin << ", " << span.end << ")";
}

inline Span Found(const ExactText& text, const std::uint8_t* result) {
  if (result == nullptr) return {-1, -1};
  return {text.offset(beg_of_patt), text.offset(end_of_patt)};
}

inline std::string Show(const std::string& s) {
  std::string out;
  for (const unsigned char c : s) {
    if (c >= 0x80 || c < 0x20) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace matcher_test
