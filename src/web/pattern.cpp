#include "web/pattern.h"

#include "unicode/unicode.h"

namespace web {

TypedPattern ReadPattern(std::string_view typed) {
  for (const char c : typed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return {std::nullopt, "the pattern holds a control character"};
  }
  std::string unconvertible;
  std::optional<std::string> beta = PatternAsBeta(typed, &unconvertible);
  if (!beta) return {std::nullopt, "the pattern holds " + unconvertible + ", which has no Beta Code"};
  return {std::move(beta), ""};
}

}  // namespace web
