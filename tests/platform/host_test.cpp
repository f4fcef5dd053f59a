// Screenshots and the orderly end of the process.
#include "platform/host.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/timer.h"

namespace {

namespace fs = std::filesystem;
using namespace plat;

// Reads a PNG as 8-bit grey; empty when it cannot.
std::vector<std::uint8_t> readPng(const std::string& path, unsigned& width, unsigned& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    setBreakHandler(nullptr);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::absolute(fs::path("host_test_scratch") / info->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(HostTest, SavePngWritesTheScreenInBlackAndWhite) {
  gfx::open();
  gfx::bar(0, 0, 9, 0);
  gfx::putPixel(639, 199, gfx::kWhite);
  const std::string path = (dir_ / "screen.png").string();
  ASSERT_TRUE(gfx::savePng(path.c_str()));
  unsigned w = 0, h = 0;
  const auto pixels = readPng(path, w, h);
  ASSERT_EQ(w, 640u);
  ASSERT_EQ(h, 200u);
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[9], 255);
  EXPECT_EQ(pixels[10], 0);
  EXPECT_EQ(pixels[640], 0);
  EXPECT_EQ(pixels[640 * 200 - 1], 255);
  EXPECT_FALSE(gfx::savePng((dir_ / "no" / "such" / "dir.png").string().c_str()));
}

TEST_F(HostTest, ScriptShotWritesTheScreenAtItsPlace) {
  gfx::open();
  const std::string first = (dir_ / "first.png").string();
  const std::string second = (dir_ / "second.png").string();
  ASSERT_TRUE(headless::addScript("shot " + first + "\n\"a\"\nshot " + second + "\n"));
  EXPECT_EQ(kbd::readKey() & 0xFF, 'a');
  gfx::bar(0, 0, 639, 199);
  EXPECT_FALSE(kbd::keyAvailable());
  unsigned w = 0, h = 0;
  EXPECT_EQ(readPng(first, w, h)[0], 0);
  EXPECT_EQ(readPng(second, w, h)[0], 255);
}

int g_unused_ticks = 0;
void busyTick() { ++g_unused_ticks; }

using HostDeathTest = HostTest;

TEST_F(HostDeathTest, ExitProcessFlushesClosesAndWritesTheScreenshot) {
  const std::string shot = (dir_ / "end.png").string();
  EXPECT_EXIT(
      {
        ::setenv("PELMAR_SCREENSHOT", shot.c_str(), 1);
        gfx::open();
        gfx::outTextXY(0, 0, "Bye");
        timer::setVector(&busyTick);
        std::fprintf(stdout, "unflushed output");
        std::fprintf(stderr, "last words");
        exitProcess(42);
      },
      ::testing::ExitedWithCode(42), "last words");
  unsigned w = 0, h = 0;
  const auto pixels = readPng(shot, w, h);
  ASSERT_EQ(w, 640u);
  int white = 0;
  for (const auto p : pixels) white += p != 0 ? 1 : 0;
  EXPECT_GT(white, 0);  // the last screen, not a cleared one
}

TEST_F(HostDeathTest, BreakWithoutHandlerOrWithAZeroAnswerEndsWithZero) {
  EXPECT_EXIT(requestBreak(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        setBreakHandler([] { return 0; });
        requestBreak();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(HostTest, BreakWithANonzeroAnswerGoesOn) {
  static int calls;
  calls = 0;
  setBreakHandler([] { return ++calls; });
  requestBreak();
  EXPECT_EQ(calls, 1);
  setBreakHandler(nullptr);
}

TEST(HostStreams, StandardStreams) {
  EXPECT_EQ(standardOutput(), stdout);
  EXPECT_EQ(standardError(), stderr);
}

int smallProgram(int argc, char**) {
  gfx::open();
  std::printf("program ran with %d\n", argc);
  return 5;
}

[[noreturn]] void runSmallProgram() {
  char name[] = "pelmar";
  char* argv[] = {name, nullptr};
  run(1, argv, &smallProgram);
}

TEST_F(HostDeathTest, RunTreatsTheProgramsReturnLikeExitProcess) {
  EXPECT_EXIT(
      {
        ::setenv("PELMAR_VIDEO", "headless", 1);
        ::unsetenv("PELMAR_KEYS");
        runSmallProgram();
      },
      ::testing::ExitedWithCode(5), "");
}

TEST_F(HostDeathTest, AKeyScriptThatCannotBeUnderstoodStopsTheStart) {
  const std::string keys = (dir_ / "bad.keys").string();
  {
    std::FILE* f = std::fopen(keys.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("F1\nFrobnicate\n", f);
    std::fclose(f);
  }
  EXPECT_EXIT(
      {
        ::setenv("PELMAR_VIDEO", "headless", 1);
        ::setenv("PELMAR_KEYS", keys.c_str(), 1);
        runSmallProgram();
      },
      ::testing::ExitedWithCode(125), "line 2: unknown item: Frobnicate");
}

TEST_F(HostDeathTest, AKeyScriptThatIsNoSmallRegularFileStopsTheStartAtOnce) {
  const std::string fifo = (dir_ / "keys.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (dir_ / "big.keys").string();
  struct Case {
    std::string path;
    const char* says;
  };
  for (const Case& c :
       {Case{fifo, "keys.fifo: not a regular file"},
        Case{"/dev/zero", "/dev/zero: not a regular file"},
        Case{dir_.string(), "a directory, not a file"}, Case{big, "big.keys: larger than 1 MB"}}) {
    if (c.path == big) {
      std::FILE* f = std::fopen(big.c_str(), "w");
      ASSERT_NE(f, nullptr);
      for (int i = 0; i < 200000; ++i) std::fputs("idle\n\n", f);  // 1.2 MB
      std::fclose(f);
    }
    EXPECT_EXIT(
        {
          ::setenv("PELMAR_VIDEO", "headless", 1);
          ::setenv("PELMAR_KEYS", c.path.c_str(), 1);
          runSmallProgram();
        },
        ::testing::ExitedWithCode(125), c.says)
        << c.path;
  }
}

}  // namespace
