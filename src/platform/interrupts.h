// The machine lock: what "interrupts off" was on the PC.
//
// The timer-tick handler runs with the lock held, and so does every drawing
// operation. Code that must not be interleaved with a tick (a sequence that
// the tick handler also touches) holds an InterruptGuard for its duration.
// The lock is recursive, so a guarded sequence may call drawing operations.
#pragma once

namespace plat {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

}  // namespace plat
