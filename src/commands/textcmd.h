// The text commands: opening the current work, stepping to the next work
// of the author/work list, searching the current work, going to a
// citation, stepping to the next match across works, and the context. They
// walk over the works with commands/walk.h.
#pragma once

#include <cstdint>

#include "ui/win.h"

// Items of the Text menu.
enum text_opts { OPENCURR = 0, OPENNEXT = 1, SEARCHCURR = 2, GOTOCIT = 3, SETCONTEXT = 4 };

// The Text menu's procedure.
void TextListCallback(std::int16_t selection_num, const char* selection);
// F4: opens the current work and shows it.
void GetTextForWord();
// F5: moves to the next work of the list that opens (in search mode: the
// next that holds a match) without drawing it; the text window shows it at
// its next key.
void SetNextWork();
// F6: the next match, in this work or a following one.
void GotoNextMatch();
// F7: the citation typed into the Cit. entry, in the current work.
void GoToCitation();

// Applies the Context entry's number as the work's context; 0 or no number
// leaves it as it is.
void SetNewContext();

// The text window's key procedure. Every command draws the work it opens,
// so the window already shows the open work when a key reaches it.
void TextWindowKey(Handle handle, std::uint16_t key, std::uint16_t mod);
