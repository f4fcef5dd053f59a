// The tick vector, its chaining, and the machine lock the tick runs under.
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace {

using namespace plat;

timer::TickHandler g_old_first = nullptr;
timer::TickHandler g_old_second = nullptr;
int g_first = 0;
int g_second = 0;

void firstTick() {
  ++g_first;
  g_old_first();
}
void secondTick() {
  ++g_second;
  g_old_second();
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    g_first = 0;
    g_second = 0;
  }
};

TEST_F(TimerTest, HandlersChainAndUnhookInOrder) {
  EXPECT_EQ(timer::getVector(), timer::defaultHandler());
  g_old_first = timer::getVector();
  timer::setVector(&firstTick);
  g_old_second = timer::getVector();
  timer::setVector(&secondTick);
  headless::advanceTicks(3);
  EXPECT_EQ(g_first, 3);
  EXPECT_EQ(g_second, 3);
  timer::setVector(g_old_second);  // the second unhooks
  headless::advanceTicks(2);
  EXPECT_EQ(g_first, 5);
  EXPECT_EQ(g_second, 3);
  timer::setVector(g_old_first);
  EXPECT_EQ(timer::getVector(), timer::defaultHandler());
  EXPECT_EQ(timer::tickCount(), 5u);
  timer::setVector(nullptr);
  EXPECT_EQ(timer::getVector(), timer::defaultHandler());
}

TEST_F(TimerTest, VirtualTimeStandsStillWithoutTicks) {
  timer::setVector(&firstTick);
  g_old_first = timer::defaultHandler();
  for (int i = 0; i < 1000; ++i) (void)kbd::keyAvailable();
  EXPECT_EQ(g_first, 0);
  EXPECT_EQ(timer::tickCount(), 0u);
}

TEST_F(TimerTest, ResetRestoresTheDefaultVectorAndCount) {
  timer::setVector(&firstTick);
  g_old_first = timer::defaultHandler();
  headless::advanceTicks(4);
  headless::reset();
  EXPECT_EQ(timer::getVector(), timer::defaultHandler());
  EXPECT_EQ(timer::tickCount(), 0u);
}

std::atomic<bool> g_tick_ran{false};
void markTick() { g_tick_ran = true; }

TEST_F(TimerTest, ATickFromAnotherThreadWaitsForTheInterruptGuard) {
  timer::setVector(&markTick);
  g_tick_ran = false;
  std::thread ticker;
  {
    InterruptGuard guard;
    {
      InterruptGuard nested;  // the lock is recursive
      gfx::putPixel(0, 0, gfx::kWhite);
    }
    ticker = std::thread([] { headless::advanceTicks(1); });
    // The tick cannot run while the guard is held; yielding a while gives
    // it every chance to break in if it could.
    for (int i = 0; i < 200; ++i) std::this_thread::yield();
    EXPECT_FALSE(g_tick_ran.load());
  }
  ticker.join();
  EXPECT_TRUE(g_tick_ran.load());
}

TEST_F(TimerTest, HeadlessSpeakerCountsBeepsAndReturnsAtOnce) {
  speaker::beep(440, 200);
  speaker::beep(440, 200);
  EXPECT_EQ(headless::beepCount(), 2);
  headless::reset();
  EXPECT_EQ(headless::beepCount(), 0);
}

}  // namespace
