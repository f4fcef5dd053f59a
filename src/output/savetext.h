// SAVETEXT: citations of the open work saved to a text file.
//
// A save writes one record: the full dotted citation of the current line,
// the lines from the current line minus the context to the current line
// plus the context (clipped to the loaded text), each as its Beta Code
// bytes up to its first ID byte or NUL, and a separator of 26 hyphens;
// every line ends with "\n". The file is kept open between saves: the first
// save of a run and the first save after the name was changed start the
// file empty; later saves follow. Every record is written at the end of the
// file, so that text another stream has appended meanwhile (the canon save)
// stays in front of it, and is flushed before the save returns.
#pragma once

#include <cstddef>

// The longest name kept, with its terminator.
inline constexpr std::size_t kSaveFilenameSize = 128;
// The name an empty file name stands for.
inline constexpr const char* kDefaultSaveFile = "plmrsave.btx";

// The current save file name; empty until the first SetSaveFile.
extern char save_filename[kSaveFilenameSize];

// Makes `filename` (writable, at least 13 bytes) the save file name; an
// empty name is first replaced by "plmrsave.btx" in the caller's buffer.
// A name other than the current one makes the next save start that file
// afresh; the change stays pending until a save opens the file.
void SetSaveFile(char* filename);

// Opens the save file as the next save would: afresh (created, or emptied)
// when it is the first save of the run or the name was changed. Text that
// another stream appends to the file (the canon entry) calls this first, so
// that no later save empties what it wrote. Answers false when the file
// cannot be opened.
bool PrepareSaveFile();

// Appends one record for the current line of the open work. Answers 1 when
// the record was written; 0, leaving the file untouched, when no work text
// is loaded (nothing to save) or the file cannot be opened (the next save
// tries again).
int SaveCurrentCit();

// Closes the save file; the next save opens it afresh, as at the start of
// a run.
void CloseSaveFile();
