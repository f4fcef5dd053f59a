// LIST: pick lists. A list shows up to ten items at a time in a framed box,
// in Latin or Greek letters, with the selected item inverted; the arrow and
// page keys move the selection and Enter hands the chosen item to the
// list's procedure. While a list is shown it has the focus and the screen
// under it is saved; only one list is shown at a time.
#pragma once

#include <cstdint>

#include "ui/win.h"

// Items given with L_ITEMS: at most this many, each cut to
// kListItemChars characters.
inline constexpr int kMaxOwnItems = 10;
inline constexpr int kListItemChars = 39;
// Rows visible at a time, and the characters of an item DrawList shows.
inline constexpr int kListRows = 10;
inline constexpr int kListDrawnChars = 34;
// Pixels of a list row.
inline constexpr int kListRowHeight = 13;

struct List {
  Window window;
  const char* const* list;  // the items
  std::int16_t ListSize;    // number of items
  std::int16_t Type;        // 1 Latin text, anything else Beta Code drawn as Greek
  Handle list_parent_handle;
  Window* list_parent_core;
  ItemProc ActProc;          // called with the chosen item; may be empty
  std::uint8_t* screenMap;   // what the shown list covers; null while it is down
  std::int16_t x1, y1, x2, y2;  // the rectangle saved, fixed when shown
  std::int16_t Selection;       // the selected item
  std::int16_t row;             // its screen row, 0 to 9
  char** own_items;             // storage of the items given with L_ITEMS
};

extern Window* ListObject;

// A list with no items, Type 1, not shown, owned by `parent`.
List* NewList(Handle parent_handle, Window* parent_core);

Handle allocList();
Window* setListAttributes(Handle handle, AttrCursor cursor);
// Shows the list at its frame: saves the focus and the screen under it,
// takes the focus and draws it.
void makeList(Handle handle);
void handleEditKey(Handle handle, std::uint16_t key, std::uint16_t mod);
void L_AltProc(Handle handle);
void DrawList(Handle handle);
void nextSelection(Handle handle);
void lastSelection(Handle handle);
// Takes a shown list down: the screen under it back, the focus back to the
// object that had it. Nothing when the list is not shown.
void listDown(Handle Lhnd);
// Copies the items of an L_ITEMS argument (the cursor stands after the
// identifier) into the list's own storage.
void GenerateList(List* list, AttrCursor* cursor);

// Makes the caller's array the list's items (not copied: the caller keeps
// it alive until the next setList) and selects the first item. A shown
// list is taken down first.
void setList(Handle Lhnd, const char* const* sList, std::int16_t ListSize);
// Copies new_item (at most kListItemChars characters) over item num_item
// of a list whose items came with L_ITEMS.
void ChangeListItem(Handle Lhnd, std::int16_t num_item, const char* new_item);
