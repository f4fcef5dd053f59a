// HELP: the three help screens, each a notice over most of the screen that
// stays up until any key is pressed (the key is discarded).
#pragma once

// 0 KeyboardHelp, 1 PatternHelp, 2 CommandHelp; any other value shows
// nothing.
void help(int help_type);
// The Greek keyboard: every key with the glyph it types.
void KeyboardHelp();
// The pattern syntax.
void PatternHelp();
// The command keys.
void CommandHelp();
