// The output commands: printing the current citation with its context,
// printing or saving every match of the current pattern through the whole
// author/work list, printing or saving the canon entry of the open work,
// and saving the current citation to the file named in the Save Filename
// entry.
//
// Printing goes to the configured printer port and is refused with
// "Printer Offline -- Unable to print" when the printer does not answer
// (no port configured, or no configuration after an interface-test start).
// After each print command the port's output is let go, so that a print
// spooler behind it gets one job per command.
#pragma once

#include <cstdint>

// The Output menu's procedure: items 0 to 2 print, items 3 to 5 set
// save_mode and show the Save Filename entry, whose trigger then saves.
// Refused before any text is open.
void OutputCallback(std::int16_t print_type, const char* print_selection);
// F8: prints the current line of the open work with its context.
void PrintThisCit();
// Output item 1: prints every match of the current pattern, from the first
// entry of the author/work list on, until Escape is pressed.
void PrintAllCits();
// The Save Filename entry's trigger: makes the entry's value the save file
// and saves as save_mode says, then sets save_mode back to 3.
void SaveTextTrigger();
// save_mode 4: saves every match, as PrintAllCits prints them.
void SaveAllCits();
// F9: appends the current citation to the current save file at once. Before
// any text was loaded nothing is written. A save that fails shows a notice
// naming the file and the reason.
void SaveCitationKey();

// The walk over every match, shared by PrintAllCits and SaveAllCits.
//
// Moves to the first entry of the author/work list, makes its author
// current with its work lists, and opens the first work from there that
// holds a match (text_search becomes 1); 1 when there is one.
std::uint16_t RewindToFirstMatch();
// With `notice` up (three lines, the last "Press <Escape> to Stop"), and
// while `found` is 1: tests for Escape and stops if it was pressed, puts
// the current match out (stopping when `put_out` answers false: the save or
// the print failed) and steps to the next match. Answers the number of
// matches put out. Afterwards the Author and Work entries and the text
// window show the match the walk stands on.
int WalkMatches(std::uint16_t found, bool (*put_out)(), const char* notice);

// Start-up's printer set-up: selects the Epson FX driver (which reads the
// font file) and, when the printer on the configured port answers,
// prepares it with the Greek set. A printer that does not answer is no
// error.
void SetUpPrinter();
// 1 when the printer on the configured port answers.
int PrinterReady();
