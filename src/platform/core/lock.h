// The machine lock behind InterruptGuard, as seen from inside the platform.
//
// A recursive lock of our own (rather than std::recursive_mutex) so that a
// thread that waits for a key can let go of all its levels at once and take
// them back afterwards, as the BIOS keyboard service enabled interrupts
// while it waited; and so that the tick and window threads can give up
// waiting for it when the process is ending.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat::detail {

class MachineLock {
 public:
  void lock();
  void unlock();
  // Waits for the lock until it is free or `give_up` is set; true when taken.
  bool lockUnless(const std::atomic<bool>& give_up);
  // Waits at most `timeout`; true when taken.
  bool lockFor(std::chrono::milliseconds timeout);
  bool heldByMe();
  // Releases every level the calling thread holds and returns their number
  // (0 when it held none); reacquire() takes them back.
  int releaseAll();
  void reacquire(int depth);

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::thread::id owner_;
  int depth_ = 0;
};

MachineLock& machineLock();

// RAII holder of one level of the machine lock.
class LockHolder {
 public:
  LockHolder() { machineLock().lock(); }
  ~LockHolder() { machineLock().unlock(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
};

// Lets go of every level the calling thread holds for the lifetime of the
// object (used around waits that must not stop the tick).
class LockReleaser {
 public:
  LockReleaser() : depth_(machineLock().releaseAll()) {}
  ~LockReleaser() { machineLock().reacquire(depth_); }
  LockReleaser(const LockReleaser&) = delete;
  LockReleaser& operator=(const LockReleaser&) = delete;

 private:
  int depth_;
};

}  // namespace plat::detail
