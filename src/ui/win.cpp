// The screen core.
#include "ui/win.h"

#include <array>
#include <cstdint>

#include "base/tlgmem.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

constexpr int kLetters = 26;
constexpr int kFuncKeys = 10;
constexpr int kLineHeight = 13;
constexpr std::uint16_t kFirstFuncKey = 0x3B00;
constexpr std::uint16_t kLastFuncKey = 0x4400;
// An identifier whose high byte is above this carries a pointer sequence.
constexpr std::size_t kLargestArgument = 100;

// Key words of Alt-A .. Alt-Z, then F1 .. F10.
constexpr std::array<std::uint16_t, kLetters + kFuncKeys> _scancodes = {
    0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200, 0x2300, 0x1700,
    0x2400, 0x2500, 0x2600, 0x3200, 0x3100, 0x1800, 0x1900, 0x1000, 0x1300,
    0x1F00, 0x1400, 0x1600, 0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00,  // Alt-A .. Alt-Z
    0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300,
    0x4400,  // F1 .. F10
};

Window* CurrentCore = nullptr;
Handle CurrentHandle = nullptr;
Window* CurrentEntryW = nullptr;
Handle CurrentEntryH = nullptr;
std::array<Window*, kLetters> AltCores{};
std::array<Handle, kLetters> AltHandles{};
std::array<FuncKeyProc, kFuncKeys> FuncKeyProcs{};

// The key's place in _scancodes, or -1.
int scancodeIndex(std::uint16_t key) {
  for (std::size_t i = 0; i < _scancodes.size(); ++i) {
    if (_scancodes[i] == key) return static_cast<int>(i);
  }
  return -1;
}

const AttrWord kEndOfList(END_LIST);

// Saves the rectangle, erases the inside of the frame and puts the image
// back at (x, y) by exclusive or onto the erased area.
void moveRectangle(const Window& w, int top, int bottom, int y) {
  std::uint8_t* image = getScreenRec(w.left + 1, top, w.right - 1, bottom);
  clearWindow(&w);
  putScreenRec(w.left + 1, y, image, plat::gfx::PutOp::Xor);
  TLGfree(image);
}

}  // namespace

// --- Attribute lists ---

std::uint16_t AttrWord::word() const {
  const auto* w = std::get_if<std::uint16_t>(&value_);
  return w != nullptr ? *w : 0;
}

const char* AttrWord::string() const {
  const auto* p = std::get_if<const char*>(&value_);
  return p != nullptr ? *p : nullptr;
}

ButtonProc AttrWord::buttonProc() const {
  const auto* p = std::get_if<ButtonProc>(&value_);
  return p != nullptr ? *p : nullptr;
}

TriggerProc AttrWord::triggerProc() const {
  const auto* p = std::get_if<TriggerProc>(&value_);
  return p != nullptr ? *p : nullptr;
}

ItemProc AttrWord::itemProc() const {
  const auto* p = std::get_if<ItemProc>(&value_);
  return p != nullptr ? *p : nullptr;
}

bool AttrWord::isNullPointer() const {
  return isPointer() && string() == nullptr && buttonProc() == nullptr &&
         triggerProc() == nullptr && itemProc() == nullptr;
}

const AttrWord& AttrCursor::next() {
  if (atEnd()) return kEndOfList;
  return list_[pos_++];
}

void dropArg(AttrCursor* cursor, std::uint16_t identifier) {
  const std::size_t size = identifier >> 8;
  if (size <= kLargestArgument) {
    // Pass cells until the argument's bytes are covered.
    for (std::size_t passed = 0; passed < size && !cursor->atEnd();)
      passed += cursor->next().bytes();
    return;
  }
  // A sequence of pointers up to and including the null one.
  while (!cursor->atEnd()) {
    if (cursor->next().isNullPointer()) return;
  }
}

void setCoreAttributes(Window* core, AttrCursor cursor) {
  for (;;) {
    const std::uint16_t id = cursor.next().word();
    switch (id) {
      case END_LIST:
        return;
      case W_X:
        core->left = cursor.next().signedWord();
        break;
      case W_Y:
        core->top = cursor.next().signedWord();
        break;
      case W_WIDTH:
        core->right = static_cast<std::int16_t>(core->left + cursor.next().signedWord());
        break;
      case W_HEIGHT:
        core->bottom = static_cast<std::int16_t>(core->top + cursor.next().signedWord());
        break;
      default:
        dropArg(&cursor, id);
        break;
    }
  }
}

// --- Objects ---

void initWin() {
  plat::gfx::open();
  plat::gfx::setFillStyle(plat::gfx::FillStyle::Empty, plat::gfx::kBlack);
  AltCores.fill(nullptr);
  AltHandles.fill(nullptr);
  FuncKeyProcs.fill(nullptr);
}

Handle createOb(Handle /*parent*/, Window* tmpl, const AttrList& attributes) {
  if (tmpl == nullptr || tmpl->allocOb == nullptr) return nullptr;
  Handle handle = tmpl->allocOb();
  Window* core =
      tmpl->setAttProc != nullptr ? tmpl->setAttProc(handle, AttrCursor(attributes)) : *handle;
  if (core->visible != 0 && core->makeProc != nullptr) core->makeProc(handle);
  if (core->AltKey >= 'A' && core->AltKey <= 'Z') {
    const auto letter = static_cast<std::size_t>(core->AltKey - 'A');
    AltCores[letter] = core;
    AltHandles[letter] = handle;
  }
  CurrentCore = core;
  CurrentHandle = handle;
  CurrentEntryW = core;
  CurrentEntryH = handle;
  return handle;
}

