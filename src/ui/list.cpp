// LIST: pick lists.
#include "ui/list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "base/tlgmem.h"
#include "platform/graphics.h"
#include "platform/keycodes.h"
#include "platform/speaker.h"
#include "ui/greek.h"

namespace {

// The focus object while a list is shown.
Window* temp_win = nullptr;
Handle temp_handle = nullptr;

// Latin items are drawn 3 pixels below the row's top. Greek items one pixel
// lower, so that their marks (3 pixels above the letter cell) stay inside
// the row's band and off the frame.
constexpr int kLatinTextDrop = 3;
constexpr int kGreekTextDrop = 4;
constexpr int kTextIndent = 5;
// Room for an item's text while it is drawn.
constexpr std::size_t kItemBuffer = 128;

Window ListWindow = {1,
                     0,
                     0,
                     100,
                     100,
                     '0',
                     allocList,
                     setListAttributes,
                     makeList,
                     nullptr,
                     handleEditKey,
                     L_AltProc,
                     nullptr,
                     nullptr,
                     nullptr};

List* recordOf(Handle handle) { return HandleRecord<List>(handle); }

void beep() { plat::speaker::beep(440, 200); }

std::size_t boundedLength(const char* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return n;
}

// Draws `text` on row `row`, at most `max_chars` characters of it, and no
// letter past the list's right frame.
void drawItem(const List* l, int row, const char* text, std::size_t max_chars) {
  if (text == nullptr) return;
  const int x = l->x1 + kTextIndent;
  const int room = l->x2 - x;
  const int row_top = l->y1 + kListRowHeight * row;
  if (l->Type == 1) {
    const auto fits = static_cast<std::size_t>(std::max(0, room / plat::gfx::kCharWidth));
    const std::size_t n = boundedLength(text, std::min(max_chars, fits));
    plat::gfx::setColor(plat::gfx::kWhite);
    plat::gfx::outTextXY(x, row_top + kLatinTextDrop, std::string_view(text, n));
    return;
  }
  std::array<char, kItemBuffer> copy{};
  const std::size_t n = boundedLength(text, std::min(max_chars, copy.size() - 1));
  std::memcpy(copy.data(), text, n);
  std::array<BETALETTER, kMaxStringLetters> letters{};
  const int fits = std::min(kMaxStringLetters, std::max(0, (room + 1) / kLetterAdvance));
  std::int16_t count = 0;
  GetBetaLine(copy.data(), letters, static_cast<std::int16_t>(fits), &count);
  int cx = x;
  for (std::int16_t i = 0; i < count; ++i) {
    cx += PrintGreekChar(cx, row_top + kGreekTextDrop, letters[static_cast<std::size_t>(i)]);
  }
}

const char* itemAt(const List* l, int n) {
  if (l->list == nullptr || n < 0 || n >= l->ListSize) return nullptr;
  return l->list[n];
}

void invertRow(const List* l) { HighLightLine(l->window, l->row); }

}  // namespace

Window* ListObject = &ListWindow;

List* NewList(Handle parent_handle, Window* parent_core) {
  auto* l = new (TLGmalloc(sizeof(List))) List{};
  l->window = ListWindow;
  l->list = nullptr;
  l->ListSize = 0;
  l->Type = 1;
  l->list_parent_handle = parent_handle;
  l->list_parent_core = parent_core;
  l->ActProc = nullptr;
  l->screenMap = nullptr;
  l->Selection = 0;
  l->row = 0;
  l->own_items = nullptr;
  return l;
}

Handle allocList() {
  auto* handle = static_cast<Handle>(TLGmalloc(sizeof(Window*)));
  *handle = &NewList(nullptr, nullptr)->window;
  return handle;
}

void GenerateList(List* l, AttrCursor* cursor) {
  if (l->own_items == nullptr) {
    l->own_items = static_cast<char**>(TLGmalloc(sizeof(char*) * kMaxOwnItems));
  }
  std::int16_t count = 0;
  while (!cursor->atEnd()) {
    const AttrWord& item = cursor->next();
    if (!item.isPointer() || item.isNullPointer()) break;
    if (count >= kMaxOwnItems || item.string() == nullptr) continue;
    char*& slot = l->own_items[count];
    if (slot == nullptr) slot = static_cast<char*>(TLGmalloc(kListItemChars + 1));
    const std::size_t n = boundedLength(item.string(), kListItemChars);
    std::memcpy(slot, item.string(), n);
    slot[n] = '\0';
    ++count;
  }
  l->list = l->own_items;
  l->ListSize = count;
  l->Selection = 0;
  l->row = 0;
}

