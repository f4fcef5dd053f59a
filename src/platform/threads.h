// Worker threads for the engine's look-ahead: a group of threads, each
// running one function to its end, and how many threads the machine runs
// at once. The screen, the keyboard and the timer stay on the program's own
// thread; what runs here touches none of them.
#pragma once

#include <functional>
#include <memory>

namespace plat {

// The number of threads the host's processors run at once, at least 1.
int hardwareThreads();

// `count` threads, thread i running body(i); the destructor waits for all
// of them to end, so the body must be told to stop before it.
class ThreadGroup {
 public:
  ThreadGroup(int count, std::function<void(int)> body);
  ~ThreadGroup();
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

 private:
  struct Threads;
  std::unique_ptr<Threads> threads_;
};

}  // namespace plat
