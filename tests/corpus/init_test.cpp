// Start-up loading of the corpus index: the seven files, the four tables
// and every way start-up can fail.
#include "corpus/init.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corpus/file.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "ui/notice.h"

namespace {

namespace fs = std::filesystem;

struct CorpusFile {
  const char* name;
  std::size_t size;
};

// The seven corpus files with the sizes start-up reads of them.
const CorpusFile kFiles[] = {
    {"TLGWLIST.INX", 2 * 8192}, {"TLGWCNTS.INX", 100},   {"TLGWLINX.INX", 701},
    {"TLGWCINX.INX", 6144},     {"TLGAWLST.INX", 14334}, {"DOCCAN1.IDT", 2048},
    {"DOCCAN1.TXT", 8192},
};

// A program directory (drive C:, the current directory) holding pelmar.cfg
// and a CD-ROM (drive D:) holding a corpus of the right sizes.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    old_dir_ = fs::current_path();
    root_ = fs::temp_directory_path() /
            ("pelmar_init_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "cd");
    fs::current_path(root_ / "prog");
    plat::machine::loadFromText("drive C = prog\ndrive D = cd\ncurrent_drive = C\n",
                                root_.string());
    plat::headless::reset();
    plat::gfx::open();
    WriteConfig(3);
    for (const CorpusFile& f : kFiles) {
      WriteCorpusFile(f.name, std::vector<std::uint8_t>(f.size, 0x41));
    }
    WriteCorpusFile("TLGWCINX.INX", CountsIndex(0, 100, 100));
    WriteCorpusFile("AUTHTAB.DIR", EmptyAuthorTable());
  }

