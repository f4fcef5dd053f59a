// Start-up switches, the Quit command and the break path.
#include "shell/pelmar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/services.h"
#include "commands/mainscreen.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "ui/win.h"

namespace {

namespace fs = std::filesystem;

// Runs a test in an empty current directory of its own.
class InFreshDirectory : public testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    plat::machine::reset();
    saved_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("pelmar-shell-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    debug_pelmar = 0;
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }
  // A fresh directory for the next case of a table.
  void nextDirectory(int n) {
    const fs::path sub = dir_ / std::to_string(n);
    fs::create_directories(sub);
    fs::current_path(sub);
    plat::machine::reset();
    debug_pelmar = 0;
  }
  fs::path saved_;
  fs::path dir_;
};

struct Args {
  explicit Args(std::vector<std::string> a) : strings(std::move(a)) {
    strings.insert(strings.begin(), "pelmar");
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

struct SwitchCase {
  std::vector<std::string> args;
  std::uint16_t debug;
  std::uint16_t interface_test;
};

using Switches = InFreshDirectory;

TEST_F(Switches, OnlyTheSecondCharacterOfTheFirstArgumentCounts) {
  const std::vector<SwitchCase> cases = {
      {{}, 0, 0},           {{"/D"}, 1, 0},       {{"-D"}, 1, 0},       {{"xD"}, 1, 0},
      {{"/d"}, 0, 0},       {{"D"}, 0, 0},        {{""}, 0, 0},         {{"/I"}, 0, 1},
      {{"-I"}, 0, 1},       {{"/i"}, 0, 0},       {{"I"}, 0, 0},        {{"/Dx"}, 1, 0},
      {{"/x", "/D"}, 0, 0}, {{"/I", "/D"}, 0, 1}, {{"/D", "/I"}, 1, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    nextDirectory(++n);
    Args args(c.args);
    const std::string label = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(ReadSwitches(args.argc(), args.argv()), c.interface_test) << label;
    EXPECT_EQ(debug_pelmar, c.debug) << label;
    EXPECT_EQ(fs::exists("pelmar.dbg"), c.debug == 1) << label;
  }
}

TEST_F(Switches, TheDebugLogTakesExactlyWhatDebugWrites) {
  {
    std::ofstream old("pelmar.dbg");
    old << "left over from the last run\n";
  }
  Args args({"/D"});
  ReadSwitches(args.argc(), args.argv());
  Debug("block %d of %s", 7, "TLGWLIST.INX");
  Debug("\n");
  std::ifstream log("pelmar.dbg");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "block 7 of TLGWLIST.INX\n");

  debug_pelmar = 0;
  Debug("not written");
  std::ifstream again("pelmar.dbg");
  const std::string same((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(same, text);
}

using SwitchesDeathTest = InFreshDirectory;

TEST_F(SwitchesDeathTest, AnUnwritableDebugLogEndsWithExitCodeOne) {
  fs::create_directory("pelmar.dbg");  // a directory of that name cannot be opened as a file
  Args args({"-D"});
  EXPECT_EXIT(ReadSwitches(args.argc(), args.argv()), testing::ExitedWithCode(1),
              "^Cant open debug file$");
}

using StartUpDeathTest = InFreshDirectory;

TEST_F(StartUpDeathTest, InterfaceTestStartReachesTheKeyLoopAndBreakEndsWithZero) {
  // No configuration and no corpus here: only the /I start gets as far as
  // the key loop, where the end of the key script is a break request.
  plat::headless::addScript("F1\nF10\n\"abc\"\nticks 40\n");
  Args args({"/I"});
  EXPECT_EXIT(PelmarMain(args.argc(), args.argv()), testing::ExitedWithCode(0), "^$");
}

class Quit : public testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    initWin();
    plat::gfx::setFillStyle(plat::gfx::FillStyle::Solid, plat::gfx::kWhite);
    plat::gfx::bar(100, 50, 540, 150);
    plat::gfx::setFillStyle(plat::gfx::FillStyle::Empty, plat::gfx::kBlack);
    plat::gfx::outTextXY(10, 10, "the screen before the question");
    before_ = plat::gfx::snapshot();
  }
  std::vector<std::uint8_t> before_;
};

using QuitDeathTest = Quit;

// Run in a child process, so that a quit by mistake cannot pass for success.
TEST_F(QuitDeathTest, AnyAnswerButYesGoesOnWithTheScreenAsItWas) {
  for (std::uint16_t key : {std::uint16_t{0x314E}, std::uint16_t{0x316E}, std::uint16_t{0x011B},
                            std::uint16_t{0x1C0D}, std::uint16_t{0x3B00}, std::uint16_t{0x4800}}) {
    EXPECT_EXIT(
        {
          plat::headless::pushKey(key);
          const int result = ExitProc();
          const bool as_it_was = plat::gfx::snapshot() == before_ && !plat::kbd::kbhit();
          std::fprintf(stderr, "went on: %d %s", result, as_it_was ? "as it was" : "changed");
          ExitProgram(9);
        },
        testing::ExitedWithCode(9), "^went on: 1 as it was$")
        << std::hex << key;
  }
}

TEST_F(QuitDeathTest, YesEndsWithExitCodeZero) {
  for (std::uint16_t key : {std::uint16_t{0x1559}, std::uint16_t{0x1579}}) {  // Y, y
    EXPECT_EXIT(
        {
          plat::headless::pushKey(key);
          ExitProc();
        },
        testing::ExitedWithCode(0), "^$");
  }
}

}  // namespace
