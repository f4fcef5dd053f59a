// The window's keys as BIOS keystrokes. Pure functions of SDL's key codes
// and modifier state, apart from the event loop, so that a table can test
// them without a window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keycodes.h"

namespace plat::detail {

// The BIOS shift state of SDL's modifier state: right and left Shift, Ctrl,
// Alt, NumLock (0x20) and CapsLock (0x40).
std::uint16_t biosShift(SDL_Keymod mod);

// What a key press means to the machine.
struct KeyPress {
  // Ctrl-C, Ctrl-Break (Ctrl-Pause) and Cancel ask for a break.
  bool is_break = false;
  // The keystroke to post, its shift the live shift state. Nothing for the
  // keys that type a character: those come as text input (textStrokes).
  std::optional<key::Stroke> stroke;
};
KeyPress translateKeyDown(SDL_Keycode sym, SDL_Keymod mod);

// The keystrokes of typed text (SDL_TEXTINPUT) with the modifier state at
// the time. The machine's keyboard has only ASCII: other characters are
// dropped. Nothing with Alt or Ctrl held, since those combinations were
// taken as key presses already.
std::vector<key::Stroke> textStrokes(const char* text, SDL_Keymod mod);

}  // namespace plat::detail
