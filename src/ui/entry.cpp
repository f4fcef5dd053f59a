// ENTRY: entry fields and the Greek keyboard.
#include "ui/entry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>

#include "base/tlgmem.h"
#include "corpus/inxfile.h"
#include "platform/graphics.h"
#include "platform/keycodes.h"
#include "platform/speaker.h"
#include "ui/button.h"
#include "ui/list.h"

namespace {

constexpr int kCell = kLetterAdvance;
constexpr int kFieldHeight = 16;
constexpr int kCellDy = 5;
constexpr int kCursorDy = 7;
constexpr int kButtonInset = 2;
constexpr int kMinWidth = 2;

// Characters of the Greek keyboard that stand for themselves: the pattern
// operators and the Beta Code markup characters.
constexpr std::string_view kLatinOnGreek = "&%~$\"[]<>{#^}@";

// The cursor images: a caret under the cell, and on the field's last cell
// a triangle pointing left at the cell's right edge.
using Image = std::array<std::uint8_t, 14>;
constexpr std::array<Image, 2> _cursor = {
    Image{7, 0, 7, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x66, 0, 0},
    Image{7, 0, 7, 0, 0x00, 0x01, 0x07, 0x1F, 0x3F, 0x1F, 0x07, 0x01, 0, 0},
};

// The focus when a field was last activated, and the field whose pick list
// was filled last.
Window* save_focus_win = nullptr;
Handle save_focus_handle = nullptr;
Handle CurrentSelect = nullptr;

Window EntryWindow = {1,
                      0,
                      0,
                      100,
                      100,
                      '0',
                      allocEntry,
                      setEntryAttributes,
                      makeEntry,
                      nullptr,
                      doText,
                      E_AltProc,
                      E_SwitchProc,
                      EntryFocusOn,
                      EntryFocusOff};

enum class Refusal { Beep, Silent };

Entry* recordOf(Handle handle) { return HandleRecord<Entry>(handle); }
Button* buttonOf(Entry* e) { return HandleRecord<Button>(&e->button); }
List* listOf(Entry* e) { return HandleRecord<List>(&e->list); }
bool visible(const Entry* e) { return e->window.visible != 0; }

void refuse(Refusal how) {
  if (how == Refusal::Beep) plat::speaker::beep(440, 200);
}

int cellX(const Entry* e, int cell) { return e->xpos + kCell * cell; }
int insideTop(const Entry* e) { return e->window.top + 1; }
int insideBottom(const Entry* e) { return e->window.bottom - 1; }

// --- The cursor ---

void putCursor(const Entry* e) {
  const Image& image = _cursor[e->cursor_pos == e->width - 1 ? 1 : 0];
  plat::gfx::putImage(cellX(e, e->cursor_pos), e->window.top + kCursorDy,
                      std::span<const std::uint8_t>(image.data(), 12), plat::gfx::PutOp::Xor);
}

void cursorOn(Entry* e) {
  if (!visible(e) || e->cursor_shown) return;
  putCursor(e);
  e->cursor_shown = true;
}

void cursorOff(Entry* e) {
  if (!visible(e) || !e->cursor_shown) return;
  putCursor(e);
  e->cursor_shown = false;
}

// --- Cells ---

void eraseCell(const Entry* e, int cell) {
  if (!visible(e) || cell < 0 || cell >= e->width) return;
  const int x = cellX(e, cell);
  clearArea(x, insideTop(e), x + kCell - 1, insideBottom(e));
}

// Draws the letter that stands in `cell`, if there is one.
void drawCell(const Entry* e, int cell) {
  if (!visible(e) || cell < 0 || cell >= e->width) return;
  const int letter = e->frame_start + cell;
  if (letter < 0 || letter >= e->curpos) return;
  PrintGreekChar(cellX(e, cell), e->ypos, e->btext[static_cast<std::size_t>(letter)]);
}

// Moves the image of cells [first, last] by one cell to the left (-1) or
// right (+1).
void moveCells(const Entry* e, int first, int last, int direction) {
  if (!visible(e) || last < first) return;
  std::uint8_t* image =
      getScreenRec(cellX(e, first), insideTop(e), cellX(e, last + 1) - 1, insideBottom(e));
  putScreenRec(cellX(e, first + direction), insideTop(e), image, plat::gfx::PutOp::Copy);
  TLGfree(image);
}

// The view one cell to the left: cell width - 2 comes free.
void MoveLeft(Entry* e) {
  ++e->frame_start;
  --e->cursor_pos;
  moveCells(e, 1, e->width - 2, -1);
  eraseCell(e, e->width - 2);
}

// The view one cell to the right: cells 0 and width - 1 come free.
void MoveRight(Entry* e) {
  --e->frame_start;
  moveCells(e, 0, e->width - 3, 1);
  eraseCell(e, 0);
  eraseCell(e, e->width - 1);
}

bool atEnd(const Entry* e) { return e->frame_start + e->cursor_pos >= e->curpos; }

// Right: one cell on, or the view scrolled when the cursor is on the last cell.
void ShiftLeft(Entry* e) {
  cursorOff(e);
  if (!atEnd(e)) {
    if (e->cursor_pos < e->width - 1) {
      ++e->cursor_pos;
    } else {
      MoveLeft(e);
      drawCell(e, e->width - 2);
    }
  }
  cursorOn(e);
}

// Left: one cell back, or the view scrolled when the cursor is on cell 0.
void ShiftRight(Entry* e) {
  cursorOff(e);
  if (e->cursor_pos > 0) {
    --e->cursor_pos;
  } else if (e->frame_start > 0) {
    MoveRight(e);
    drawCell(e, 0);
  }
  cursorOn(e);
}

void cursorHome(Entry* e) {
  while (e->cursor_pos > 0 || e->frame_start > 0) ShiftRight(e);
}

void cursorEnd(Entry* e) {
  while (!atEnd(e)) ShiftLeft(e);
}

void EntryEditKey(Entry* e, std::uint16_t key) {
  switch (key) {
    case plat::key::kHome:
      cursorHome(e);
      break;
    case plat::key::kEnd:
      cursorEnd(e);
      break;
    case plat::key::kLeft:
      ShiftRight(e);
      break;
    case plat::key::kRight:
      ShiftLeft(e);
      break;
    default:
      break;
  }
}

// --- Adding and removing letters ---

bool appendToBuffer(Entry* e, char c) {
  if (e->buffpos >= kEntryMaxChars) return false;
  e->buffer[static_cast<std::size_t>(e->buffpos++)] = c;
  e->buffer[static_cast<std::size_t>(e->buffpos)] = '\0';
  return true;
}

// A new letter at the end, in the cursor's cell: `fill` makes its record.
template <class Fill>
void newLetter(Entry* e, Fill fill) {
  cursorOff(e);
  if (e->cursor_pos >= e->width - 1) MoveLeft(e);
  BETALETTER& letter = e->btext[static_cast<std::size_t>(e->curpos)];
  letter = empty_betaletter;
  fill(&letter);
  ++e->curpos;
  drawCell(e, e->cursor_pos);
  ++e->cursor_pos;
  cursorOn(e);
}

void addLatinLetter(Entry* e, char c, Refusal how) {
  if (e->curpos >= kEntryMaxLetters || !appendToBuffer(e, c)) {
    refuse(how);
    return;
  }
  newLetter(e, [c](BETALETTER* letter) {
    letter->dc_num = kPlainCharacter;
    letter->dc_codes = {c, 0, 0};
  });
}

void addNumber(Entry* e, char c, Refusal how) { addLatinLetter(e, c, how); }

void addGreekLetter(Entry* e, char c, Refusal how) {
  const bool diacritic = DiaVal(c) != 0;
  if (diacritic) {
    // A mark needs a letter before it that has room for it: not at the
    // start, not after a plain character, not a fourth mark.
    if (e->buffpos == 0 || e->curpos == 0) {
      refuse(how);
      return;
    }
    BETALETTER& letter = e->btext[static_cast<std::size_t>(e->curpos - 1)];
    BETALETTER changed = letter;
    if (!AddToBetaLetter(c, &changed) || !appendToBuffer(e, c)) {
      refuse(how);
      return;
    }
    const int cell = e->curpos - 1 - e->frame_start;
    const bool shown = visible(e) && cell >= 0 && cell < e->width;
    if (shown) {
      if (letter.dc_num == kPlainCharacter) {
        eraseCell(e, cell);
      } else {
        BETALETTER erase = letter;
        erase.attrib = kGlyphXor;
        PrintGreekChar(cellX(e, cell), e->ypos, erase);
      }
    }
    letter = changed;
    if (shown) drawCell(e, cell);
    return;
  }
  if (kLatinOnGreek.find(c) != std::string_view::npos) {
    addLatinLetter(e, c, how);
    return;
  }
  // Beta Code has no final sigma of its own: it is told by its place.
  const char stored = c == 'j' || c == 'J' ? 'S' : c;
  if (e->curpos >= kEntryMaxLetters || !appendToBuffer(e, stored)) {
    refuse(how);
    return;
  }
  newLetter(e, [c](BETALETTER* letter) { AddToBetaLetter(c, letter); });
}

void addTyped(Entry* e, char c, Refusal how) {
  switch (e->txttype) {
    case kEntryGreek:
      addGreekLetter(e, c, how);
      break;
    case kEntryNumber:
      addNumber(e, c, how);
      break;
    default:
      addLatinLetter(e, c, how);
      break;
  }
}

void deleteLetter(Entry* e) {
  if (e->curpos == 0) return;
  cursorEnd(e);
  if (e->txttype == kEntryGreek) {
    // The letter's marks, then the letter (in Latin mode the marks replaced
    // the plain character they followed, in the same record).
    while (e->buffpos > 0 && DiaVal(e->buffer[static_cast<std::size_t>(e->buffpos - 1)]) != 0) {
      --e->buffpos;
    }
  }
  if (e->buffpos > 0) --e->buffpos;
  e->buffer[static_cast<std::size_t>(e->buffpos)] = '\0';
  e->btext[static_cast<std::size_t>(e->curpos - 1)] = empty_betaletter;
  --e->curpos;
  cursorOff(e);
  if (e->cursor_pos > 0) {
    --e->cursor_pos;
    // The whole cell, an iota subscript's row below it included.
    eraseCell(e, e->cursor_pos);
    if (e->frame_start > 0) {
      MoveRight(e);
      drawCell(e, 0);
      ++e->cursor_pos;
    }
  } else if (e->frame_start > 0) {
    --e->frame_start;
  }
  cursorOn(e);
}

// --- Showing and hiding ---

void placeList(Entry* e) {
  List* l = listOf(e);
  const int rows = std::min<int>(l->ListSize, kListRows);
  l->window.left = e->window.left;
  l->window.right = e->window.right;
  l->window.top = static_cast<std::int16_t>(e->window.bottom + 1);
  // As under a button: 13 pixels a row inside the frame.
  l->window.bottom = static_cast<std::int16_t>(l->window.top + kListRowHeight * rows + 1);
}

void dropList(Entry* e) {
  if (listOf(e)->ListSize <= 0) return;
  placeList(e);
  makeList(&e->list);
}

void EntryDown(Entry* e) {
  if (e->back_save != nullptr) {
    std::uint8_t* image = e->back_save;
    e->back_save = nullptr;
    putScreenRec(e->window.left, e->window.top, image, plat::gfx::PutOp::Copy);
    TLGfree(image);
  }
  e->cursor_shown = false;
  e->window.visible = 0;
  if (e->trigger != nullptr) e->trigger();
}

}  // namespace

