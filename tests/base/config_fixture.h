// Tests that read pelmar.cfg: each runs in a directory of its own that is
// also drive C:, the current drive, so that the bare name pelmar.cfg is
// found there; and the record the installer writes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/config.h"
#include "platform/machine.h"

namespace config_fixture {

namespace fs = std::filesystem;

class ConfigDirTest : public ::testing::Test {
 protected:
  // `prefix` starts the name of the test's directory.
  explicit ConfigDirTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    old_dir_ = fs::current_path();
    // A directory named after the test; a parameterised test's name holds
    // a slash.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::temp_directory_path() / (prefix_ + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    plat::machine::loadFromText("drive C = .\ncurrent_drive = C\n", dir_.string());
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    plat::machine::reset();
    fs::remove_all(dir_);
  }
  void WriteCfg(const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(dir_ / "pelmar.cfg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  void WriteCfg(const CFG& cfg) {
    const auto raw = EncodeConfig(cfg);
    WriteCfg(std::vector<std::uint8_t>(raw.begin(), raw.end()));
  }

  fs::path old_dir_;
  fs::path dir_;

 private:
  std::string prefix_;
};

// What the installer writes for a program directory C:\PELMAR, output to
// the same directory, no printer and the CD-ROM drive E:.
inline CFG InstallerExample() {
  CFG cfg{};
  cfg.default_drive = 2;
  cfg.cdrom_drive = 4;
  cfg.memory_size = 640;
  cfg.printer_port_id = -1;
  std::strcpy(cfg.def_printer_type.data(), "NONE");
  std::strcpy(cfg.bin_dir.data(), "\\PELMAR");
  cfg.output_drive = 2;
  std::strcpy(cfg.output_dir.data(), "\\PELMAR");
  cfg.max_graph_mode = 2;
  cfg.max_graph_driver = 9;
  return cfg;
}

// Writes dir/pelmar.cfg as the installer would for a program directory on
// C: with the corpus disc in drive D: and no printer.
inline void WriteCdromConfig(const fs::path& dir) {
  CFG cfg{};
  cfg.default_drive = 2;
  cfg.cdrom_drive = 3;
  cfg.printer_port_id = -1;
  std::strcpy(cfg.def_printer_type.data(), "NONE");
  const auto raw = EncodeConfig(cfg);
  std::ofstream(dir / "pelmar.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
}

}  // namespace config_fixture
