// A CD-ROM drive of the test's own (D:, a temporary directory) for the
// tests of the corpus index, and byte helpers to write corpus files on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corpus/file.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"

using Bytes = std::vector<std::uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

class CdromTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "pelmar_index_" + std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') {
        c = '_';
      }
    }
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "cd");
    plat::machine::loadFromText("drive C = .\ndrive D = cd\ncurrent_drive = C\n", root_.string());
    plat::headless::reset();
    SetCDROMLetter(3);
  }
  void TearDown() override {
    plat::machine::reset();
    std::filesystem::remove_all(root_);
  }

  void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(root_ / "cd" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path root_;
};
