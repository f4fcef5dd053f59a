// Worker threads on the host's threads.
#include "platform/threads.h"

#include <thread>
#include <vector>

namespace plat {

int hardwareThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

struct ThreadGroup::Threads {
  std::vector<std::thread> list;
};

ThreadGroup::ThreadGroup(int count, std::function<void(int)> body)
    : threads_(std::make_unique<Threads>()) {
  for (int i = 0; i < count; ++i) threads_->list.emplace_back([body, i] { body(i); });
}

ThreadGroup::~ThreadGroup() {
  for (std::thread& t : threads_->list) t.join();
}

}  // namespace plat
