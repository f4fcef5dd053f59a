// The DOS services answered from machine profiles and the host directories
// of the drive map.
#include "platform/console/dos_services.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "output/file_size_limit.h"
#include "platform/machine.h"
#include "support/own_dir.h"

namespace dos = plat::dossvc;
namespace fs = std::filesystem;

namespace {

using testsupport::OwnDir;

class DosServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = OwnDir("dos_services");
    fs::remove_all(root_);
    for (const char* dir : {"a", "c", "c/SUB", "d"}) fs::create_directories(root_ / dir);
    std::ofstream(root_ / "c/SUB/file.txt") << "contents";
  }
  void TearDown() override {
    plat::machine::reset();
    dos::reset();
  }
  void Machine(const std::string& extra) {
    plat::machine::loadFromText("drive A = a\ndrive C = c\ndrive D = d\n" + extra, root_.string());
    dos::reset();
  }
  fs::path root_;
};

TEST_F(DosServicesTest, DefaultsDescribeTheMachineTheWorkstationNeeds) {
  Machine("");
  EXPECT_EQ(dos::version().major, 5);
  EXPECT_EQ(dos::version().minor, 0);
  EXPECT_EQ(dos::memoryKB(), 640);
  // One diskette, 80-column colour, one serial and one parallel port.
  EXPECT_EQ(dos::equipment(), 0x0001 | 0x0020 | 0x0200 | 0x4000);
  EXPECT_EQ(dos::currentDrive(), 2);
  EXPECT_EQ(dos::lastDrive(), 5);
  EXPECT_EQ(dos::detectGraph().driver, 1);
  EXPECT_EQ(dos::detectGraph().mode, 4);
  const dos::MultiplexRegs r = dos::cdromDriveCheck({0x150B, 0, 3});
  EXPECT_EQ(r.bx, 0xADAD);
  EXPECT_EQ(r.ax, 0);  // no drive is a CD-ROM drive unless the profile says so
}

TEST_F(DosServicesTest, ProfileKeysDescribeOtherMachines) {
  Machine(
      "dos_version = 3.10\nmemory_kb = 512\ndiskettes = 2\nparallel_ports = 3\nserial_ports = 2\n"
      "lastdrive = Z\ncdrom = DE\ndisplay = hercmono\n");
  EXPECT_EQ(dos::version().major, 3);
  EXPECT_EQ(dos::version().minor, 10);
  EXPECT_EQ(dos::memoryKB(), 512);
  const std::uint16_t equip = dos::equipment();
  EXPECT_EQ((equip >> 6) & 3, 1);  // two diskettes
  EXPECT_EQ((equip >> 4) & 3, 3);  // monochrome
  EXPECT_EQ((equip >> 9) & 7, 2);
  EXPECT_EQ((equip >> 14) & 3, 3);
  EXPECT_EQ(dos::lastDrive(), 26);
  EXPECT_NE(dos::cdromDriveCheck({0x150B, 0, 3}).ax, 0);
  EXPECT_EQ(dos::cdromDriveCheck({0x150B, 0, 2}).ax, 0);
  EXPECT_EQ(dos::detectGraph().driver, 7);
  EXPECT_EQ(dos::detectGraph().mode, 0);

  Machine("equipment = 0x8041\nmscdex = no\ndisplay = 12\n");
  EXPECT_EQ(dos::equipment(), 0x8041);
  EXPECT_EQ(dos::cdromDriveCheck({0x150B, 0, 0}).bx, 0);
  EXPECT_EQ(dos::detectGraph().driver, 12);
}

TEST_F(DosServicesTest, OnlyDrivesOfTheMapCanBeSelected) {
  Machine("current_drive = D\n");
  EXPECT_EQ(dos::currentDrive(), 3);
  EXPECT_TRUE(dos::validDrive(0));
  EXPECT_FALSE(dos::validDrive(1));
  dos::selectDrive(1);
  EXPECT_EQ(dos::currentDrive(), 3);
  dos::selectDrive(0);
  EXPECT_EQ(dos::currentDrive(), 0);
  EXPECT_FALSE(dos::validDrive(26));
}

