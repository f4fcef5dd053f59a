// A pattern as typed in the page, Beta Code or Unicode Greek, as the Beta
// Code the engine searches for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace web {

struct TypedPattern {
  std::optional<std::string> beta;  // the Beta Code; nothing when it cannot be read
  std::string why;                  // why not, one line
};

// Beta Code passes as it is. Greek letters are where Unicode input is read:
// THIS is the one place where Unicode will be converted to Beta Code once
// the conversion room (src/unicode) is in the build; until then a pattern
// with characters outside ASCII is refused with a message saying to type
// Beta Code. A control character is refused too.
TypedPattern ReadPattern(std::string_view typed);

}  // namespace web
