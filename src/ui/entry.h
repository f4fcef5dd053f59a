// ENTRY: one-line entry fields with a label button in front and a pick
// list under them. A Greek field takes Beta Code typed on the Greek
// keyboard and shows it in Greek letters while it is typed; Latin and
// number fields take plain text. A floating field is drawn only while it is
// in use, over what it covers, and calls its trigger when it goes away.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ui/greek.h"
#include "ui/win.h"

// The value holds at most kEntryMaxChars characters and kEntryMaxLetters
// letters.
inline constexpr int kEntryBufferSize = 128;
inline constexpr int kEntryMaxChars = kEntryBufferSize - 1;
inline constexpr int kEntryMaxLetters = 80;

// Text types.
inline constexpr std::uint16_t kEntryGreek = 0;
inline constexpr std::uint16_t kEntryLatin = 1;
inline constexpr std::uint16_t kEntryNumber = 2;

struct Entry {
  Window window;
  Window* button;  // the label button's core; &button is its handle
  Window* list;    // the pick list's core; &list is its handle
  std::array<char, kEntryBufferSize> buffer;  // the value as typed, ends with 0
  std::int16_t buffpos;                       // characters in buffer
  std::array<BETALETTER, kEntryMaxLetters> btext;  // the value's letters
  std::int16_t width;        // letter cells visible
  std::int16_t curpos;       // letters in btext
  std::int16_t cursor_pos;   // the visible cell of the cursor
  std::int16_t frame_start;  // the letter shown in cell 0
  std::uint16_t xpos, ypos;  // top-left corner of cell 0
  std::uint16_t txttype;     // kEntryGreek, kEntryLatin or kEntryNumber
  std::uint16_t fixed;       // 1 permanent, 0 floating
  std::uint8_t* back_save;   // what a shown floating field covers
  TriggerProc trigger;       // called when a floating field goes away
  bool cursor_shown;         // the cursor image is on the screen
};

extern Window* EntryObject;

Handle allocEntry();
Window* setEntryAttributes(Handle handle, AttrCursor cursor);
void makeEntry(Handle handle);
void doText(Handle handle, std::uint16_t key, std::uint16_t mod);
void E_AltProc(Handle handle);
void E_SwitchProc(Handle handle);
void EntryFocusOn(Handle handle);
void EntryFocusOff(Handle handle);

// Copies the value (at most value.size() - 1 characters and a 0).
void EntryGetValue(Handle handle, std::span<char> value);
// Replaces the value: blanks at both ends dropped, at most kEntryMaxChars
// characters, each added as if typed (characters the field refuses are
// skipped); the cursor on the first letter.
void EntrySetValue(Handle handle, const char* value);
// Gives the pick list these items (not copied) and remembers the field as
// the one whose list was filled last.
void EntrySetList(Handle handle, const char* const* items, std::int16_t count);
// Makes the field current and drops its pick list down when it has items.
void EntryMakeList(Handle handle);
// Makes the field the current object.
void EntrySelect(Handle handle);

// The field's parts, by their handles.
Handle EntryButtonHandle(Handle handle);
Handle EntryListHandle(Handle handle);
