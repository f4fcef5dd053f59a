// The screen core: graphics set-up, screen objects built from class
// templates and attribute lists, the current and the focus object, the
// hot-key and function-key tables, the key loop, and the screen-area helpers
// every class shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/graphics.h"

struct Window;

// A pointer to the cell that points at an object's record. The cell points
// at the record's first member, its Window core, so the core is **handle
// and the record is HandleRecord<T>(handle). Handles are allocated once per
// object and never freed. A part of another object (a button's list) is
// addressed by the address of the owner's Window* field that points at it.
using Handle = Window**;

// Procedures that attribute lists carry. Each identifier takes exactly its
// own kind: a cell of another kind reads as none.
using ButtonProc = int (*)();                                    // B_PROC
using TriggerProc = void (*)();                                  // E_TRIGGER
using ItemProc = void (*)(std::int16_t item, const char* text);  // L_PROC
// A function-key procedure.
using FuncKeyProc = void (*)();

// Identifiers of attribute lists. The high byte is the size of the
// argument in bytes (2 a word, 4 a pointer); above 100 the argument is a
// sequence of string pointers ended by a null pointer.
enum Attrib : std::uint16_t {
  END_LIST = 0,
  W_X = 0x201,
  W_Y = 0x202,
  W_WIDTH = 0x203,
  W_HEIGHT = 0x204,
};
inline constexpr std::uint16_t B_LABEL = 0x415;
inline constexpr std::uint16_t W_ALTKEY = 0x216;
inline constexpr std::uint16_t B_PROC = 0x417;
inline constexpr std::uint16_t E_WIDTH = 0x229;
inline constexpr std::uint16_t E_TYPE = 0x22A;
inline constexpr std::uint16_t E_VISIBLE = 0x22B;
inline constexpr std::uint16_t E_FIXED = 0x22C;
inline constexpr std::uint16_t E_TRIGGER = 0x42D;
inline constexpr std::uint16_t T_COLUMNS = 0x23E;
inline constexpr std::uint16_t T_ROWS = 0x23F;
inline constexpr std::uint16_t T_TITLE = 0x440;
inline constexpr std::uint16_t L_ALTKEY = 0x251;
inline constexpr std::uint16_t L_PROC = 0x452;
inline constexpr std::uint16_t L_ITEMS = 0x6553;
inline constexpr std::uint16_t L_TYPE = 0x254;

// One cell of an attribute list: an identifier or word argument, or a
// pointer argument (a string or one of the procedures). A literal 0 is the
// word 0 (END_LIST); nullptr is a null string pointer, which ends the items
// of L_ITEMS and reads as "none" for every pointer argument.
class AttrWord {
 public:
  constexpr AttrWord(int word) : value_(static_cast<std::uint16_t>(word)) {}
  constexpr AttrWord(const char* string) : value_(string) {}
  constexpr AttrWord(std::nullptr_t) : value_(static_cast<const char*>(nullptr)) {}
  constexpr AttrWord(ButtonProc proc) : value_(proc) {}
  constexpr AttrWord(TriggerProc proc) : value_(proc) {}
  constexpr AttrWord(ItemProc proc) : value_(proc) {}

  // Each accessor answers 0 or null when the cell holds something else.
  std::uint16_t word() const;
  std::int16_t signedWord() const { return static_cast<std::int16_t>(word()); }
  const char* string() const;
  ButtonProc buttonProc() const;
  TriggerProc triggerProc() const;
  ItemProc itemProc() const;

  bool isPointer() const { return !std::holds_alternative<std::uint16_t>(value_); }
  bool isNullPointer() const;
  // What the argument occupied in the original word lists: 2 bytes for a
  // word, 4 for a far pointer.
  std::size_t bytes() const { return isPointer() ? 4 : 2; }

 private:
  std::variant<std::uint16_t, const char*, ButtonProc, TriggerProc, ItemProc> value_;
};

using AttrList = std::vector<AttrWord>;

// A position in an attribute list. It is passed by value, so that every
// walk starts where it was handed over and none disturbs another. Past the
// end of the list every cell reads as END_LIST.
class AttrCursor {
 public:
  AttrCursor() = default;
  explicit AttrCursor(std::span<const AttrWord> list) : list_(list) {}
  // The cell at the cursor; the cursor moves past it.
  const AttrWord& next();
  bool atEnd() const { return pos_ >= list_.size(); }

 private:
  std::span<const AttrWord> list_;
  std::size_t pos_ = 0;
};

// The core that begins every screen object record, with the class's table
// of operations copied from its template. An empty slot is not called.
struct Window {
  std::uint16_t visible;
  std::int16_t left, top, right, bottom;
  std::int16_t AltKey;  // 'A' .. 'Z', or '0' for none
  Handle (*allocOb)();
  Window* (*setAttProc)(Handle handle, AttrCursor attributes);
  void (*makeProc)(Handle handle);
  void (*killProc)(Handle handle);
  void (*keyproc)(Handle handle, std::uint16_t key, std::uint16_t mod);
  void (*AltProc)(Handle handle);
  void (*SwitchProc)(Handle handle);
  void (*FocusOnProc)(Handle handle);
  void (*FocusOffProc)(Handle handle);
};

// The record of class T behind a handle. T is a standard-layout record
// whose first member is its Window core.
template <class T>
T* HandleRecord(Handle handle) {
  static_assert(std::is_standard_layout_v<T>);
  return reinterpret_cast<T*>(*handle);
}

// Enters graphics mode (empty fill in colour 0) and clears the hot-key and
// function-key tables.
void initWin();

// Creates an object of the class `tmpl`, applies `attributes`, draws it
// when visible, enters its hot key, and makes it current and focused.
// `parent` is not used.
Handle createOb(Handle parent, Window* tmpl, const AttrList& attributes);
void SetAttributes(Handle handle, const AttrList& attributes);
// W_X, W_Y, W_WIDTH, W_HEIGHT in list order; the others are skipped.
void setCoreAttributes(Window* core, AttrCursor cursor);
// Moves the cursor over the argument of `identifier`.
void dropArg(AttrCursor* cursor, std::uint16_t identifier);

// Reads keys and dispatches them, forever.
[[noreturn]] void keyLoop();
// One round of the key loop: waits for a key, then dispatches it.
void keyLoopStep();

void SetNewObject(Window* core, Handle handle);
void setFocus(Window* core, Handle handle);
void getFocus(Window** core, Handle* handle);
// The current object: the one activated last.
void getCurrent(Window** core, Handle* handle);
// `key` 0 to 9 for F1 to F10.
void BindFuncKey(int key, FuncKeyProc proc);
// The key's place in the table of Alt letters (0 to 25) and function keys
// (0 to 9 for F1 to F10); 0 when it is neither.
int letterOfScancode(std::uint16_t key);

// A copy of the rectangle (corners included), taken through TLGmalloc; the
// caller gives it back with TLGfree.
std::uint8_t* getScreenRec(int left, int top, int right, int bottom);
// The size in bytes of an image taken by getScreenRec.
std::size_t ScreenRecSize(const std::uint8_t* image);
// Puts such an image with its top-left corner at (x, y).
void putScreenRec(int x, int y, const std::uint8_t* image, plat::gfx::PutOp op);

// Moves the inside of the frame down by `lines` lines of 13 pixels (up for
// a negative count); the lines that come free are left blank.
void ScrollWindow(Window window, int lines);
// Inverts line `line` of the inside of the frame.
void HighLightLine(Window window, int line);
// Erases the inside of the frame.
void clearWindow(const Window* window);
// Erases the rectangle, corners included.
void clearArea(int left, int top, int right, int bottom);