  // A counts index that fits a counts file of `last` bytes: block 0 from
  // `first` to `second`, every later block's counts empty at `second`,
  // the last value `last`; stored most significant byte first.
  static std::vector<std::uint8_t> CountsIndex(std::uint32_t first, std::uint32_t second,
                                               std::uint32_t last) {
    std::vector<std::uint8_t> index;
    for (std::size_t i = 0; i < kCinxCount; ++i) {
      const std::uint32_t v = i == 0 ? first : i + 1 == kCinxCount ? last : second;
      for (int shift = 24; shift >= 0; shift -= 8)
        index.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return index;
  }

  // An author table of the size start-up reads that lists no author.
  static std::vector<std::uint8_t> EmptyAuthorTable() {
    std::vector<std::uint8_t> table(26624, 0);
    const char end_entry[] = "*END    ";
    std::memcpy(table.data(), end_entry, 8);
    table[8] = 0xFF;
    return table;
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    plat::machine::reset();
    fs::remove_all(root_);
  }

  void WriteConfig(std::int16_t cdrom_drive) {
    CFG cfg{};
    cfg.default_drive = 2;
    cfg.cdrom_drive = cdrom_drive;
    cfg.printer_port_id = -1;
    std::strcpy(cfg.def_printer_type.data(), "NONE");
    const auto raw = EncodeConfig(cfg);
    WriteBytes(root_ / "prog" / "pelmar.cfg", {raw.begin(), raw.end()});
  }
  void WriteCorpusFile(const char* name, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(root_ / "cd" / name, bytes);
  }
  static void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path old_dir_;
  fs::path root_;
};

TEST_F(StartupTest, LoadsTheTablesFromTheConfiguredDrive) {
  std::vector<std::uint8_t> linx(702);
  for (std::size_t i = 0; i < linx.size(); ++i) linx[i] = static_cast<std::uint8_t>(i);
  WriteCorpusFile("TLGWLINX.INX", linx);  // one byte longer than read
  // 00 00 20 00: 8192, then 00 01 02 03, up to the counts file's size.
  std::vector<std::uint8_t> cinx = CountsIndex(8192, 0x010203, 0x010204);
  cinx.resize(6144 + 10, 0xFF);  // one more value than read
  WriteCorpusFile("TLGWCINX.INX", cinx);
  WriteCorpusFile("TLGWCNTS.INX", std::vector<std::uint8_t>(0x010204, 0x41));

  Initialize();

  ASSERT_NE(pelmar_cfg, nullptr);
  EXPECT_EQ(pelmar_cfg->cdrom_drive, 3);
  EXPECT_EQ(pelmar_cfg->printer_port_id, -1);
  ASSERT_NE(LINXbuf, nullptr);
  EXPECT_EQ(LINXbuf[0], 0);
  EXPECT_EQ(LINXbuf[700], static_cast<std::uint8_t>(700));
  EXPECT_EQ(CINXbuf[0], 8192U);
  EXPECT_EQ(CINXbuf[1], 0x010203U);
  EXPECT_EQ(CINXbuf[1535], 0x010204U);
  EXPECT_EQ(AWLSTbuf[14333], 0x41);
  EXPECT_EQ(CANIDTbuf[2047], 0x41);
  EXPECT_TRUE(TLGwlist && TLGwcnts && TLGcantxt);
  EXPECT_EQ(TLGwlist->size(), 2 * 8192);
  EXPECT_EQ(TLGcantxt->size(), 8192);
}

TEST_F(StartupTest, EachMissingCorpusFileIsFatalError2) {
  for (const CorpusFile& f : kFiles) {
    fs::rename(root_ / "cd" / f.name, root_ / "cd" / "away");
    EXPECT_EXIT(Initialize(), ::testing::ExitedWithCode(2),
                "^Fatal error number 2 in init at line 139\n$")
        << f.name;
    fs::rename(root_ / "cd" / "away", root_ / "cd" / f.name);
  }
}

TEST_F(StartupTest, TheNoticeNamesEveryFileUpToTheOneMissing) {
  const fs::path expected = root_ / "expected.png";
  makeNotice("      Initializing...Please Wait      ", 9, 0);
  for (const char* name :
       {"Word List File", "Word Counts File", "Word List Index File", "Word Counts Index File",
        "Author/Work Index File", "Canon ID Table File", "Canon Text File"}) {
    addToNotice((std::string("Opening ") + name).c_str());
  }
  ASSERT_TRUE(plat::gfx::savePng(expected.c_str()));
  noticeDown();

  fs::remove(root_ / "cd" / "DOCCAN1.TXT");
  const fs::path shown = root_ / "shown.png";
  EXPECT_EXIT(
      {
        // The screen as the process ends.
        setenv("PELMAR_SCREENSHOT", shown.c_str(), 1);
        Initialize();
      },
      ::testing::ExitedWithCode(2), "^Fatal error number 2 in init at line 139\n$");
  EXPECT_EQ(ReadBytes(shown), ReadBytes(expected));
}

TEST_F(StartupTest, TheAuthorTableIsReadAfterTheSevenFiles) {
  fs::remove(root_ / "cd" / "AUTHTAB.DIR");
  EXPECT_EXIT(Initialize(), ::testing::ExitedWithCode(2),
              "^Fatal error number 2 in atab at line 172\n$");
  WriteCorpusFile("AUTHTAB.DIR", std::vector<std::uint8_t>(26623, 0xFF));
  EXPECT_EXIT(Initialize(), ::testing::ExitedWithCode(1),
              "^Could not read 26624 bytes in atab at line 173\n$");
}

TEST_F(StartupTest, ACountsIndexThatDoesNotFitItsCountsFileIsFatal240) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> index;
  };
  std::vector<std::uint8_t> decreasing = CountsIndex(0, 100, 100);
  decreasing[4 * 7 + 3] = 99;  // block 7 ends before block 6 does
  const Case cases[] = {
      {"a value that decreases", decreasing},
      {"all zero over counts of 100 bytes", std::vector<std::uint8_t>(6144, 0)},
      {"all 0xFF", std::vector<std::uint8_t>(6144, 0xFF)},
      {"the last value past the file", CountsIndex(0, 100, 101)},
  };
  for (const Case& c : cases) {
    WriteCorpusFile("TLGWCINX.INX", c.index);
    EXPECT_EXIT(Initialize(), ::testing::ExitedWithCode(240),
                "^Fatal error number 240 in init at line [0-9]+\n$")
        << c.what;
  }
}

TEST_F(StartupTest, EmptyCountsForEveryBlockAreSoundWhenTheCountsFileIsEmpty) {
  WriteCorpusFile("TLGWCINX.INX", std::vector<std::uint8_t>(6144, 0));
  WriteCorpusFile("TLGWCNTS.INX", {});
  Initialize();
  EXPECT_EQ(CINXbuf[1535], 0u);
}

