#include "platform/sdl/sdl_keys.h"

#include <string>

#include "platform/keyboard.h"

namespace plat::detail {

std::uint16_t biosShift(SDL_Keymod mod) {
  std::uint16_t shift = 0;
  if (mod & KMOD_RSHIFT) shift |= kbd::kRightShift;
  if (mod & KMOD_LSHIFT) shift |= kbd::kLeftShift;
  if (mod & KMOD_CTRL) shift |= kbd::kCtrl;
  if (mod & KMOD_ALT) shift |= kbd::kAlt;
  if (mod & KMOD_NUM) shift |= 0x20;
  if (mod & KMOD_CAPS) shift |= 0x40;
  return shift;
}

KeyPress translateKeyDown(SDL_Keycode sym, SDL_Keymod mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const std::uint16_t state = biosShift(mod);

  if ((ctrl && sym == SDLK_c) || (ctrl && sym == SDLK_PAUSE) || sym == SDLK_CANCEL)
    return KeyPress{true, {}};
  auto press = [state](std::optional<key::Stroke> stroke) {
    KeyPress p;
    if (stroke) p.stroke = key::Stroke{stroke->word, state};
    return p;
  };
  const std::string prefix = alt ? "Alt-" : ctrl ? "Ctrl-" : shift ? "Shift-" : "";

  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return press(key::strokeForName(prefix + "F" + std::to_string(sym - SDLK_F1 + 1)));
  const bool numlock = (mod & KMOD_NUM) != 0;
  const char* name = nullptr;
  // One line a key, as the table it is.
  // clang-format off
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: name = ctrl ? "Ctrl-Enter" : "Enter"; break;
    case SDLK_ESCAPE: name = "Esc"; break;
    case SDLK_BACKSPACE: name = "Backspace"; break;
    case SDLK_TAB: name = shift ? "Shift-Tab" : "Tab"; break;
    case SDLK_UP: name = "Up"; break;
    case SDLK_DOWN: name = "Down"; break;
    case SDLK_LEFT: name = ctrl ? "Ctrl-Left" : "Left"; break;
    case SDLK_RIGHT: name = ctrl ? "Ctrl-Right" : "Right"; break;
    case SDLK_HOME: name = ctrl ? "Ctrl-Home" : "Home"; break;
    case SDLK_END: name = ctrl ? "Ctrl-End" : "End"; break;
    case SDLK_PAGEUP: name = ctrl ? "Ctrl-PgUp" : "PgUp"; break;
    case SDLK_PAGEDOWN: name = ctrl ? "Ctrl-PgDn" : "PgDn"; break;
    case SDLK_INSERT: name = "Ins"; break;
    case SDLK_DELETE: name = "Del"; break;
    case SDLK_KP_8: name = numlock ? nullptr : "Up"; break;
    case SDLK_KP_2: name = numlock ? nullptr : "Down"; break;
    case SDLK_KP_4: name = numlock ? nullptr : "Left"; break;
    case SDLK_KP_6: name = numlock ? nullptr : "Right"; break;
    case SDLK_KP_7: name = numlock ? nullptr : "Home"; break;
    case SDLK_KP_1: name = numlock ? nullptr : "End"; break;
    case SDLK_KP_9: name = numlock ? nullptr : "PgUp"; break;
    case SDLK_KP_3: name = numlock ? nullptr : "PgDn"; break;
    case SDLK_KP_0: name = numlock ? nullptr : "Ins"; break;
    case SDLK_KP_PERIOD: name = numlock ? nullptr : "Del"; break;
    default: break;
  }
  // clang-format on
  if (name != nullptr) return press(key::strokeForName(name));
  // Alt and Ctrl with a letter (Alt with a digit) have no character to
  // type; the rest of the printable keys come as text input.
  if ((alt || ctrl) &&
      ((sym >= SDLK_a && sym <= SDLK_z) || (alt && sym >= SDLK_0 && sym <= SDLK_9)))
    return press(key::strokeForName(prefix + static_cast<char>(sym)));
  return {};
}

std::vector<key::Stroke> textStrokes(const char* text, SDL_Keymod mod) {
  std::vector<key::Stroke> strokes;
  if (mod & (KMOD_ALT | KMOD_CTRL)) return strokes;
  const std::uint16_t state = biosShift(mod);
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80) continue;
    const auto stroke = key::strokeForChar(static_cast<char>(c));
    if (!stroke) continue;
    std::uint16_t shift = state;
    if ((shift & (kbd::kLeftShift | kbd::kRightShift)) == 0) shift |= stroke->shift;
    strokes.push_back(key::Stroke{stroke->word, shift});
  }
  return strokes;
}

}  // namespace plat::detail
