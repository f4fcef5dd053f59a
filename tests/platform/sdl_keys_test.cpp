// The window backend's keys: SDL key presses and typed text as BIOS
// keystrokes.
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using plat::detail::KeyPress;
using plat::detail::textStrokes;
using plat::detail::translateKeyDown;
using plat::key::Stroke;

SDL_Keymod Mod(int bits) { return static_cast<SDL_Keymod>(bits); }

struct PressCase {
  const char* what;
  SDL_Keycode sym;
  int mod;
  std::optional<Stroke> stroke;  // nothing: the key comes as text, or not at all
};

TEST(SdlKeys, KeyPressesBecomeTheBiosKeystrokes) {
  const PressCase cases[] = {
      // The keypad: the cursor keys without NumLock, its digits (text) with it.
      {"KP8", SDLK_KP_8, KMOD_NONE, Stroke{0x4800, 0x00}},
      {"KP2", SDLK_KP_2, KMOD_NONE, Stroke{0x5000, 0x00}},
      {"KP4", SDLK_KP_4, KMOD_NONE, Stroke{0x4B00, 0x00}},
      {"KP6", SDLK_KP_6, KMOD_NONE, Stroke{0x4D00, 0x00}},
      {"KP7", SDLK_KP_7, KMOD_NONE, Stroke{0x4700, 0x00}},
      {"KP1", SDLK_KP_1, KMOD_NONE, Stroke{0x4F00, 0x00}},
      {"KP9", SDLK_KP_9, KMOD_NONE, Stroke{0x4900, 0x00}},
      {"KP3", SDLK_KP_3, KMOD_NONE, Stroke{0x5100, 0x00}},
      {"KP0", SDLK_KP_0, KMOD_NONE, Stroke{0x5200, 0x00}},
      {"KP.", SDLK_KP_PERIOD, KMOD_NONE, Stroke{0x5300, 0x00}},
      {"NumLock KP8", SDLK_KP_8, KMOD_NUM, std::nullopt},
      {"NumLock KP0", SDLK_KP_0, KMOD_NUM, std::nullopt},
      {"NumLock KP.", SDLK_KP_PERIOD, KMOD_NUM, std::nullopt},
      {"NumLock KP Enter", SDLK_KP_ENTER, KMOD_NUM, Stroke{0x1C0D, 0x20}},
      {"Ctrl-KP Enter", SDLK_KP_ENTER, KMOD_LCTRL, Stroke{0x1C0A, 0x04}},
      // Ctrl with the cursor keys.
      {"Ctrl-Left", SDLK_LEFT, KMOD_LCTRL, Stroke{0x7300, 0x04}},
      {"Ctrl-Right", SDLK_RIGHT, KMOD_RCTRL, Stroke{0x7400, 0x04}},
      {"Ctrl-Home", SDLK_HOME, KMOD_LCTRL, Stroke{0x7700, 0x04}},
      {"Ctrl-End", SDLK_END, KMOD_LCTRL, Stroke{0x7500, 0x04}},
      {"Ctrl-PgUp", SDLK_PAGEUP, KMOD_LCTRL, Stroke{0x8400, 0x04}},
      {"Ctrl-PgDn", SDLK_PAGEDOWN, KMOD_LCTRL, Stroke{0x7600, 0x04}},
      {"Ctrl-Up", SDLK_UP, KMOD_LCTRL, Stroke{0x4800, 0x04}},
      {"Left", SDLK_LEFT, KMOD_NONE, Stroke{0x4B00, 0x00}},
      // Tab and Shift-Tab, with either Shift.
      {"Tab", SDLK_TAB, KMOD_NONE, Stroke{0x0F09, 0x00}},
      {"Shift-Tab", SDLK_TAB, KMOD_LSHIFT, Stroke{0x0F00, 0x02}},
      {"right Shift-Tab", SDLK_TAB, KMOD_RSHIFT, Stroke{0x0F00, 0x01}},
      // Alt with the digit row (1 .. 9, then 0) and with letters; Ctrl with
      // letters. Without Alt or Ctrl they are text.
      {"Alt-1", SDLK_1, KMOD_LALT, Stroke{0x7800, 0x08}},
      {"Alt-5", SDLK_5, KMOD_LALT, Stroke{0x7C00, 0x08}},
      {"Alt-9", SDLK_9, KMOD_RALT, Stroke{0x8000, 0x08}},
      {"Alt-0", SDLK_0, KMOD_LALT, Stroke{0x8100, 0x08}},
      {"Ctrl-1", SDLK_1, KMOD_LCTRL, std::nullopt},
      {"Alt-X", SDLK_x, KMOD_LALT, Stroke{0x2D00, 0x08}},
      {"Ctrl-N", SDLK_n, KMOD_LCTRL, Stroke{0x310E, 0x04}},
      {"a", SDLK_a, KMOD_NONE, std::nullopt},
      {"Shift-1", SDLK_1, KMOD_LSHIFT, std::nullopt},
      // The function keys with each modifier; the live locks go along.
      {"F1", SDLK_F1, KMOD_NONE, Stroke{0x3B00, 0x00}},
      {"F10", SDLK_F10, KMOD_NONE, Stroke{0x4400, 0x00}},
      {"Shift-F2", SDLK_F2, KMOD_LSHIFT, Stroke{0x5500, 0x02}},
      {"Ctrl-F1", SDLK_F1, KMOD_LCTRL, Stroke{0x5E00, 0x04}},
      {"Alt-F10", SDLK_F10, KMOD_LALT, Stroke{0x7100, 0x08}},
      {"CapsLock F1", SDLK_F1, KMOD_CAPS, Stroke{0x3B00, 0x40}},
      {"F11", SDLK_F11, KMOD_NONE, std::nullopt},
      {"Enter", SDLK_RETURN, KMOD_NONE, Stroke{0x1C0D, 0x00}},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, Stroke{0x011B, 0x00}},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, Stroke{0x0E08, 0x00}},
      {"Del", SDLK_DELETE, KMOD_NONE, Stroke{0x5300, 0x00}},
  };
  for (const PressCase& c : cases) {
    const KeyPress press = translateKeyDown(c.sym, Mod(c.mod));
    EXPECT_FALSE(press.is_break) << c.what;
    EXPECT_EQ(press.stroke, c.stroke) << c.what;
  }
}