TEST_F(StartupTest, AnUnmappedCdromDriveIsFatalError2) {
  WriteConfig(4);  // E:, which the machine does not have
  EXPECT_EXIT(Initialize(), ::testing::ExitedWithCode(2),
              "^Fatal error number 2 in init at line 139\n$");
}

TEST_F(StartupTest, EachShortTableIsAShortRead) {
  struct Case {
    const char* name;
    std::size_t size;
    const char* line;
  };
  const Case cases[] = {
      {"TLGWLINX.INX", 700, "^Could not read 701 bytes in init at line 102\n$"},
      {"TLGWCINX.INX", 6143, "^Could not read 6144 bytes in init at line 103\n$"},
      {"TLGAWLST.INX", 14333, "^Could not read 14334 bytes in init at line 104\n$"},
      {"DOCCAN1.IDT", 2047, "^Could not read 2048 bytes in init at line 105\n$"},
      {"DOCCAN1.IDT", 0, "^Could not read 2048 bytes in init at line 105\n$"},
  };
  for (const Case& c : cases) {
    const auto saved = ReadBytes(root_ / "cd" / c.name);
    WriteCorpusFile(c.name, std::vector<std::uint8_t>(c.size, 0x41));
    EXPECT_EXIT(Initialize(), ::testing::ExitedWithCode(1), c.line) << c.name << " " << c.size;
    WriteCorpusFile(c.name, {saved.begin(), saved.end()});
  }
}

TEST_F(StartupTest, MissingOrShortConfigurationShowsItsNoticeAndEndsWith1) {
  // The notice as it should stand while it waits for the key.
  const fs::path expected = root_ / "expected.png";
  makeNotice("Can not find PELMAR configuration file", 3, 0);
  addToNotice("Press any key to exit PELMAR");
  ASSERT_TRUE(plat::gfx::savePng(expected.c_str()));
  noticeDown();

  for (std::size_t size : {0, 433}) {
    fs::remove(root_ / "prog" / "pelmar.cfg");
    if (size > 0) WriteBytes(root_ / "prog" / "pelmar.cfg", std::vector<std::uint8_t>(size, 0));
    const fs::path shown = root_ / ("shown" + std::to_string(size) + ".png");
    ASSERT_TRUE(plat::headless::addScript("shot " + shown.string() + "\nEnter\n"));
    // Nothing on the error stream; the key ends it with exit code 1.
    EXPECT_EXIT(Initialize(), ::testing::ExitedWithCode(1), "^$") << size;
    EXPECT_EQ(ReadBytes(shown), ReadBytes(expected)) << "the screen while waiting, size " << size;
    plat::headless::reset();
    plat::gfx::open();
  }
}

TEST_F(StartupTest, MissingConfigurationWaitsForAKey) {
  fs::remove(root_ / "prog" / "pelmar.cfg");
  // With no key to come the wait ends in a break request (exit code 0),
  // so the notice really waits.
  EXPECT_EXIT(Initialize(), ::testing::ExitedWithCode(0), "^$");
}

TEST_F(StartupTest, CdromPathsTakeTheConfiguredLetter) {
  SetCDROMLetter(3);
  auto f = OpenTLG("TLGWLIST.INX");
  ASSERT_TRUE(f);
  MoveToBlock(f.get(), 1);
  EXPECT_EQ(f->tell(), 8192);
  MoveToBlock(f.get(), 0);
  EXPECT_EQ(f->tell(), 0);
  SetCDROMLetter(2);  // C: holds no corpus
  EXPECT_FALSE(OpenTLG("TLGWLIST.INX"));
}

TEST_F(StartupTest, NamesOver77CharactersAreNotOpened) {
  const std::string name77(77, 'N');
  const std::string name78(78, 'N');
  WriteCorpusFile(name77.c_str(), {1, 2, 3});
  WriteCorpusFile(name78.c_str(), {1, 2, 3});
  SetCDROMLetter(3);
  EXPECT_TRUE(OpenTLG(name77.c_str()));
  EXPECT_FALSE(OpenTLG(name78.c_str()));
}

}  // namespace