Window* EntryObject = &EntryWindow;

Handle EntryButtonHandle(Handle handle) { return &recordOf(handle)->button; }
Handle EntryListHandle(Handle handle) { return &recordOf(handle)->list; }

Handle allocEntry() {
  auto* e = new (TLGmalloc(sizeof(Entry))) Entry{};
  e->window = EntryWindow;
  auto* handle = static_cast<Handle>(TLGmalloc(sizeof(Window*)));
  *handle = &e->window;
  Button* b = NewButton();
  b->list = &NewList(&e->button, &b->window)->window;
  e->button = &b->window;
  e->list = &NewList(handle, &e->window)->window;
  e->buffer.fill('\0');
  e->btext.fill(empty_betaletter);
  e->buffpos = 0;
  e->width = kMinWidth;
  e->curpos = 0;
  e->cursor_pos = 0;
  e->frame_start = 0;
  e->txttype = kEntryGreek;
  e->fixed = 1;
  e->back_save = nullptr;
  e->trigger = nullptr;
  e->cursor_shown = false;
  return handle;
}

Window* setEntryAttributes(Handle handle, AttrCursor cursor) {
  Entry* e = recordOf(handle);
  setCoreAttributes(&e->window, cursor);
  setListAttributes(&e->list, cursor);
  setButtonAttributes(&e->button, cursor);
  bool show = false;
  for (;;) {
    const std::uint16_t id = cursor.next().word();
    if (id == END_LIST) break;
    switch (id) {
      case W_ALTKEY:
        e->window.AltKey = cursor.next().signedWord();
        break;
      case E_WIDTH:
        e->width =
            std::clamp<std::int16_t>(cursor.next().signedWord(), kMinWidth, kEntryMaxLetters);
        break;
      case E_TYPE:
        e->txttype = cursor.next().word();
        break;
      case E_VISIBLE:
        e->window.visible = cursor.next().word();
        show = e->window.visible != 0;
        break;
      case E_FIXED:
        e->fixed = cursor.next().word();
        break;
      case E_TRIGGER:
        e->trigger = cursor.next().triggerProc();
        break;
      default:
        dropArg(&cursor, id);
        break;
    }
  }
  Button* b = buttonOf(e);
  b->window.left = static_cast<std::int16_t>(e->window.left + kButtonInset);
  b->window.top = static_cast<std::int16_t>(e->window.top + kButtonInset);
  SizeButton(b);
  e->window.right = static_cast<std::int16_t>(b->window.right + kCell * e->width + 2);
  e->window.bottom = static_cast<std::int16_t>(e->window.top + kFieldHeight);
  e->xpos = static_cast<std::uint16_t>(b->window.right + 2);
  e->ypos = static_cast<std::uint16_t>(e->window.top + kCellDy);
  if (show) {
    // Drawn once the field has its geometry, then made current and focused.
    makeEntry(handle);
    SetNewObject(&e->window, handle);
    Window* core = nullptr;
    Handle focus = nullptr;
    getFocus(&core, &focus);
    if (focus != handle) setFocus(&e->window, handle);
  }
  return &e->window;
}

