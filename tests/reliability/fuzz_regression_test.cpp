// Inputs with which the fuzz targets found faults, kept as tests of the
// behaviour that mends each.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/tlgmem.h"
#include "canon/canon.h"
#include "commands/makelist.h"
#include "corpus/author.h"
#include "corpus/file.h"
#include "corpus/init.h"
#include "corpus/wcnts.h"
#include "damaged_corpus.h"
#include "platform/machine.h"
#include "search/text.h"
#include "search/work.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELMAR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMAR_TEST_ASAN 1
#endif
#endif

#if defined(PELMAR_TEST_ASAN)
#include <unistd.h>
// The sanitizers' allocation hooks (sanitizer/allocator_interface.h, which
// not every compiler installs).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

namespace fs = std::filesystem;

// Ends the process with exit code 86 when anything asks the heap for more
// than `bytes` at once.
void LimitAllocations(std::size_t bytes) {
#if defined(PELMAR_TEST_ASAN)
  static std::size_t limit = 0;
  limit = bytes;
  __sanitizer_install_malloc_and_free_hooks(
      [](const volatile void*, std::size_t size) {
        if (size > limit) ::_exit(86);
      },
      nullptr);
#else
  const rlimit address_space{bytes, bytes};
  ::setrlimit(RLIMIT_AS, &address_space);
#endif
}

// Block 0's counts as the index from the fuzz input gives them: 0 to
// 0xBD000049, over the counts file on drive D.
void ReadCountsOfWordZero() {
  LimitAllocations(std::size_t{1} << 30);
  static std::array<std::uint32_t, kCinxCount> cinx{};
  cinx[1] = 0xBD000049;
  CINXbuf = cinx.data();
  auto counts = OpenTLG("TLGWCNTS.INX");
  GetWCEntry(WORDLOC{}, counts.get());
}

class FuzzRegression : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir_ = fs::temp_directory_path() /
           ("pelmar_fuzzreg_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    plat::machine::loadFromText("drive D = " + dir_.string() + "\n", "/");
    SetCDROMLetter(3);
  }
  void TearDown() override {
    plat::machine::reset();
    fs::remove_all(dir_);
  }
  void Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir_;
};

// fuzz_wcnts: an index whose offsets for a block lie some 3 GB apart over
// a counts file of a few bytes (word number 0). The block's size was taken from the heap
// before the file's size was looked at; the short read must come first.
TEST_F(FuzzRegression, CountsIndexPointingFarPastItsFileIsAShortReadWithoutAHugeBlock) {
  Write("TLGWCNTS.INX", {0x00, 0x02, 0x0D, 0x11, 0x00, 0x02, 0x09, 0x05});
  EXPECT_EXIT(ReadCountsOfWordZero(), ::testing::ExitedWithCode(1),
              "^Could not read 3170893897 bytes in wcnts at line 45\n$");
}

// fuzz_work: a move by more lines than one step of the window brings in,
// from a line of the window's first block. The window stepped forward,
// giving that block up, the target line was still past the window, and
// the failed move left the current line at a negative number.
class WindowMove : public reliability::DamagedCorpus {};

std::string CurrentLineText() {
  const std::uint8_t* text = WorkTextLine(WorkLineIndex());
  if (text == nullptr) return "<none>";
  return std::string(reinterpret_cast<const char*>(text),
                     reinterpret_cast<const char*>(TextLineEnd(text)));
}

TEST_F(WindowMove, AMoveThatFailsAfterTheWindowMovedKeepsTheCurrentLine) {
  Initialize();
  NewAuthor(12);  // Homer: the Iliad's blocks run from 0 to the Odyssey's first
  std::array<char*, 404> names{};
  std::array<std::int16_t, 403> blocks{};
  std::array<std::int16_t, 403> numbers{};
  ASSERT_EQ(GetWorks(IdtFile(), names, blocks, numbers), 2);
  freeNameList(names);
  ASSERT_EQ(NewWork(TextFile(), "Ilias", 12, 1, blocks[0], blocks[1], 0), 1u);
  ASSERT_EQ(Work.num_blocks_loaded, kWorkBlocks);
  ASSERT_EQ(WorkMoveLineIndex(2), 1u);
  const int line = WorkLineIndex();
  const std::string text = CurrentLineText();
  for (const int delta : {5000, 2 * Work.line_max}) {
    EXPECT_EQ(WorkMoveLineIndex(delta), 0u) << delta;
    EXPECT_EQ(WorkLineIndex(), line) << delta;
    EXPECT_EQ(CurrentLineText(), text) << delta;
  }
  EXPECT_EQ(WorkMoveLineIndex(1), 1u);
  EXPECT_EQ(WorkMoveLineIndex(-1), 1u);
  EXPECT_EQ(CurrentLineText(), text);
  CloseAuthor();
}

// fuzz_canon: a canon ID table whose first author record claims 65535
// bytes. The lookup jumped that far from the start of the 2048 bytes held
// in memory and read past them; the table now has the zeros after it that
// every ID table in memory has, and the lookup ends at them.
class CanonTable : public reliability::DamagedCorpus {};

TEST_F(CanonTable, AnAuthorRecordLongerThanTheTableEndsTheLookupInsideTheBlock) {
  reliability::Bytes idt(kCanIdtSize, 0);
  const std::uint8_t head[] = {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::copy(std::begin(head), std::end(head), idt.begin());
  Put("DOCCAN1.IDT", idt);
  EXPECT_EXIT(
      {
        Initialize();
        CanBibGetBiblio(1024, 1);
      },
      ::testing::ExitedWithCode(230), "^Fatal error number 230 in canon at line 89\n$");
}

}  // namespace
