// The process: start, break requests and the end.
//
// main() of each graphical program hands its real entry point to run(),
// which picks the backend from PELMAR_VIDEO ("sdl" or "headless"; default
// sdl when DISPLAY or WAYLAND_DISPLAY is set, else headless), runs the
// program on its own thread while the window thread presents the screen and
// feeds keys (headless: on the calling thread), and never returns. When no
// window can be opened it says so in one line on the standard error stream
// and runs headless. A program that links no window backend (the library
// pelmar_platform_sdl) always runs headless, and says so in one line when
// PELMAR_VIDEO=sdl asks for a window. The headless backend reads the key
// script named by PELMAR_KEYS (see headless.h). Ctrl-C in the terminal
// (SIGINT) is a break request with either backend. When the program
// function returns, its result ends the process as exitProcess() would.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace plat {

using ProgramMain = int (*)(int argc, char** argv);

[[noreturn]] void run(int argc, char** argv, ProgramMain program);

// Ends the process in order: graphics closed, the tick vector restored and
// the real-time tick stopped, the screen written as a PNG to the file named
// by PELMAR_SCREENSHOT (when set; the last screen, kept through the close),
// streams flushed, the window taken down. Safe from any thread; a second
// call from another thread while the first is ending just waits for it.
[[noreturn]] void exitProcess(int code);

// The break handler (Ctrl-Break, Ctrl-C, closing the window, a headless
// script that ran out). A handler that answers 0 asks for the process to
// end at once with exit code 0; any other answer lets the program go on.
// Without a handler a break ends the process with exit code 0.
using BreakHandler = int (*)();
void setBreakHandler(BreakHandler handler);
// Raises a break request as the keyboard would. The handler runs with the
// machine lock held; the process ends after the lock is let go.
void requestBreak();

// The standard streams, for the programs' messages.
std::FILE* standardOutput();
std::FILE* standardError();

// The folder of the running program's executable, ending in '/'; empty when
// the host cannot tell.
std::string programDirectory();

// The whole of the host file at `path` (a host path, not a DOS name), for a
// program's own files installed beside it; nothing when it cannot be read
// or holds more than max_bytes.
std::optional<std::string> readProgramFile(const std::string& path, std::size_t max_bytes);

}  // namespace plat
