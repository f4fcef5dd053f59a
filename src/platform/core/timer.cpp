#include "platform/timer.h"

#include <atomic>

#include "platform/core/internal.h"
#include "platform/core/lock.h"

namespace plat::timer {
namespace {

void doNothing() {}

std::atomic<TickHandler> g_vector{&doNothing};
std::atomic<std::uint32_t> g_ticks{0};

}  // namespace

TickHandler getVector() { return g_vector.load(); }

void setVector(TickHandler handler) { g_vector.store(handler != nullptr ? handler : &doNothing); }

TickHandler defaultHandler() { return &doNothing; }

std::uint32_t tickCount() { return g_ticks.load(); }

}  // namespace plat::timer

namespace plat::detail {

void runTick() {
  LockHolder lock;
  timer::g_ticks.fetch_add(1);
  timer::g_vector.load()();
}

void resetTimer() {
  timer::g_ticks.store(0);
  timer::g_vector.store(&timer::doNothing);
}

}  // namespace plat::detail
