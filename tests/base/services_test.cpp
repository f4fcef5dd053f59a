// The ways out of the program.
#include "base/services.h"

#include <gtest/gtest.h>

#include "base/intr.h"
#include "platform/headless.h"
#include "ui/win.h"

namespace {

class ExitDeathTest : public testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    ClockSetup();
    initWin();
  }
};

TEST_F(ExitDeathTest, FatalErrorWritesItsLineAndExitsWithItsNumber) {
  EXPECT_EXIT(FatalError(230, "canon", 77), testing::ExitedWithCode(230),
              "^Fatal error number 230 in canon at line 77\n$");
  EXPECT_EXIT(FatalError(2, "file", 5), testing::ExitedWithCode(2),
              "^Fatal error number 2 in file at line 5\n$");
}

TEST_F(ExitDeathTest, ShortReadExitsWithOne) {
  EXPECT_EXIT(ReadError(8192, "file", 112), testing::ExitedWithCode(1),
              "^Could not read 8192 bytes in file at line 112\n$");
}

TEST_F(ExitDeathTest, ExitProgramSaysNothing) {
  EXPECT_EXIT(ExitProgram(0), testing::ExitedWithCode(0), "^$");
}

}  // namespace
