// The busy clock and Escape polling.
#include "base/intr.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "platform/timer.h"
#include "ui/win.h"

namespace {

constexpr std::array<std::uint16_t, 9> kIcon0 = {0x0000, 0x3FF0, 0x1860, 0x0CC0, 0x0780,
                                                 0x0FC0, 0x1FE0, 0x3FF0, 0x0000};
constexpr std::array<std::uint16_t, 9> kIcon1 = {0x0000, 0x3FF0, 0x1FE0, 0x0FC0, 0x0780,
                                                 0x0CC0, 0x1860, 0x3FF0, 0x0000};
constexpr int kBlank = -1;
constexpr int kOther = -2;

int ticks_seen = 0;
void countTick() { ++ticks_seen; }

bool areaHolds(const std::array<std::uint16_t, 9>& rows) {
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 16; ++c) {
      const int want = (rows[static_cast<std::size_t>(r)] >> (15 - c)) & 1;
      if (plat::gfx::getPixel(400 + c, 3 + r) != want) return false;
    }
  }
  return true;
}

// Which picture the 16 x 9 area at (400, 3) shows.
int iconShown() {
  if (areaHolds({})) return kBlank;
  if (areaHolds(kIcon0)) return 0;
  if (areaHolds(kIcon1)) return 1;
  return kOther;
}

class BusyClock : public testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    initWin();
    ticks_seen = 0;
    plat::timer::setVector(countTick);
    ClockSetup();
  }
  void TearDown() override {
    ClockToggle(0);
    ClockShutdown();
  }
  // Advances one tick at a time until a picture appears; the number of ticks.
  int ticksToFirstPicture() {
    for (int n = 1; n <= 20; ++n) {
      plat::headless::advanceTicks(1);
      const int shown = iconShown();
      if (shown == 0 || shown == 1) return n;
    }
    return 0;
  }
};

TEST_F(BusyClock, ChainsEveryTickAndUnhooksToThePreviousHandler) {
  plat::headless::advanceTicks(45);
  ClockToggle(1);
  plat::headless::advanceTicks(45);
  EXPECT_EQ(ticks_seen, 90);
  ClockShutdown();
  EXPECT_EQ(plat::timer::getVector(), countTick);
}

TEST_F(BusyClock, AlternatesTheTwoPicturesEveryTwentyTicks) {
  // Over a filled area: a picture takes the area's pixels, set and clear.
  plat::gfx::setFillStyle(plat::gfx::FillStyle::Solid, plat::gfx::kWhite);
  plat::gfx::bar(390, 0, 430, 20);
  plat::gfx::setFillStyle(plat::gfx::FillStyle::Empty, plat::gfx::kBlack);
  EXPECT_EQ(iconShown(), kOther);

  ClockToggle(1);
  const int first_ticks = ticksToFirstPicture();
  ASSERT_GE(first_ticks, 1);
  const int first = iconShown();
  ASSERT_TRUE(first == 0 || first == 1);
  plat::headless::advanceTicks(19);
  EXPECT_EQ(iconShown(), first);
  plat::headless::advanceTicks(1);
  EXPECT_EQ(iconShown(), 1 - first);
  plat::headless::advanceTicks(20);
  EXPECT_EQ(iconShown(), first);
  plat::headless::advanceTicks(30);
  EXPECT_EQ(iconShown(), 1 - first);
  EXPECT_EQ(plat::gfx::getPixel(399, 3), 1);  // beside the area nothing changed
  EXPECT_EQ(plat::gfx::getPixel(416, 11), 1);

  ClockToggle(0);
  EXPECT_EQ(iconShown(), kBlank);
  plat::headless::advanceTicks(60);
  EXPECT_EQ(iconShown(), kBlank);
}

TEST_F(BusyClock, StoppedBeforeTheFirstFlipLeavesTheAreaBlank) {
  // Find the moment of a flip, so that the next run stops in between.
  ClockToggle(1);
  ASSERT_GE(ticksToFirstPicture(), 1);
  ClockToggle(0);
  ASSERT_EQ(iconShown(), kBlank);

  ClockToggle(1);
  plat::headless::advanceTicks(19);
  EXPECT_EQ(iconShown(), kBlank);
  ClockToggle(0);
  EXPECT_EQ(iconShown(), kBlank);

  // And the next run draws and erases again.
  ClockToggle(1);
  ASSERT_GE(ticksToFirstPicture(), 1);
  ClockToggle(0);
  EXPECT_EQ(iconShown(), kBlank);
}

TEST(CheckForEscape, DiscardsKeysBeforeTheEscapeAndKeepsThoseBehindIt) {
  plat::headless::reset();
  plat::headless::pushKey(0x1E61);  // a
  plat::headless::pushKey(0x4800);  // Up
  plat::headless::pushKey(plat::key::kEscape);
  plat::headless::pushKey(0x3062);  // b
  plat::headless::pushKey(plat::key::kEnter);
  EXPECT_EQ(CheckForEscape(), 1);
  ASSERT_TRUE(plat::kbd::keyAvailable());
  EXPECT_EQ(plat::kbd::readKey(), 0x3062);
  EXPECT_EQ(plat::kbd::readKey(), plat::key::kEnter);
  EXPECT_FALSE(plat::kbd::keyAvailable());
}

TEST(CheckForEscape, WithoutEscapeEmptiesTheBufferAndAnswersZero) {
  plat::headless::reset();
  EXPECT_EQ(CheckForEscape(), 0);
  plat::headless::pushKey(0x1E61);
  plat::headless::pushKey(0x1A1B);  // Ctrl-[: the Escape character, but not the Escape key
  EXPECT_EQ(CheckForEscape(), 0);
  EXPECT_FALSE(plat::kbd::keyAvailable());
}

}  // namespace