void makeEntry(Handle handle) {
  Entry* e = recordOf(handle);
  const Window& w = e->window;
  if (e->fixed == 0 && e->back_save == nullptr) {
    e->back_save = getScreenRec(w.left, w.top, w.right, w.bottom);
  }
  clearArea(w.left, w.top, w.right, w.bottom);
  makeButton(&e->button);
  e->xpos = static_cast<std::uint16_t>(buttonOf(e)->window.right + 2);
  e->ypos = static_cast<std::uint16_t>(w.top + kCellDy);
  plat::gfx::setColor(plat::gfx::kWhite);
  plat::gfx::setLineStyle(plat::gfx::LineStyle::Solid, 0, 1);
  plat::gfx::rectangle(w.left, w.top, w.right, w.bottom);
  e->cursor_shown = false;
  cursorOn(e);
  if (e->curpos > 0) {
    const std::array<char, kEntryBufferSize> copy = e->buffer;
    EntrySetValue(handle, copy.data());
  }
}

void E_AltProc(Handle handle) {
  Entry* e = recordOf(handle);
  if (e->fixed == 0 && !visible(e)) {
    e->window.visible = 1;
    makeEntry(handle);
  }
  // A list shown for another field goes first, and gives its focus back.
  if (CurrentSelect != nullptr) listDown(EntryListHandle(CurrentSelect));
  Window* core = nullptr;
  Handle focus = nullptr;
  getFocus(&core, &focus);
  if (focus != handle) {
    save_focus_win = core;
    save_focus_handle = focus;
    setFocus(&e->window, handle);
  }
}

