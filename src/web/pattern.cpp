#include "web/pattern.h"

namespace web {

TypedPattern ReadPattern(std::string_view typed) {
  for (const char c : typed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // Unicode input: converted here to Beta Code once src/unicode lands.
      return {std::nullopt, "Greek letters cannot be read yet: type the pattern in Beta Code"};
    }
    if (byte < 0x20 || byte == 0x7F) return {std::nullopt, "the pattern holds a control character"};
  }
  return {std::string(typed), ""};
}

}  // namespace web
