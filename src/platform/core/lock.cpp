#include "platform/core/lock.h"

#include "platform/interrupts.h"

namespace plat::detail {

void MachineLock::lock() {
  const auto me = std::this_thread::get_id();
  std::unique_lock guard(mutex_);
  if (depth_ > 0 && owner_ == me) {
    ++depth_;
    return;
  }
  freed_.wait(guard, [this] { return depth_ == 0; });
  owner_ = me;
  depth_ = 1;
}

void MachineLock::unlock() {
  std::unique_lock guard(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
  if (--depth_ == 0) {
    owner_ = std::thread::id();
    guard.unlock();
    freed_.notify_all();
  }
}

bool MachineLock::lockUnless(const std::atomic<bool>& give_up) {
  const auto me = std::this_thread::get_id();
  std::unique_lock guard(mutex_);
  if (depth_ > 0 && owner_ == me) {
    ++depth_;
    return true;
  }
  // The flag is not tied to our mutex, so look at it now and then.
  while (depth_ != 0) {
    if (give_up.load()) return false;
    freed_.wait_for(guard, std::chrono::milliseconds(10));
  }
  if (give_up.load()) return false;
  owner_ = me;
  depth_ = 1;
  return true;
}

bool MachineLock::lockFor(std::chrono::milliseconds timeout) {
  const auto me = std::this_thread::get_id();
  std::unique_lock guard(mutex_);
  if (depth_ > 0 && owner_ == me) {
    ++depth_;
    return true;
  }
  if (!freed_.wait_for(guard, timeout, [this] { return depth_ == 0; })) return false;
  owner_ = me;
  depth_ = 1;
  return true;
}

bool MachineLock::heldByMe() {
  std::lock_guard guard(mutex_);
  return depth_ > 0 && owner_ == std::this_thread::get_id();
}

int MachineLock::releaseAll() {
  std::unique_lock guard(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return 0;
  const int held = depth_;
  depth_ = 0;
  owner_ = std::thread::id();
  guard.unlock();
  freed_.notify_all();
  return held;
}

void MachineLock::reacquire(int depth) {
  if (depth <= 0) return;
  lock();
  std::lock_guard guard(mutex_);
  depth_ += depth - 1;
}

MachineLock& machineLock() {
  static MachineLock lock;
  return lock;
}

}  // namespace plat::detail

namespace plat {

InterruptGuard::InterruptGuard() { detail::machineLock().lock(); }
InterruptGuard::~InterruptGuard() { detail::machineLock().unlock(); }

}  // namespace plat
