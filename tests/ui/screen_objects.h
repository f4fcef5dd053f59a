// Screen objects made by a test live on after it (the toolkit never frees
// them), but the current object and the focus must not: the next test's first
// switch of object would call the old one's procedures and draw on its screen.
#pragma once

#include "ui/win.h"

namespace uitest {

inline void LetGoOfObjects() {
  SetNewObject(nullptr, nullptr);
  setFocus(nullptr, nullptr);
}

}  // namespace uitest