void SetAttributes(Handle handle, const AttrList& attributes) {
  const Window core = **handle;
  if (core.setAttProc != nullptr) core.setAttProc(handle, AttrCursor(attributes));
}

void SetNewObject(Window* core, Handle handle) {
  if (CurrentCore != nullptr && CurrentCore->SwitchProc != nullptr) {
    CurrentCore->SwitchProc(CurrentHandle);
  }
  CurrentCore = core;
  CurrentHandle = handle;
  if (core != nullptr && core->AltProc != nullptr) core->AltProc(handle);
}

void setFocus(Window* core, Handle handle) {
  if (CurrentEntryW != nullptr && CurrentEntryW->FocusOffProc != nullptr) {
    CurrentEntryW->FocusOffProc(CurrentEntryH);
  }
  CurrentEntryW = core;
  CurrentEntryH = handle;
  if (core != nullptr && core->FocusOnProc != nullptr) core->FocusOnProc(handle);
}

void getFocus(Window** core, Handle* handle) {
  *core = CurrentEntryW;
  *handle = CurrentEntryH;
}

void getCurrent(Window** core, Handle* handle) {
  *core = CurrentCore;
  *handle = CurrentHandle;
}

void BindFuncKey(int key, FuncKeyProc proc) {
  if (key >= 0 && key < kFuncKeys) FuncKeyProcs[static_cast<std::size_t>(key)] = proc;
}

int letterOfScancode(std::uint16_t key) {
  const int index = scancodeIndex(key);
  if (index < 0) return 0;
  return index < kLetters ? index : index - kLetters;
}

// --- The key loop ---

void keyLoopStep() {
  const std::uint16_t key = plat::kbd::readKey();
  const std::uint16_t mod = plat::kbd::shiftState();
  if ((mod & plat::kbd::kAlt) != 0) {
    // Only the 26 letters have hot keys; Alt with any other key is ignored.
    const int index = scancodeIndex(key);
    if (index >= 0 && index < kLetters) {
      const auto letter = static_cast<std::size_t>(index);
      if (AltCores[letter] != nullptr) SetNewObject(AltCores[letter], AltHandles[letter]);
    }
    return;
  }
  if (key >= kFirstFuncKey && key <= kLastFuncKey) {
    const int index = scancodeIndex(key);
    if (index >= kLetters) {
      const FuncKeyProc proc = FuncKeyProcs[static_cast<std::size_t>(index - kLetters)];
      if (proc != nullptr) proc();
    }
    return;
  }
  if (CurrentEntryW != nullptr && CurrentEntryW->keyproc != nullptr) {
    CurrentEntryW->keyproc(CurrentEntryH, key, mod);
  }
}

void keyLoop() {
  for (;;) keyLoopStep();
}

// --- Screen helpers ---

std::uint8_t* getScreenRec(int left, int top, int right, int bottom) {
  const std::size_t size = plat::gfx::imageSize(left, top, right, bottom);
  auto* image = static_cast<std::uint8_t*>(TLGmalloc(size));
  plat::gfx::getImage(left, top, right, bottom, std::span<std::uint8_t>(image, size));
  return image;
}

std::size_t ScreenRecSize(const std::uint8_t* image) {
  const int width_1 = image[0] | (image[1] << 8);
  const int height_1 = image[2] | (image[3] << 8);
  return plat::gfx::imageSize(0, 0, width_1, height_1);
}

void putScreenRec(int x, int y, const std::uint8_t* image, plat::gfx::PutOp op) {
  plat::gfx::putImage(x, y, std::span<const std::uint8_t>(image, ScreenRecSize(image)), op);
}

void ScrollWindow(Window window, int lines) {
  const int inside_top = window.top + 1;
  const int inside_bottom = window.bottom - 1;
  if (inside_bottom < inside_top) return;
  const int shift = kLineHeight * (lines < 0 ? -lines : lines);
  if (inside_bottom - shift < inside_top) {
    // Everything moves out of the frame.
    clearWindow(&window);
    return;
  }
  if (lines >= 0) {
    moveRectangle(window, inside_top, inside_bottom - shift, inside_top + shift);
  } else {
    moveRectangle(window, inside_top + shift, inside_bottom, inside_top);
  }
}

void HighLightLine(Window window, int line) {
  const int top = window.top + kLineHeight * line + 1;
  std::uint8_t* image = getScreenRec(window.left + 1, top, window.right - 1, top + kLineHeight - 1);
  putScreenRec(window.left + 1, top, image, plat::gfx::PutOp::Not);
  TLGfree(image);
}

void clearWindow(const Window* window) {
  plat::gfx::bar(window->left + 1, window->top + 1, window->right - 1, window->bottom - 1);
}

void clearArea(int left, int top, int right, int bottom) {
  plat::gfx::bar(left, top, right, bottom);
}