void E_SwitchProc(Handle handle) {
  Entry* e = recordOf(handle);
  if (e->fixed != 0) {
    listDown(&e->list);
    return;
  }
  if (!visible(e)) return;
  EntryDown(e);
  setFocus(save_focus_win, save_focus_handle);
}

void EntryFocusOn(Handle handle) {
  if (visible(recordOf(handle))) buttonOn(EntryButtonHandle(handle));
}

void EntryFocusOff(Handle handle) {
  if (visible(recordOf(handle))) buttonOn(EntryButtonHandle(handle));
}

void doText(Handle handle, std::uint16_t key, std::uint16_t /*mod*/) {
  Entry* e = recordOf(handle);
  const auto character = static_cast<char>(key & 0xFF);
  if (character == '\0') {
    EntryEditKey(e, key);
    return;
  }
  switch (key) {
    case plat::key::kEnter:
      if (e->fixed == 0) {
        SetNewObject(save_focus_win, save_focus_handle);
      } else {
        dropList(e);
      }
      return;
    case plat::key::kBackspace:
      deleteLetter(e);
      return;
    case plat::key::kEscape:
      EntrySetValue(handle, "");
      return;
    default:
      break;
  }
  if (character >= 0x20 && character <= 0x7E) {
    cursorEnd(e);
    addTyped(e, character, Refusal::Beep);
    return;
  }
  refuse(Refusal::Beep);
}

