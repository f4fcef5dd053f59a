// The hardware survey of machines described by profiles.
#include "install/hardware.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "install/install.h"
#include "platform/console/console.h"
#include "platform/console/dos_services.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "support/own_dir.h"

namespace fs = std::filesystem;

namespace {

// 640 KB, DOS 3.30, the drives ABCD with D a CD-ROM drive under the
// extensions, one diskette drive and a VGA adapter.
constexpr const char* kPassing =
    "drive A = a\ndrive B = b\ndrive C = c\ndrive D = d\ncurrent_drive = C\n"
    "memory_kb = 640\ndos_version = 3.30\ndiskettes = 1\ndisplay = VGA\ncdrom = D\n";

using testsupport::OwnDir;

const std::string kDashes(54, '-');

class HardwareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = OwnDir("hardware");
    fs::remove_all(root_);
    for (const char* dir : {"a", "b", "c", "d"}) fs::create_directories(root_ / dir);
    plat::headless::reset();
    plat::con::resetMemory();
  }
  void TearDown() override {
    plat::machine::reset();
    plat::dossvc::reset();
  }
  void Survey(const std::string& profile) {
    plat::machine::loadFromText(profile, root_.string());
    plat::dossvc::reset();
    GetHardware();
  }
  // CheckHardware's answer and what it printed.
  static std::pair<int, std::string> Check() {
    ::testing::internal::CaptureStdout();
    const int ok = CheckHardware();
    return {ok, ::testing::internal::GetCapturedStdout()};
  }
  // The table lines between the two rules of the shortcomings report.
  static std::string Table(const std::string& report) {
    const std::size_t first = report.find(kDashes + "\n");
    const std::size_t second = report.find(kDashes + "\n", first + 1);
    if (first == std::string::npos || second == std::string::npos) return "<no table>";
    return report.substr(first + kDashes.size() + 1, second - first - kDashes.size() - 1);
  }
  fs::path root_;
};

TEST_F(HardwareTest, TheMachineTheWorkstationNeedsPasses) {
  Survey(kPassing);
  EXPECT_STREQ(hardware.drives.data(), "ABCD");
  EXPECT_EQ(hardware.drivecount, 4);
  EXPECT_EQ(hardware.graphdriver, 1);
  EXPECT_EQ(hardware.MSext, 1);
  EXPECT_EQ(hardware.CD_ROM_count, 1);
  EXPECT_STREQ(hardware.CD_ROM_drives.data(), "D");
  EXPECT_EQ(hardware.diskette, 1);
  EXPECT_EQ(hardware.dosmem, 640);
  EXPECT_EQ(hardware.osmajor, 3);
  EXPECT_EQ(hardware.osminor, 30);
  EXPECT_EQ(hardware.currdrv, 2);
  EXPECT_STREQ(hardware.cwd.data(), "C:\\");
  EXPECT_EQ(config.max_graph_driver, 9);
  EXPECT_EQ(config.max_graph_mode, 2);
  const auto [ok, printed] = Check();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(printed, "");
}

TEST_F(HardwareTest, WithoutTheCdRomExtensionsOnlyTheirTwoLinesAreListed) {
  Survey(std::string(kPassing) + "mscdex = no\n");
  EXPECT_EQ(hardware.MSext, 0);
  EXPECT_EQ(hardware.CD_ROM_count, 0);
  const auto [ok, printed] = Check();
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(printed,
            "\n\nThe PELMAR (c) installation program has determined\n"
            "that this computer does not meet the minimum\n"
            "configuration required by PELMAR (c)\n\n\n\n"
            "Current Config   ------      PELMAR requires\n" +
                kDashes + "\n" +
                " No Microsoft               Microsoft CD-ROM extensions\n"
                " Extensions\n" +
                kDashes + "\n\n");
}

TEST_F(HardwareTest, AHerculesAdapterIsListedByNameAgainstCga) {
  Survey(std::string(kPassing) + "display = HERCMONO\n");
  EXPECT_EQ(hardware.graphdriver, 7);
  EXPECT_EQ(config.max_graph_driver, 7);
  const auto [ok, printed] = Check();
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(Table(printed), " HERCMONO                       At least CGA\n");
}

TEST_F(HardwareTest, ADriverNumberOutsideTheTableIsNamedWithinIt) {
  Survey(std::string(kPassing) + "display = -2\n");
  EXPECT_EQ(hardware.graphdriver, -2);
  EXPECT_EQ(Table(Check().second), " ILLEGAL                       At least CGA\n");
  Survey(std::string(kPassing) + "display = 11\n");
  EXPECT_EQ(Table(Check().second), " ILLEGAL                       At least CGA\n");
}

