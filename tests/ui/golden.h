// Golden screenshots: the screen compared pixel for pixel with a PNG kept
// in the source tree.
//
// A mismatch (or a golden file that is missing) fails the test, names the
// first differing pixel and writes into <build>/golden-failures/<name>/:
// actual.png (the screen now), expected.png (the golden file's copy),
// golden (the golden file's path) and difference (what the failure said).
// A match removes that folder, so that it holds the last run's differences
// only. A test never writes its golden file: scripts/renew-goldens shows the
// differences of the last run and asks before it copies an actual.png over
// its golden file.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace golden {

inline std::vector<std::uint8_t> readPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) return {};
  image.format = PNG_FORMAT_GRAY;
  if (image.width != static_cast<unsigned>(plat::gfx::kWidth) ||
      image.height != static_cast<unsigned>(plat::gfx::kHeight)) {
    png_image_free(&image);
    return {};
  }
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  for (auto& p : pixels) p = p >= 128 ? 1 : 0;
  return pixels;
}

// Where a mismatch of the golden file `name` leaves its files.
inline std::filesystem::path failureDir(const std::string& name) {
  return std::filesystem::path(PELMAR_BINARY_DIR) / "golden-failures" / name;
}

namespace detail {

// Compares `pixels` (one byte 0 or 1 a pixel, as snapshot() gives them)
// with the golden file; `save` writes the same pixels as a PNG.
template <class Save>
testing::AssertionResult PixelsMatch(const std::filesystem::path& dir, const std::string& name,
                                     const std::vector<std::uint8_t>& pixels, Save save) {
  namespace fs = std::filesystem;
  const fs::path golden_file = dir / (name + ".png");
  const fs::path failures = failureDir(name);
  std::error_code ignored;
  const auto expected = readPng(golden_file);
  std::size_t first_difference = pixels.size();
  if (expected.size() == pixels.size()) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] != expected[i]) {
        first_difference = i;
        break;
      }
    }
    if (first_difference == pixels.size()) {
      fs::remove_all(failures, ignored);
      return testing::AssertionSuccess();
    }
  }
  fs::remove_all(failures, ignored);
  fs::create_directories(failures);
  const fs::path actual = failures / "actual.png";
  save(actual);
  fs::copy_file(golden_file, failures / "expected.png", fs::copy_options::overwrite_existing,
                ignored);
  std::string difference;
  if (expected.empty()) {
    difference = "no readable golden screenshot";
  } else {
    const auto x = static_cast<int>(first_difference % plat::gfx::kWidth);
    const auto y = static_cast<int>(first_difference / plat::gfx::kWidth);
    difference = "differs first at pixel " + std::to_string(x) + "," + std::to_string(y);
  }
  std::ofstream(failures / "golden") << fs::absolute(golden_file).string() << "\n";
  std::ofstream(failures / "difference") << difference << "\n";
  return testing::AssertionFailure() << "screen " << difference << ": " << golden_file << "; see "
                                     << actual << " beside expected.png"
                                     << " (scripts/renew-goldens renews it after asking)";
}

}  // namespace detail

// The screen now. `dir` is the golden folder in the source tree, `name`
// the file's stem.
inline testing::AssertionResult ScreenMatches(const std::filesystem::path& dir,
                                              const std::string& name) {
  return detail::PixelsMatch(dir, name, plat::gfx::snapshot(), [](const std::filesystem::path& to) {
    return plat::gfx::savePng(to.string().c_str());
  });
}

// A screenshot a key script took (its `shot` item) while the program waited
// for a key.
inline testing::AssertionResult ShotMatches(const std::filesystem::path& dir, const std::string& name,
                                            const std::filesystem::path& shot) {
  const auto pixels = readPng(shot);
  if (pixels.empty()) return testing::AssertionFailure() << "no screenshot " << shot;
  return detail::PixelsMatch(dir, name, pixels, [&](const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::copy_file(shot, to, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
  });
}

}  // namespace golden
