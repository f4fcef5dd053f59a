// The parallel printer ports.
//
// The machine profile gives each port that has a printer its output
// ("printer N = OUTPUT", N = 0 for the first port): a host file (relative
// to the profile's directory) to which the bytes are appended, or, written
// "|COMMAND", a command run through the host's shell (from the current
// directory) that gets the bytes on its standard input, such as a print
// spooler.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace plat::printer {

// BIOS printer status bits.
inline constexpr int kNotBusy = 0x80;
inline constexpr int kAcknowledge = 0x40;
inline constexpr int kOutOfPaper = 0x20;
inline constexpr int kSelected = 0x10;
inline constexpr int kIoError = 0x08;
inline constexpr int kTimeOut = 0x01;

// Status of port `port` (0 for the first; ports 0 to 3):
//   "not busy | selected"  the port is ready: its file can be written (an
//                          existing writable file, or a missing one in a
//                          writable directory), or it names a command;
//   "selected | I/O error" its file cannot be written;
//   "time out"             the profile gives the port no output.
int status(int port);
// Sends one byte to the standard printer device: the configured port with
// the lowest number. The byte goes to the port's file (created when
// missing) or command (started with the first byte) and is flushed at once.
// False when no port is configured or the output cannot be written.
bool write(std::uint8_t byte);
// Whether a write since the output was last released failed (the file
// could not be written, the command took no more bytes). Printing that runs
// on many pages asks this to stop early.
bool writeFailed();

// What became of the output that release() let go of.
enum class Fault {
  None,
  Offline,  // a byte could not be handed over (the file, or a command that took no input)
  Command,  // the command ended with a status other than 0, by a signal, or not in time
  Pages,    // the virtual printer's PDF or PNG pages could not be written
};
struct Outcome {
  Fault fault = Fault::None;
  std::string reason;  // what went wrong, for a notice ("" when nothing did)
};

// Lets go of the output that write() holds open: a file is closed, a
// command's input is closed and the command waited for, at most
// commandWait(); a command still running then is left to itself (and said
// so in the outcome). The next write opens the output again.
Outcome release();

// How long release() waits for a command to end, and how long write()
// waits for a command to take a byte: 5 s unless set otherwise (tests set
// it short).
std::chrono::milliseconds commandWait();
void setCommandWait(std::chrono::milliseconds wait);

}  // namespace plat::printer
