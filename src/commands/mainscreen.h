// The main screen: the fourteen screen objects of pelmar, their menus, and
// the function keys.
#pragma once

#include "ui/win.h"

// The handles of the main screen's objects.
extern Handle help_button;
extern Handle search_button;
extern Handle text_button;
extern Handle info_button;
extern Handle print_button;
extern Handle quit_button;
extern Handle word_entry;
extern Handle author_entry;
extern Handle work_entry;
extern Handle cit_entry;
extern Handle context_entry;
extern Handle sfile_entry;
extern Handle txtwin;
// No command reaches the version label; its handle only keeps the label owned.
extern Handle version_label;

// Binds F1 to F9 to their commands; F10 stays unbound.
void BindFunctionKeys();
// Start-up's screen: the screen core, the engine's notices installed on it
// (base/engine_notice.h), the function keys, the objects, the
// Context entry at "1" and applied, the Save Filename entry at
// "plmrsave.btx" and made the save file, and the Pattern entry focused.
void BringUpMainScreen();
// Creates the main screen's objects in their order. The last one created,
// the text window, is then current and focused.
void CreateMainScreen();

// The Quit button's action: asks, and on yes ends the program with code 0.
int ExitProc();
