#include "base/tlgmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/services.h"
#include "platform/headless.h"

namespace {

bool allZero(const void* block, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

TEST(TLGmalloc, BlocksOfAnySizeReadAsZero) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{8192},
                           std::size_t{65535}, std::size_t{300000}}) {
    void* block = TLGmalloc(size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_TRUE(allZero(block, size)) << size;
    std::memset(block, 0xA5, size);
    TLGfree(block);
  }
}

TEST(TLGrealloc, KeepsContentsAndZeroFillsWhatItGains) {
  auto* block = static_cast<std::uint8_t*>(TLGmalloc(10));
  std::memset(block, 0x5A, 10);
  block = static_cast<std::uint8_t*>(TLGrealloc(block, 5000));
  EXPECT_TRUE(std::all_of(block, block + 10, [](std::uint8_t b) { return b == 0x5A; }));
  EXPECT_TRUE(allZero(block + 10, 4990));
  std::memset(block, 0x11, 5000);
  block = static_cast<std::uint8_t*>(TLGrealloc(block, 3));
  EXPECT_TRUE(std::all_of(block, block + 3, [](std::uint8_t b) { return b == 0x11; }));
  block = static_cast<std::uint8_t*>(TLGrealloc(block, 8));
  EXPECT_TRUE(allZero(block + 3, 5));
  TLGfree(block);
}

TEST(TLGmemDeathTest, OutOfMemoryIsFatalErrorThree) {
  plat::headless::reset();
  EXPECT_EXIT(TLGmalloc(std::numeric_limits<std::size_t>::max()), testing::ExitedWithCode(3),
              "^TLG: Out of memory\nFatal error number 3 in tlgmem at line 101\n$");
  void* block = TLGmalloc(4);
  EXPECT_EXIT(TLGrealloc(block, std::numeric_limits<std::size_t>::max() - 1),
              testing::ExitedWithCode(3),
              "^TLG: Out of memory\nFatal error number 3 in tlgmem at line 116\n$");
  TLGfree(block);
}

TEST(TLGmemDeathTest, ResizingNullIsFatalErrorThree) {
  plat::headless::reset();
  EXPECT_EXIT(TLGrealloc(nullptr, 10), testing::ExitedWithCode(3),
              "^TLG: Can't realloc NULL pointerFatal error number 3 in tlgmem at line 112\n$");
}

TEST(TLGmemDeathTest, FreeingNullOnlySaysSo) {
  plat::headless::reset();
  EXPECT_EXIT(
      {
        TLGfree(nullptr);
        ExitProgram(7);
      },
      testing::ExitedWithCode(7), "^TLG:Can't free NULL pointer$");
}

}  // namespace
