// The parallel printer ports.
#pragma once

#include <cstdint>

namespace plat::printer {

// BIOS printer status bits.
inline constexpr int kNotBusy = 0x80;
inline constexpr int kAcknowledge = 0x40;
inline constexpr int kOutOfPaper = 0x20;
inline constexpr int kSelected = 0x10;
inline constexpr int kIoError = 0x08;
inline constexpr int kTimeOut = 0x01;

// Status of port `port` (0 for the first; ports 0 to 3): "not busy |
// selected" when the machine profile gives the port an output file
// ("printer N = FILE"), "time out" otherwise.
int status(int port);
// Sends one byte to the standard printer device: the configured port with
// the lowest number. The byte is appended to the port's file (created when
// missing, relative to the profile's directory) and flushed at once.
// False when no port is configured or the file cannot be written.
bool write(std::uint8_t byte);

}  // namespace plat::printer
