// A folder of the running test's own in the build tree.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace testsupport {

// <build>/test-tmp/PREFIX_SUITE_TEST, every character but letters and digits
// made '_': named after the test, so that tests run in parallel, or from
// another build, never share one. The folder is neither made nor emptied.
inline std::filesystem::path OwnDir(const char* prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(prefix) + "_" + info->test_suite_name() + "_" + info->name();
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return std::filesystem::path(PELMAR_BINARY_DIR) / "test-tmp" / name;
}

}  // namespace testsupport
