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

// Status of port `port` (0 for the first): "not busy | selected" when the
// machine profile gives the port an output file, "time out" otherwise.
int status(int port);
// Sends one byte to the standard printer device (the first configured port).
// False when it cannot be written.
bool write(std::uint8_t byte);

}  // namespace plat::printer
