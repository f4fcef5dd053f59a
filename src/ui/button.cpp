// BUTTON: framed labels and the menus that drop down under them.
#include "ui/button.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "base/tlgmem.h"
#include "platform/graphics.h"

namespace {

constexpr int kLabelCharWidth = 8;
constexpr int kButtonHeight = 12;
constexpr int kLabelDx = 2;
constexpr int kLabelDy = 3;
// A dropped list is 9 pixels a character of its longest item wide.
constexpr int kMenuCharWidth = 9;
constexpr std::size_t kLongestItem = 128;

Window ButtonWindow = {1,
                       0,
                       0,
                       100,
                       100,
                       '0',
                       allocButton,
                       setButtonAttributes,
                       makeButton,
                       nullptr,
                       nullptr,
                       B_AltProc,
                       B_SwitchProc,
                       nullptr,
                       nullptr};

Button* recordOf(Handle handle) { return HandleRecord<Button>(handle); }

std::size_t labelLength(const char* label) {
  if (label == nullptr) return 0;
  std::size_t n = 0;
  while (n < kLongestItem && label[n] != '\0') ++n;
  return n;
}

}  // namespace

Window* ButtonObject = &ButtonWindow;

Button* NewButton() {
  auto* b = new (TLGmalloc(sizeof(Button))) Button{};
  b->window = ButtonWindow;
  b->label = nullptr;
  b->ActProc = nullptr;
  b->list = nullptr;
  return b;
}

Handle ButtonListHandle(Button* button) { return &button->list; }

void SizeButton(Button* b) {
  const auto length = static_cast<int>(labelLength(b->label));
  b->window.right = static_cast<std::int16_t>(b->window.left + kLabelCharWidth * length + 4);
  b->window.bottom = static_cast<std::int16_t>(b->window.top + kButtonHeight);
}

Handle allocButton() {
  Button* b = NewButton();
  auto* handle = static_cast<Handle>(TLGmalloc(sizeof(Window*)));
  *handle = &b->window;
  b->list = &NewList(handle, &b->window)->window;
  return handle;
}

Window* setButtonAttributes(Handle handle, AttrCursor cursor) {
  Button* b = recordOf(handle);
  setCoreAttributes(&b->window, cursor);
  setListAttributes(ButtonListHandle(b), cursor);
  for (;;) {
    const std::uint16_t id = cursor.next().word();
    if (id == END_LIST) break;
    switch (id) {
      case W_ALTKEY:
        b->window.AltKey = cursor.next().signedWord();
        break;
      case B_LABEL:
        b->label = cursor.next().string();
        break;
      case B_PROC:
        b->ActProc = cursor.next().buttonProc();
        break;
      default:
        dropArg(&cursor, id);
        break;
    }
  }
  SizeButton(b);
  return &b->window;
}

void makeButton(Handle handle) {
  const Button* b = recordOf(handle);
  const Window& w = b->window;
  plat::gfx::setColor(plat::gfx::kWhite);
  plat::gfx::setLineStyle(plat::gfx::LineStyle::Solid, 0, 1);
  plat::gfx::rectangle(w.left, w.top, w.right, w.bottom);
  if (b->label != nullptr) {
    plat::gfx::outTextXY(w.left + kLabelDx, w.top + kLabelDy,
                         std::string_view(b->label, labelLength(b->label)));
  }
}

void buttonOn(Handle handle) {
  const Window& w = recordOf(handle)->window;
  std::uint8_t* image = getScreenRec(w.left, w.top, w.right, w.bottom);
  putScreenRec(w.left, w.top, image, plat::gfx::PutOp::Not);
  TLGfree(image);
}

void ButtonMakeList(Handle handle) {
  Button* b = recordOf(handle);
  Handle list_handle = ButtonListHandle(b);
  List* l = HandleRecord<List>(list_handle);
  std::size_t longest = 0;
  for (int i = 0; i < l->ListSize; ++i) {
    if (l->list[i] != nullptr) longest = std::max(longest, labelLength(l->list[i]));
  }
  const int rows = std::min<int>(l->ListSize, kListRows);
  l->window.left = b->window.left;
  l->window.top = static_cast<std::int16_t>(b->window.bottom + 1);
  l->window.right =
      static_cast<std::int16_t>(b->window.left + kMenuCharWidth * static_cast<int>(longest));
  // One pixel more than 13 a row below the button's bottom, so that the
  // last row's band lies inside the frame and not on its bottom line.
  l->window.bottom = static_cast<std::int16_t>(l->window.top + kListRowHeight * rows + 1);
  makeList(list_handle);
}

void B_AltProc(Handle handle) {
  Button* b = recordOf(handle);
  buttonOn(handle);
  if (b->ActProc != nullptr) b->ActProc();
  if (HandleRecord<List>(ButtonListHandle(b))->ListSize > 0) ButtonMakeList(handle);
  buttonOn(handle);
}

void B_SwitchProc(Handle handle) { listDown(ButtonListHandle(recordOf(handle))); }
