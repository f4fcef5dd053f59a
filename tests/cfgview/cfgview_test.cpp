// The configuration viewer's listing.
#include "cfgview/cfgview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/config_fixture.h"

namespace {

class CfgViewTest : public config_fixture::ConfigDirTest {
 protected:
  CfgViewTest() : ConfigDirTest("pelmar_cfgview_") {}

  // Runs the program's body, returning its exit status and its output.
  int Run(std::string* output) {
    ::testing::internal::CaptureStdout();
    const int status = CfgViewMain();
    *output = ::testing::internal::GetCapturedStdout();
    return status;
  }
};

using config_fixture::InstallerExample;

TEST_F(CfgViewTest, ListsTheInstallerWrittenFile) {
  WriteCfg(InstallerExample());
  std::string out;
  EXPECT_EQ(Run(&out), 0);
  EXPECT_EQ(out,
            "Configuration File Read : [ 1 ]\n"
            "--------------------------------\n"
            "Default Drive      : C:\n"
            "  drive num        : 2\n"
            "CDROM Drive        : E:\n"
            "  drive num        : 4\n"
            "Core Memory        : 640\n"
            "Printer Port ID    : -1\n"
            "Default Printer    : NONE\n"
            "Executable Path    : \\PELMAR\n"
            "Document Path      : \n"
            "Font Path          : \n"
            "Graphic Path       : \n"
            "Output Drive       : C:\n"
            "  drive num        : 2\n"
            "Output Path        : \\PELMAR\n"
            "Max Graphic Mode   : 2\n"
            "Max Graphic Driver : VGA\n"
            "--------------------------------\n");
}

TEST_F(CfgViewTest, MissingFileListsZeroFieldsAndFails) {
  std::string out;
  EXPECT_EQ(Run(&out), 1);
  EXPECT_EQ(out.rfind("Configuration File Read : [ 0 ]\n", 0), 0U);
  EXPECT_NE(out.find("Default Drive      : A:\n  drive num        : 0\n"), std::string::npos);
  EXPECT_NE(out.find("Max Graphic Driver : DETECT\n"), std::string::npos);
}

TEST(CfgViewListing, NumbersOutsideTheTablesStayOutOfThem) {
  struct Case {
    std::int16_t drive;
    std::int16_t driver;
    const char* drive_line;
    const char* driver_line;
  };
  const Case cases[] = {
      {25, 10, "CDROM Drive        : Z:\n", "Max Graphic Driver : PC3270\n"},
      {26, 11, "CDROM Drive        : ?:\n", "Max Graphic Driver : 11\n"},
      {-1, -1, "CDROM Drive        : ?:\n", "Max Graphic Driver : -1\n"},
      {-32768, 32767, "CDROM Drive        : ?:\n", "Max Graphic Driver : 32767\n"},
  };
  for (const Case& c : cases) {
    CFG cfg{};
    cfg.cdrom_drive = c.drive;
    cfg.max_graph_driver = c.driver;
    const std::string out = CfgViewListing(1, cfg);
    EXPECT_NE(out.find(c.drive_line), std::string::npos) << c.drive;
    EXPECT_NE(out.find(std::string("  drive num        : ") + std::to_string(c.drive) + "\n"),
              std::string::npos);
    EXPECT_NE(out.find(c.driver_line), std::string::npos) << c.driver;
  }
}

TEST(CfgViewListing, UnterminatedStringsStopAtTheirField) {
  CFG cfg{};
  cfg.def_printer_type.fill('P');
  cfg.bin_dir.fill('B');
  std::strcpy(cfg.doc_dir.data(), "DOC");
  cfg.output_dir.fill('O');
  const std::string out = CfgViewListing(1, cfg);
  EXPECT_NE(out.find("Default Printer    : " + std::string(20, 'P') + "\n"), std::string::npos);
  EXPECT_NE(out.find("Executable Path    : " + std::string(80, 'B') + "\n"), std::string::npos);
  EXPECT_NE(out.find("Document Path      : DOC\n"), std::string::npos);
  EXPECT_NE(out.find("Output Path        : " + std::string(80, 'O') + "\n"), std::string::npos);
}

}  // namespace
