// The application: start-up, the break handler and the program proper.
#pragma once

#include <cstdint>

// The break handler; answers 0 (end the process at once, exit code 0).
int CatchSignal();

// The program proper, handed to the platform by main(); never returns.
int PelmarMain(int argc, char** argv);

// Start-up steps 1 and 2: the switch in the second character of the first
// argument. D sets debug_pelmar and opens the debug log (ending the process
// with "Cant open debug file" and exit code 1 when it cannot be opened).
// Returns interface_test: 1 for I, else 0.
std::uint16_t ReadSwitches(int argc, char** argv);
