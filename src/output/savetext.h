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
// stays in front of it, and is handed to the host in one write before the
// save returns: the file holds whole records only, also when a write fails
// (the record that failed is taken back) or the program is ended meanwhile.
#pragma once

#include <cstddef>
#include <string>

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
// is loaded (nothing to save); -1 when the file cannot be opened (the next
// save tries again) or the record cannot be written (the file keeps the
// records before it): SaveFailure() then gives the notice to show.
int SaveCurrentCit();

// The notice of the last save that answered -1, naming the file and the
// host's reason: "  Could not write plmrsave.btx: No space left on device  ".
const char* SaveFailure();

// The same notice for `filename` and the reason of the last failed open or
// write of a file (plat::dos::lastError), for the saves of other modules.
std::string SaveFailureNotice(const char* filename);

// Closes the save file; the next save opens it afresh, as at the start of
// a run.
void CloseSaveFile();
