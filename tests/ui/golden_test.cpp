// The golden comparison itself: a screen that differs from its golden file
// fails, whatever the environment asks, and leaves the golden file as it was
// and the files that scripts/renew-goldens offers beside each other.
#include "ui/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/graphics.h"
#include "platform/headless.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A golden folder of its own holding the blank screen as NAME.png, where
// NAME is the test's name (ctest runs the tests side by side, and the
// failure folders are named after the golden files).
class GoldenCompare : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    plat::headless::reset();
    plat::gfx::open();
    ASSERT_TRUE(plat::gfx::savePng(golden_file_.string().c_str()));
  }
  void TearDown() override {
    fs::remove_all(golden::failureDir(name_));
    fs::remove_all(dir_);
  }

  const std::string name_ =
      std::string("golden_test_") + testing::UnitTest::GetInstance()->current_test_info()->name();
  const fs::path dir_ = fs::temp_directory_path() / ("pelmar_" + name_);
  const fs::path golden_file_ = dir_ / (name_ + ".png");
};

TEST_F(GoldenCompare, AMatchLeavesNoFailureBehind) {
  fs::create_directories(golden::failureDir(name_));  // left by an earlier run
  EXPECT_TRUE(golden::ScreenMatches(dir_, name_));
  EXPECT_FALSE(fs::exists(golden::failureDir(name_)));
}

// PELMAR_RENEW_GOLDEN=1 once made the comparison write the screen as the
// golden file and pass; a difference fails now, and only the script renews.
TEST_F(GoldenCompare, ADifferenceFailsEvenWhenRenewalIsAsked) {
  const std::string before = Slurp(golden_file_);
  plat::gfx::putPixel(7, 3, 1);
  ::setenv("PELMAR_RENEW_GOLDEN", "1", 1);
  const testing::AssertionResult result = golden::ScreenMatches(dir_, name_);
  ::unsetenv("PELMAR_RENEW_GOLDEN");
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("differs first at pixel 7,3"), std::string::npos)
      << result.message();
  EXPECT_EQ(Slurp(golden_file_), before);
  const fs::path failures = golden::failureDir(name_);
  EXPECT_EQ(Slurp(failures / "expected.png"), before);
  EXPECT_TRUE(fs::exists(failures / "actual.png"));
  EXPECT_EQ(Slurp(failures / "golden"), fs::absolute(golden_file_).string() + "\n");
  EXPECT_EQ(Slurp(failures / "difference"), "differs first at pixel 7,3\n");
}

TEST_F(GoldenCompare, AMissingGoldenFailsAndIsNotMade) {
  fs::remove(golden_file_);
  EXPECT_FALSE(golden::ScreenMatches(dir_, name_));
  EXPECT_FALSE(fs::exists(golden_file_));
  EXPECT_TRUE(fs::exists(golden::failureDir(name_) / "actual.png"));
  EXPECT_EQ(Slurp(golden::failureDir(name_) / "difference"), "no readable golden screenshot\n");
}

}  // namespace