TEST(SdlKeys, CtrlCCtrlBreakAndCancelAskForABreak) {
  EXPECT_TRUE(translateKeyDown(SDLK_c, Mod(KMOD_LCTRL)).is_break);
  EXPECT_TRUE(translateKeyDown(SDLK_PAUSE, Mod(KMOD_RCTRL)).is_break);
  EXPECT_TRUE(translateKeyDown(SDLK_CANCEL, Mod(KMOD_NONE)).is_break);
  EXPECT_FALSE(translateKeyDown(SDLK_PAUSE, Mod(KMOD_NONE)).is_break);
  EXPECT_FALSE(translateKeyDown(SDLK_c, Mod(KMOD_LALT)).is_break);
}

TEST(SdlKeys, TypedTextCarriesTheShiftOfItsCharacter) {
  using Strokes = std::vector<Stroke>;
  EXPECT_EQ(textStrokes("a)", Mod(KMOD_NONE)), (Strokes{{0x1E61, 0x00}, {0x0B29, 0x02}}));
  // Shift held: its own side, not the left one the character would add.
  EXPECT_EQ(textStrokes("A", Mod(KMOD_RSHIFT)), (Strokes{{0x1E41, 0x01}}));
  EXPECT_EQ(textStrokes("A", Mod(KMOD_CAPS)), (Strokes{{0x1E41, 0x42}}));
  EXPECT_EQ(textStrokes("8", Mod(KMOD_NUM)), (Strokes{{0x0938, 0x20}}));
  // Only ASCII: the UTF-8 of alpha is dropped, the rest kept.
  EXPECT_EQ(textStrokes("x\xCE\xB1y", Mod(KMOD_NONE)), (Strokes{{0x2D78, 0x00}, {0x1579, 0x00}}));
  // Alt and Ctrl combinations were key presses already.
  EXPECT_TRUE(textStrokes("x", Mod(KMOD_LALT)).empty());
  EXPECT_TRUE(textStrokes("x", Mod(KMOD_LCTRL)).empty());
}

}  // namespace
