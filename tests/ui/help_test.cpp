// Help screens: their pictures, any key closes them without passing it on,
// and the screen comes back as it was.
#include "ui/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "support/scoped_swap.h"
#include "ui/golden.h"
#include "ui/greek.h"
#include "ui/win.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(PELMAR_SOURCE_DIR) / "tests/ui/golden";

class HelpScreens : public testing::Test {
 protected:
  testsupport::ScopedSwap<std::uint16_t> latin_mode_{latin_mode, 0};
  void SetUp() override {
    plat::headless::reset();
    initWin();
    // Something under the notice, so that a screen not put back shows.
    for (int y = 0; y < 200; y += 12) plat::gfx::outTextXY(0, y, std::string(80, 'x'));
    // One file a test: ctest runs the tests of this fixture side by side.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    shot_ = std::filesystem::path(PELMAR_BINARY_DIR) / ("help_shot_" + test + ".png");
    std::filesystem::remove(shot_);
  }
  std::filesystem::path shot_;
};

TEST_F(HelpScreens, EachScreenShowsItsTextAndGoesOnAnyKey) {
  const struct {
    int type;
    const char* name;
    const char* closing_key;
  } screens[] = {{0, "help_keyboard", "F1"}, {1, "help_patterns", "Alt-Q"}, {2, "help_commands", "Esc"}};
  for (const auto& s : screens) {
    const auto before = plat::gfx::snapshot();
    ASSERT_TRUE(plat::headless::addScript("shot " + shot_.string() + "\n" + s.closing_key + "\n"));
    help(s.type);
    EXPECT_TRUE(golden::ShotMatches(kGolden, s.name, shot_)) << s.name;
    EXPECT_EQ(plat::gfx::snapshot(), before) << s.name << ": the screen is put back";
    EXPECT_FALSE(plat::kbd::kbhit()) << s.name << ": the key is not passed on";
    EXPECT_EQ(plat::headless::pendingItems(), 0u);
  }
}

TEST_F(HelpScreens, AnUnknownScreenShowsNothingAndReadsNoKey) {
  const auto before = plat::gfx::snapshot();
  plat::headless::pushKey(0x1C0D);
  help(3);
  help(-1);
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_TRUE(plat::kbd::kbhit());
}

}  // namespace
