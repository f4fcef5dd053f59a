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

// Beta Code passes as it is; Unicode Greek is read as the Beta Code the
// conversion table gives for it, as the query tool reads it. A control
// character, or a character without a Beta Code, is refused.
TypedPattern ReadPattern(std::string_view typed);

}  // namespace web
