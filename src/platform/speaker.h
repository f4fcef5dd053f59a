// The PC speaker.
#pragma once

namespace plat::speaker {

// Sounds a tone and returns when it has ended. The window backend plays it
// (when the host has audio); the headless backend only counts it.
void beep(int frequency_hz, int duration_ms);

}  // namespace plat::speaker