void EntryGetValue(Handle handle, std::span<char> value) {
  if (value.empty()) return;
  const Entry* e = recordOf(handle);
  const std::size_t n = std::min(static_cast<std::size_t>(e->buffpos), value.size() - 1);
  std::copy_n(e->buffer.begin(), n, value.begin());
  value[n] = '\0';
}

void EntrySetValue(Handle handle, const char* value) {
  Entry* e = recordOf(handle);
  std::string_view text(value != nullptr ? value : "");
  const std::size_t first = text.find_first_not_of(' ');
  text = first == std::string_view::npos ? std::string_view() : text.substr(first);
  text = text.substr(0, std::min<std::size_t>(text.size(), kEntryMaxChars));
  const std::size_t last = text.find_last_not_of(' ');
  text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
  std::array<char, kEntryBufferSize> copy{};
  std::copy(text.begin(), text.end(), copy.begin());

  for (std::int16_t i = 0; i < e->curpos; ++i)
    e->btext[static_cast<std::size_t>(i)] = empty_betaletter;
  if (visible(e)) {
    clearArea(e->xpos, insideTop(e), e->window.right - 1, insideBottom(e));
  }
  e->cursor_shown = false;
  e->curpos = 0;
  e->buffpos = 0;
  e->cursor_pos = 0;
  e->frame_start = 0;
  e->buffer.fill('\0');
  for (std::size_t i = 0; i < text.size(); ++i) addTyped(e, copy[i], Refusal::Silent);
  cursorOff(e);
  cursorHome(e);
  cursorOn(e);
}

void EntrySetList(Handle handle, const char* const* items, std::int16_t count) {
  setList(EntryListHandle(handle), items, count);
  CurrentSelect = handle;
}

void EntryMakeList(Handle handle) {
  EntrySelect(handle);
  dropList(recordOf(handle));
}

void EntrySelect(Handle handle) { SetNewObject(*handle, handle); }