TEST_F(DosServicesTest, EachDriveKeepsItsCurrentDirectory) {
  Machine("");
  EXPECT_EQ(dos::getcwd(), "C:\\");
  EXPECT_TRUE(dos::chdir("\\sub"));
  EXPECT_EQ(dos::getcwd(), "C:\\SUB");
  EXPECT_TRUE(dos::findFile("FILE.TXT"));
  EXPECT_FALSE(dos::findFile("missing.txt"));
  EXPECT_FALSE(dos::findFile("C:\\SUB"));  // a directory is not a file
  EXPECT_TRUE(dos::chdir("A:\\"));         // another drive's directory
  EXPECT_EQ(dos::getcwd(), "C:\\SUB");
  EXPECT_FALSE(dos::chdir("\\none"));
  EXPECT_EQ(dos::getcwd(), "C:\\SUB");
  EXPECT_TRUE(dos::chdir(".."));
  EXPECT_EQ(dos::getcwd(), "C:\\");
  EXPECT_FALSE(dos::chdir(".."));  // never past a drive's root
  EXPECT_FALSE(dos::chdir("\\..\\.."));
  EXPECT_TRUE(dos::chdir("sub"));
  EXPECT_FALSE(dos::chdir("B:\\"));  // not a drive of the map
  EXPECT_EQ(dos::fullName("x.y"), "C:\\SUB\\x.y");
  EXPECT_EQ(dos::fullName("A:x.y"), "A:\\x.y");
  EXPECT_EQ(dos::currentDirectory(2), "\\SUB");
}

TEST_F(DosServicesTest, DirectoriesAreMadeOneLevelAtATime) {
  Machine("");
  EXPECT_TRUE(dos::mkdir("\\NEW"));
  EXPECT_TRUE(fs::is_directory(root_ / "c/NEW"));
  EXPECT_FALSE(dos::mkdir("\\NEW"));   // exists already
  EXPECT_FALSE(dos::mkdir("\\X\\Y"));  // the parent is missing
  EXPECT_TRUE(dos::chdir("\\NEW"));
  EXPECT_TRUE(dos::mkdir("INNER"));
  EXPECT_TRUE(fs::is_directory(root_ / "c/NEW/INNER"));
}

TEST_F(DosServicesTest, CopyingGoesByNamesAndNeverOntoItself) {
  Machine("");
  fs::permissions(root_ / "c/SUB/file.txt", fs::perms::owner_all);
  ASSERT_TRUE(dos::copyFile("C:\\SUB\\file.txt", "D:\\copy.txt"));
  EXPECT_EQ(fs::status(root_ / "d/copy.txt").permissions(), fs::perms::owner_all);
  std::ifstream in(root_ / "d/copy.txt");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "contents");
  EXPECT_FALSE(dos::copyFile("C:\\SUB\\file.txt", "C:\\SUB\\FILE.TXT"));
  EXPECT_TRUE(fs::exists(root_ / "c/SUB/file.txt"));
  EXPECT_EQ(fs::file_size(root_ / "c/SUB/file.txt"), 8u);
  EXPECT_FALSE(dos::copyFile("C:\\SUB\\missing", "D:\\m"));
  EXPECT_FALSE(dos::copyFile("C:\\SUB\\file.txt", "D:\\"));  // a directory
  EXPECT_FALSE(dos::copyFile("C:\\SUB\\file.txt", "D:\\nodir\\x"));
}

TEST_F(DosServicesTest, ACopyThatFailsLeavesNoPartOfTheFile) {
  Machine("");
  std::ofstream(root_ / "c/SUB/big.exe", std::ios::binary) << std::string(40000, 'x');
  {
    // The disk fills up after 10000 bytes of the copy.
    const outputtest::FileSizeLimit full(10000);
    EXPECT_FALSE(dos::copyFile("C:\\SUB\\big.exe", "D:\\big.exe"));
  }
  EXPECT_FALSE(fs::exists(root_ / "d/big.exe"));
}

TEST_F(DosServicesTest, FreeSpaceComesInClustersOfTheProfileOrTheHost) {
  Machine("disk C cluster = 32768\ndisk C free = 20971520\ndisk C total = 104857600\n");
  const auto c = dos::diskFree(2);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->bytes_per_sector, 512u);
  EXPECT_EQ(c->sectors_per_cluster, 64u);
  EXPECT_EQ(c->avail_clusters, 640u);
  EXPECT_EQ(c->total_clusters, 3200u);
  const auto d = dos::diskFree(3);  // the host file system of d/
  ASSERT_TRUE(d);
  EXPECT_EQ(d->sectors_per_cluster, 8u);
  EXPECT_LE(d->avail_clusters, 65535u);
  EXPECT_LE(d->avail_clusters, d->total_clusters);
  EXPECT_FALSE(dos::diskFree(1));
}

}  // namespace