struct VersionCase {
  const char* version;
  bool passes;
  const char* listed;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << "DOS " << c.version; }

std::string VersionName(const ::testing::TestParamInfo<VersionCase>& param_info) {
  std::string name = "Dos";
  for (const char* p = param_info.param.version; *p != '\0'; ++p) {
    if (*p != '.') name += *p;
  }
  return name;
}

class DosVersionTest : public HardwareTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(DosVersionTest, TheVersionIsComparedAsDosReportsIt) {
  Survey(std::string(kPassing) + "dos_version = " + GetParam().version + "\n");
  const auto [ok, printed] = Check();
  EXPECT_EQ(ok, GetParam().passes ? 1 : 0);
  EXPECT_EQ(Table(printed), GetParam().passes ? "<no table>" : GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DosVersionTest,
    ::testing::Values(VersionCase{"3.00", false, " DOS 3.0                DOS 3.3 or above\n"},
                      VersionCase{"2.11", false, " DOS 2.11                DOS 3.3 or above\n"},
                      VersionCase{"3.10", true, ""},  // minor 10 is not below 3
                      VersionCase{"3.30", true, ""}, VersionCase{"4.00", true, ""},
                      VersionCase{"5.00", true, ""}),
    VersionName);

TEST_F(HardwareTest, EveryShortcomingIsListedInTheTableOrder) {
  Survey(
      "drive C = c\nmemory_kb = 512\ndos_version = 3.00\ndiskettes = 0\ndisplay = EGAMONO\nmscdex "
      "= no\n");
  EXPECT_EQ(Table(Check().second),
            " No Microsoft               Microsoft CD-ROM extensions\n"
            " Extensions\n"
            " RAM = 512                RAM > 640\n"
            " DOS 3.0                DOS 3.3 or above\n"
            " Drives = 1              At least 2 total drives\n"
            " Diskettes = 0           At least 1 diskettes\n"
            " EGAMONO                       At least CGA\n");
}

TEST_F(HardwareTest, ADiskWith32KbClustersReportsItsFreeSpace) {
  Survey(std::string(kPassing) +
         "disk C cluster = 32768\ndisk C free = 20971520\ndisk C total = 41943040\n");
  EXPECT_EQ(hardware.disk_free, 20971520);
  EXPECT_EQ(hardware.disk_total, 41943040);
  EXPECT_EQ(DriveFreeBytes(2), 20971520);
  EXPECT_EQ(DriveFreeBytes(7), 0);  // H: is no drive
}

TEST_F(HardwareTest, PortsAndDiskettesComeFromTheEquipmentWord) {
  Survey(std::string(kPassing) + "equipment = 0x8E41\nprinter 0 = lpt1.out\n");
  EXPECT_EQ(hardware.equip, 0x8E41);
  EXPECT_EQ(hardware.diskette, 2);
  EXPECT_EQ(hardware.parallel, 2);
  EXPECT_EQ(hardware.serial, 7);
  EXPECT_EQ(hardware.p_status[0], 0x90);  // a port with an output file is ready
  EXPECT_EQ(hardware.p_status[1], 0x01);  // one without times out
  Survey(std::string(kPassing) + "equipment = 0x0000\n");
  EXPECT_EQ(hardware.diskette, 0);  // bit 0 clear: no diskette drive at all
}

TEST_F(HardwareTest, TheListingOfSwitchSShowsTheSurvey) {
  Survey(std::string(kPassing) +
         "parallel_ports = 1\nserial_ports = 2\nlastdrive = E\n"
         "disk C cluster = 4096\ndisk C free = 409600\ndisk C total = 819200\n");
  ::testing::internal::CaptureStdout();
  Print_hardware();
  const std::string listing = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(listing,
            "=============================================\n"
            "Version = 3.30 \n"
            "Basic Info :\n"
            "equip = 17441, dosmem = 640 currdrv = 2 \n"
            "   currdrv = 2, cwd = C:\\ \n"
            "   total disk on drive 2 = 819200, free = 409600 \n"
            "Lastdrv returns 5 \n"
            "LogDrives returns 4 \n"
            "Diskettes = 1 \n"
            "Valid Drives are : \n"
            " A:  B:  C:  D: \n"
            "Parallel ports = 1 \n"
            "   port LPT1 status = 1 \n"
            "Serial ports = 2 \n"
            "At least CGA detected : yes \n"
            "=======================================================\n");
  // The listing is on the console's screen as well.
  EXPECT_EQ(plat::con::rowText(11), " A:  B:  C:  D:");
}

}  // namespace
