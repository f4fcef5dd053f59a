// The process: start, break requests and the end.
//
// main() of each graphical program hands its real entry point to run(),
// which picks the backend from PELMAR_VIDEO ("sdl" or "headless"; default
// sdl when a display is available, else headless), runs the program on its
// own thread while the window thread presents the screen and feeds keys
// (headless: on the calling thread), and never returns.
#pragma once

#include <cstdio>

namespace plat {

using ProgramMain = int (*)(int argc, char** argv);

[[noreturn]] void run(int argc, char** argv, ProgramMain program);

// Ends the process in order: graphics closed, the tick vector restored, the
// screenshot of PELMAR_SCREENSHOT written, streams flushed. Safe from any
// thread.
[[noreturn]] void exitProcess(int code);

// The break handler (Ctrl-Break, Ctrl-C, closing the window, a headless
// script that ran out). A handler that answers 0 asks for the process to
// end at once with exit code 0; any other answer lets the program go on.
// Without a handler a break ends the process with exit code 0.
using BreakHandler = int (*)();
void setBreakHandler(BreakHandler handler);
// Raises a break request as the keyboard would.
void requestBreak();

// The standard streams, for the programs' messages.
std::FILE* standardOutput();
std::FILE* standardError();

}  // namespace plat
