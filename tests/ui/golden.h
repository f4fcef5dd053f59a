// Golden screenshots: the screen compared pixel for pixel with a PNG kept
// in the source tree.
//
// A mismatch writes expected.png and actual.png into
// <build>/golden-failures/<name>/ and names the first differing pixel.
// PELMAR_RENEW_GOLDEN=1 writes the current screen as the new golden file
// instead of comparing (look at the files before committing them).
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

inline bool renewing() {
  const char* renew = std::getenv("PELMAR_RENEW_GOLDEN");
  return renew != nullptr && std::string(renew) == "1";
}

namespace detail {

// Compares `pixels` (one byte 0 or 1 a pixel, as snapshot() gives them)
// with the golden file; `save` writes the same pixels as a PNG.
template <class Save>
testing::AssertionResult PixelsMatch(const std::filesystem::path& dir, const std::string& name,
                                     const std::vector<std::uint8_t>& pixels, Save save) {
  namespace fs = std::filesystem;
  const fs::path golden_file = dir / (name + ".png");
  if (renewing()) {
    fs::create_directories(dir);
    if (!save(golden_file)) return testing::AssertionFailure() << "cannot write " << golden_file;
    return testing::AssertionSuccess() << "renewed " << golden_file;
  }
  const auto expected = readPng(golden_file);
  std::size_t first_difference = pixels.size();
  if (expected.size() == pixels.size()) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] != expected[i]) {
        first_difference = i;
        break;
      }
    }
    if (first_difference == pixels.size()) return testing::AssertionSuccess();
  }
  const fs::path failures = fs::path(PELMAR_BINARY_DIR) / "golden-failures" / name;
  fs::create_directories(failures);
  const fs::path actual = failures / "actual.png";
  save(actual);
  std::error_code ignored;
  fs::copy_file(golden_file, failures / "expected.png", fs::copy_options::overwrite_existing,
                ignored);
  auto failure = testing::AssertionFailure();
  if (expected.empty()) {
    failure << "no readable golden screenshot " << golden_file;
  } else {
    const auto x = static_cast<int>(first_difference % plat::gfx::kWidth);
    const auto y = static_cast<int>(first_difference / plat::gfx::kWidth);
    failure << "screen differs from " << golden_file << " first at pixel " << x << "," << y;
  }
  return failure << "; see " << actual << " beside expected.png"
                 << " (PELMAR_RENEW_GOLDEN=1 renews it)";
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
