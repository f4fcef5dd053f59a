// INSTALL: the installer's dialogue. It surveys the machine, copies the
// program files from a source directory (normally the distribution
// diskette) to a destination it can create, and writes the configuration
// record pelmar.cfg into the program directory.
//
// Exit codes: 0 after a complete run or when the user quits (and when the
// machine falls short without -F), 1 after the listing of -S, 2 when a
// program file could not be copied, 3 when the configuration file could
// not be written; the last two also write the error to standard error.
#pragma once

#include <optional>
#include <string>

#include "base/config.h"

// The configuration record being filled; zero at start.
extern CFG config;
// Drive numbers (0 for A) of the source and the destination.
extern int src_drv;
extern int dest_drv;
// The source and destination directories as typed (nothing until chosen).
extern std::optional<std::string> src_path;
extern std::optional<std::string> dest_path;
// The program files to install.
inline constexpr int src_file_count = 3;
extern const char* const src_files[src_file_count];
// The switches -F and -S.
extern bool force;
extern bool show;
// The installer's title, shown on every screen.
extern const char* const title;

inline constexpr int kExitCopyFailed = 2;
inline constexpr int kExitConfigFailed = 3;

// The installer's main: command line, survey, menu, end messages. Ends the
// process; never returns.
[[noreturn]] int InstallMain(int argc, char** argv);

// The main menu: 0 both, 1 install only, 2 configure only, 3 quit, -1 Escape.
int IntroScr();
void Install();
// False when the configuration file could not be written.
bool Config();
// Writes the record into the program directory; false when it cannot be
// created or not all of it was written.
bool WriteConfig();

// 0 when the directory exists on the drive, -1 if not, or if the path holds
// a colon (a drive letter of its own). A path without a leading backslash
// gets one (the caller's string changes).
int CheckPath(int drive, std::string& path);
// Creates the directories of path on drive, part by part: 0 when done,
// negative when a creation failed or the path holds a colon.
int MakePath(int drive, const std::string& path);
// 0 when all files are in the directory, -1 when one is missing.
int CheckSrcFiles(int drive, const std::string& path, const char* const files[], int file_count);
// Copies the program files; a failed copy ends the installer.
void CopyFiles();

// Ends at the user's request.
[[noreturn]] void Abort();
// Ends the process with the console closed.
[[noreturn]] void InstallExit(int code);
