// The services every module of pelmar uses: the debug log and the
// fatal-error convention.
#pragma once

#include <cstdint>

// 1 when the debug switch was given; Debug() writes only then.
extern std::uint16_t debug_pelmar;

// printf-style line to the debug log pelmar.dbg; adds no line end. Only
// the program's own thread writes it (not a thread searching ahead).
void Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The fatal-error convention: leaves graphics mode, removes the busy clock's
// tick hook, writes "Fatal error number %d in %s at line %d\n" to the
// standard error stream and ends the process with `number` as exit code.
[[noreturn]] void FatalError(int number, const char* module, int line);
// The same for a corpus read that returned fewer bytes than asked:
// "Could not read %d bytes in %s at line %d\n", exit code 1.
[[noreturn]] void ReadError(long bytes, const char* module, int line);
// Leaves graphics mode and removes the tick hook, then ends with `code`,
// writing nothing (the paths that have said what they had to say already).
[[noreturn]] void ExitProgram(int code);

// A thread that searches ahead of the program's own thread hands a fault
// back instead of ending the process: there the three ways out above, and
// the matcher's stops, throw ThreadFault before they write or close
// anything. The thread's body catches it and gives the piece of work it
// was on back to the program's thread, which then meets the same fault and
// reports it as it always has. Set for the calling thread alone.
struct ThreadFault {};
void SetFaultsUnwind(bool on);
bool FaultsUnwind();

// Opens pelmar.dbg in the current directory for writing (an existing log is
// truncated); false when it cannot be opened.
bool OpenDebugLog();
