// A copy of the sample corpus on drive D, damaged by each test, with the
// program directory (drive C, the current directory) holding pelmar.cfg.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/config.h"
#include "corpus/file.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace reliability {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class DamagedCorpus : public ::testing::Test {
 protected:
  static fs::path SampleDir() { return fs::path(PELMAR_BINARY_DIR) / "samples" / "corpus"; }

  void SetUp() override {
    if (!fs::exists(SampleDir() / "AUTHTAB.DIR")) {
      GTEST_SKIP() << "no sample corpus at " << SampleDir() << " (target sample_corpus)";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    old_dir_ = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A death test's child runs the test again from its start, in a
    // directory of its own, so that it never touches the parent's files.
    base_ = "pelmar_damaged_" + std::string(info->test_suite_name()) + "_" + info->name() + "_";
    root_ = fs::temp_directory_path() / (base_ + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "cd");
    for (const auto& entry : fs::directory_iterator(SampleDir())) {
      Bytes bytes = ReadBytes(entry.path());
      if (entry.path().filename() == "TLGWLIST.INX") bytes = UsedBlocks(bytes);
      WriteBytes(root_ / "cd" / entry.path().filename(), bytes);
    }
    WriteConfig(3);
    fs::current_path(root_ / "prog");
    plat::machine::loadFromText("drive C = prog\ndrive D = cd\ncurrent_drive = C\n",
                                root_.string());
    plat::headless::reset();
    plat::gfx::open();
  }

  void TearDown() override {
    if (root_.empty()) return;
    fs::current_path(old_dir_);
    plat::machine::reset();
    // This test's directory and those its death tests' children left (a
    // child ends without tearing down); never one of a process still alive.
    std::error_code ec;
    fs::remove_all(root_, ec);
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(base_, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + base_.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0) fs::remove_all(entry.path(), ec);
    }
  }

  // The word list up to its last block that holds words: a shorter list is
  // a list of its own whole blocks, and keeps the copies small.
  static Bytes UsedBlocks(const Bytes& list) {
    std::size_t used = 0;
    for (std::size_t b = 0; (b + 1) * kBlockSize <= list.size(); ++b) {
      const auto begin = list.begin() + static_cast<std::ptrdiff_t>(b * kBlockSize);
      if (std::any_of(begin, begin + kBlockSize, [](std::uint8_t c) { return c != 0; }))
        used = b + 1;
    }
    return Bytes(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(used * kBlockSize));
  }

  void WriteConfig(std::int16_t cdrom_drive) {
    CFG cfg{};
    cfg.default_drive = 2;
    cfg.cdrom_drive = cdrom_drive;
    cfg.printer_port_id = -1;
    std::strcpy(cfg.def_printer_type.data(), "NONE");
    const auto raw = EncodeConfig(cfg);
    WriteBytes(root_ / "prog" / "pelmar.cfg", Bytes(raw.begin(), raw.end()));
  }

  fs::path Cd(const std::string& name) const { return root_ / "cd" / name; }
  Bytes Get(const std::string& name) const { return ReadBytes(Cd(name)); }
  void Put(const std::string& name, const Bytes& bytes) const { WriteBytes(Cd(name), bytes); }
  void Truncate(const std::string& name, std::size_t size) const {
    Bytes bytes = Get(name);
    bytes.resize(size);
    Put(name, bytes);
  }
  void Remove(const std::string& name) const { fs::remove(Cd(name)); }

  std::string base_;
  fs::path root_;
  fs::path old_dir_;
};

}  // namespace reliability
