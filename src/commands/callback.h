// CALLBACK: the Find menu's procedure, which runs the search commands
// (commands/search.h) and switches the diacriticals mode.
#pragma once

#include <cstdint>

// Items of the Find menu.
enum menu_opts { WORKS = 0, WORDLIST = 1, ALLTEXT = 2, AUTHORS = 3, DIGNORE = 4 };

// The Find menu's item texts for the two diacriticals modes: entry 0 for
// search type 0 (all marks ignored), entry 1 for type 1.
extern const char* const smlist[2];

// The Find menu's procedure. Items 0 to 3 run the search commands; item 4
// switches the diacriticals mode and renames itself. Any other item number
// is fatal (99).
void GetWordList(std::int16_t selection_num, const char* selection);
