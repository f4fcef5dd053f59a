// The timer tick: about 18.2 ticks a second, as on the PC (vector 0x1C).
//
// There is one tick vector. A program hooks it by reading the current
// handler, installing its own and calling the old one from its handler on
// every tick (chaining); it unhooks by putting the old handler back. Handlers
// run with the machine lock held. With the window backend they run on a
// timer thread in real time; with the headless backend time is virtual and
// ticks happen only when the key script or a test advances it.
#pragma once

#include <cstdint>

namespace plat::timer {

using TickHandler = void (*)();

inline constexpr double kTicksPerSecond = 18.2065;

TickHandler getVector();
// A null handler installs the default one.
void setVector(TickHandler handler);
// The handler the machine starts with; it does nothing.
TickHandler defaultHandler();

// Ticks since start-up (wraps).
std::uint32_t tickCount();

}  // namespace plat::timer
