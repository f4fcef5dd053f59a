// The main screen brought up as start-up brings it up, on the headless
// screen, with helpers to type keys and read entries.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/mainscreen.h"
#include "commands/selection.h"
#include "pattern/strsrch.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "support/scoped_swap.h"
#include "ui/entry.h"
#include "ui/greek.h"
#include "ui/win.h"

namespace mainscreen {

inline const std::filesystem::path kGolden =
    std::filesystem::path(PELMAR_SOURCE_DIR) / "tests/commands/golden";

// Start-up's steps from the screen core to the Pattern entry's focus.
// Screen objects live as long as the program; the objects of earlier
// screens are kept here so that they stay reachable.
inline std::vector<Handle>& EarlierScreens() {
  static auto* kept = new std::vector<Handle>;  // never destroyed, like the objects
  return *kept;
}

inline void BringUp() {
  for (Handle h :
       {help_button, search_button, text_button, info_button, print_button, quit_button, word_entry,
        author_entry, work_entry, cit_entry, context_entry, sfile_entry, txtwin, version_label}) {
    if (h != nullptr) EarlierScreens().push_back(h);
  }
  plat::headless::reset();
  initWin();
  BindFunctionKeys();
  CreateMainScreen();
  EntrySetValue(context_entry, "1");
  EntrySetValue(sfile_entry, "plmrsave.btx");
  EntrySelect(word_entry);
}

class MainScreen : public testing::Test {
 protected:
  testsupport::ScopedSwap<std::uint16_t> latin_mode_{latin_mode, 0};
  testsupport::ScopedSwap<int> searchtype_{searchtype, 0};
  void SetUp() override { BringUp(); }

  void press(std::uint16_t key, std::uint16_t shift = 0) {
    plat::headless::pushKey(key, shift);
    keyLoopStep();
  }
  void key(const std::string& name) {
    const auto stroke = plat::key::strokeForName(name);
    ASSERT_TRUE(stroke.has_value()) << name;
    press(stroke->word, stroke->shift);
  }
  void type(const std::string& text) {
    for (char c : text) {
      const auto stroke = plat::key::strokeForChar(c);
      ASSERT_TRUE(stroke.has_value()) << c;
      press(stroke->word, stroke->shift);
    }
  }
  static std::string value(Handle entry) {
    std::array<char, 128> v{};
    EntryGetValue(entry, v);
    return v.data();
  }
  static Handle focus() {
    Window* core = nullptr;
    Handle handle = nullptr;
    getFocus(&core, &handle);
    return handle;
  }
  static Handle current() {
    Window* core = nullptr;
    Handle handle = nullptr;
    getCurrent(&core, &handle);
    return handle;
  }
};

}  // namespace mainscreen