Window* setListAttributes(Handle handle, AttrCursor cursor) {
  List* l = recordOf(handle);
  setCoreAttributes(&l->window, cursor);
  for (;;) {
    const std::uint16_t id = cursor.next().word();
    if (id == END_LIST) break;
    switch (id) {
      case L_ALTKEY:
        l->window.AltKey = cursor.next().signedWord();
        break;
      case L_TYPE:
        l->Type = cursor.next().signedWord();
        break;
      case L_ITEMS:
        GenerateList(l, &cursor);
        break;
      case L_PROC:
        l->ActProc = cursor.next().itemProc();
        break;
      default:
        dropArg(&cursor, id);
        break;
    }
  }
  return &l->window;
}

void makeList(Handle handle) {
  List* l = recordOf(handle);
  if (l->screenMap != nullptr) listDown(handle);
  l->x1 = l->window.left;
  l->y1 = l->window.top;
  l->x2 = l->window.right;
  l->y2 = l->window.bottom;
  getFocus(&temp_win, &temp_handle);
  setFocus(&l->window, handle);
  l->screenMap = getScreenRec(l->x1, l->y1, l->x2, l->y2);
  DrawList(handle);
}

void DrawList(Handle handle) {
  List* l = recordOf(handle);
  clearArea(l->x1, l->y1, l->x2, l->y2);
  plat::gfx::setColor(plat::gfx::kWhite);
  plat::gfx::setLineStyle(plat::gfx::LineStyle::Solid, 0, 1);
  plat::gfx::rectangle(l->x1, l->y1, l->x2, l->y2);
  if (l->ListSize <= 0) return;
  if (l->Selection < kListRows) l->row = l->Selection;
  const int first = l->Selection - l->row;
  for (int k = 0; k < kListRows && first + k < l->ListSize; ++k) {
    drawItem(l, k, itemAt(l, first + k), kListDrawnChars);
  }
  invertRow(l);
}

void nextSelection(Handle handle) {
  List* l = recordOf(handle);
  if (l->ListSize <= 0 || l->Selection >= l->ListSize - 1) {
    beep();
    return;
  }
  invertRow(l);
  ++l->Selection;
  const int last_row = std::min(kListRows, static_cast<int>(l->ListSize)) - 1;
  if (l->row < last_row) {
    ++l->row;
  } else {
    ScrollWindow(l->window, -1);
    drawItem(l, l->row, itemAt(l, l->Selection), kItemBuffer);
  }
  invertRow(l);
}

void lastSelection(Handle handle) {
  List* l = recordOf(handle);
  if (l->ListSize <= 0 || l->Selection <= 0) {
    beep();
    return;
  }
  invertRow(l);
  --l->Selection;
  if (l->row > 0) {
    --l->row;
  } else {
    ScrollWindow(l->window, 1);
    drawItem(l, 0, itemAt(l, l->Selection), kItemBuffer);
  }
  invertRow(l);
}

void handleEditKey(Handle handle, std::uint16_t key, std::uint16_t /*mod*/) {
  List* l = recordOf(handle);
  switch (key) {
    case plat::key::kEscape:
      listDown(handle);
      break;
    case plat::key::kEnter: {
      listDown(handle);
      // A list emptied while it was shown only goes down.
      const char* chosen = itemAt(l, l->Selection);
      if (chosen != nullptr && l->ActProc != nullptr) l->ActProc(l->Selection, chosen);
      break;
    }
    case plat::key::kUp:
      lastSelection(handle);
      break;
    case plat::key::kDown:
      nextSelection(handle);
      break;
    case plat::key::kPgUp:
      if (l->Selection - kListRows >= 0) {
        l->Selection = static_cast<std::int16_t>(l->Selection - kListRows);
        DrawList(handle);
      }
      break;
    case plat::key::kPgDn:
      if (l->Selection + kListRows < l->ListSize) {
        l->Selection = static_cast<std::int16_t>(l->Selection + kListRows);
        DrawList(handle);
      }
      break;
    default:
      break;
  }
}

void L_AltProc(Handle /*handle*/) {}

void listDown(Handle Lhnd) {
  List* l = recordOf(Lhnd);
  if (l->screenMap == nullptr) return;
  std::uint8_t* image = l->screenMap;
  l->screenMap = nullptr;
  putScreenRec(l->x1, l->y1, image, plat::gfx::PutOp::Copy);
  TLGfree(image);
  setFocus(temp_win, temp_handle);
}

void setList(Handle Lhnd, const char* const* sList, std::int16_t ListSize) {
  List* l = recordOf(Lhnd);
  // Its items may be released as soon as this returns.
  listDown(Lhnd);
  l->list = sList;
  l->ListSize = sList != nullptr && ListSize > 0 ? ListSize : 0;
  l->Selection = 0;
  l->row = 0;
}

void ChangeListItem(Handle Lhnd, std::int16_t num_item, const char* new_item) {
  List* l = recordOf(Lhnd);
  if (l->own_items == nullptr || l->list != l->own_items || new_item == nullptr) return;
  if (num_item < 0 || num_item >= l->ListSize) return;
  char* slot = l->own_items[num_item];
  const std::size_t n = boundedLength(new_item, kListItemChars);
  std::memcpy(slot, new_item, n);
  slot[n] = '\0';
}
