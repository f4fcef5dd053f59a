// BUTTON: framed labels. A menu button owns a pick list that drops down
// under it when the button is activated; the Quit button has a procedure
// and no list.
#pragma once

#include "ui/list.h"
#include "ui/win.h"

struct Button {
  Window window;
  // The pick list's core; the address of this field is the list's handle.
  Window* list;
  const char* label;  // not copied
  ButtonProc ActProc;  // may be empty; its result is not used
};

extern Window* ButtonObject;

// The parts of a button, also for the entry fields that own one.
Button* NewButton();
Handle ButtonListHandle(Button* button);
// Sizes the button from its label: 8 pixels a character and 4, 12 high.
void SizeButton(Button* button);

Handle allocButton();
Window* setButtonAttributes(Handle handle, AttrCursor cursor);
void makeButton(Handle handle);
void B_AltProc(Handle handle);
void B_SwitchProc(Handle handle);
// Drops the list down under the button.
void ButtonMakeList(Handle handle);
// Inverts the button's rectangle.
void buttonOn(Handle handle);
