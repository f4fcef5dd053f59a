// The configuration record on disk and its reader.
#include "base/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/config_fixture.h"

namespace {

using config_fixture::InstallerExample;

class ConfigFileTest : public config_fixture::ConfigDirTest {
 protected:
  ConfigFileTest() : ConfigDirTest("pelmar_config_") {}
};

TEST(ConfigRecord, FieldsStandAtTheirOffsetsLittleEndian) {
  const auto raw = EncodeConfig(InstallerExample());
  ASSERT_EQ(raw.size(), 434U);
  EXPECT_EQ(raw[0], 0x02);  // default_drive
  EXPECT_EQ(raw[1], 0x00);
  EXPECT_EQ(raw[2], 0x04);  // cdrom_drive
  EXPECT_EQ(raw[4], 0x80);  // memory_size 640 = 0x0280
  EXPECT_EQ(raw[5], 0x02);
  EXPECT_EQ(raw[6], 0xFF);  // printer_port_id -1
  EXPECT_EQ(raw[7], 0xFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&raw[8])), "NONE");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&raw[28])), "\\PELMAR");
  EXPECT_EQ(raw[108], 0);  // doc_dir, font_dir, graph_dir empty
  EXPECT_EQ(raw[188], 0);
  EXPECT_EQ(raw[268], 0);
  EXPECT_EQ(raw[348], 0x02);  // output_drive
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&raw[350])), "\\PELMAR");
  EXPECT_EQ(raw[430], 0x02);  // max_graph_mode
  EXPECT_EQ(raw[432], 0x09);  // max_graph_driver
  EXPECT_EQ(raw[433], 0x00);

  const CFG back = DecodeConfig(raw.data());
  EXPECT_EQ(EncodeConfig(back), raw);
}

TEST(ConfigRecord, BytesOfEveryValueSurviveTheRoundTrip) {
  // Line-end and end-of-file bytes must come back unchanged.
  std::array<std::uint8_t, kCfgRecordSize> raw{};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    raw[i] = static_cast<std::uint8_t>((i * 37 + 0x0A) & 0xFF);
  }
  raw[100] = 0x0D;
  raw[101] = 0x0A;
  raw[102] = 0x1A;
  EXPECT_EQ(EncodeConfig(DecodeConfig(raw.data())), raw);
}

struct ReadCase {
  const char* name;
  std::size_t size;  // bytes in the file; 0 for no file at all
  int expected;
};

class ConfigReadSizes : public ConfigFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ConfigReadSizes, SucceedsOnlyWithAllOfTheRecord) {
  const ReadCase c = GetParam();
  // Bytes of a recognisable pattern: the record takes the first 434.
  std::vector<std::uint8_t> bytes(c.size);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i < kCfgRecordSize ? 0 : 0x55);
  }
  if (c.size > 0) {
    WriteCfg(bytes);
  }
  CFG cfg{};
  cfg.cdrom_drive = 7;
  EXPECT_EQ(ReadConfig(&cfg), c.expected);
  if (c.expected == 1) {
    // Drives A:, no memory size, printer port 0, empty strings, driver DETECT.
    EXPECT_EQ(cfg.default_drive, 0);
    EXPECT_EQ(cfg.cdrom_drive, 0);
    EXPECT_EQ(cfg.memory_size, 0);
    EXPECT_EQ(cfg.printer_port_id, 0);
    EXPECT_EQ(cfg.def_printer_type[0], '\0');
    EXPECT_EQ(cfg.output_dir[0], '\0');
    EXPECT_EQ(cfg.max_graph_driver, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConfigReadSizes,
                         ::testing::Values(ReadCase{"Zeros434", 434, 1},
                                           ReadCase{"Short433", 433, 0},
                                           ReadCase{"Long500", 500, 1}, ReadCase{"OneByte", 1, 0},
                                           ReadCase{"Missing", 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConfigFileTest, PrinterMinusOneReadsFromFFFF) {
  auto raw = EncodeConfig(CFG{});
  raw[6] = 0xFF;
  raw[7] = 0xFF;
  WriteCfg({raw.begin(), raw.end()});
  CFG cfg{};
  ASSERT_EQ(ReadConfig(&cfg), 1);
  EXPECT_EQ(cfg.printer_port_id, -1);
}

TEST_F(ConfigFileTest, RecordWithLineEndBytesReadsWhole) {
  CFG written = InstallerExample();
  written.memory_size = 0x0A0D;   // CR LF in the integer
  written.max_graph_mode = 0x1A;  // the MS-DOS end-of-file byte
  const auto raw = EncodeConfig(written);
  WriteCfg({raw.begin(), raw.end()});
  CFG cfg{};
  ASSERT_EQ(ReadConfig(&cfg), 1);
  EXPECT_EQ(EncodeConfig(cfg), raw);
}

}  // namespace
