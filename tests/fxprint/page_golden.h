// Golden printed pages: a PNG page of the virtual printer compared pixel
// for pixel with one kept in the source tree.
//
// A mismatch copies expected.png and actual.png into
// <build>/golden-failures/<name>/ and names the first differing pixel.
// PELMAR_RENEW_GOLDEN=1 takes the page as the new golden file instead of
// comparing (look at it before committing it).
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pagegolden {

struct Grey {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // empty when the file could not be read
};

inline Grey readGrey(const std::filesystem::path& path) {
  Grey g;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) return g;
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return g;
  g.width = static_cast<int>(image.width);
  g.height = static_cast<int>(image.height);
  g.pixels = std::move(pixels);
  return g;
}

inline testing::AssertionResult PageMatches(const std::filesystem::path& dir, const std::string& name,
                                            const std::filesystem::path& page) {
  namespace fs = std::filesystem;
  const fs::path golden_file = dir / (name + ".png");
  const Grey actual = readGrey(page);
  if (actual.pixels.empty()) return testing::AssertionFailure() << "no readable page " << page;
  const char* renew = std::getenv("PELMAR_RENEW_GOLDEN");
  if (renew != nullptr && std::string(renew) == "1") {
    fs::create_directories(dir);
    std::error_code ec;
    fs::copy_file(page, golden_file, fs::copy_options::overwrite_existing, ec);
    if (ec) return testing::AssertionFailure() << "cannot write " << golden_file;
    return testing::AssertionSuccess() << "renewed " << golden_file;
  }
  const Grey expected = readGrey(golden_file);
  std::string difference;
  if (expected.pixels.empty()) {
    difference = "no readable golden page " + golden_file.string();
  } else if (expected.width != actual.width || expected.height != actual.height) {
    difference = "the page is " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                 ", the golden page " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
  } else {
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
      if (actual.pixels[i] == expected.pixels[i]) continue;
      difference = "the page differs from " + golden_file.string() + " first at pixel " +
                   std::to_string(i % static_cast<std::size_t>(actual.width)) + "," +
                   std::to_string(i / static_cast<std::size_t>(actual.width));
      break;
    }
    if (difference.empty()) return testing::AssertionSuccess();
  }
  const fs::path failures = fs::path(PELMAR_BINARY_DIR) / "golden-failures" / name;
  fs::create_directories(failures);
  std::error_code ignored;
  fs::copy_file(page, failures / "actual.png", fs::copy_options::overwrite_existing, ignored);
  fs::copy_file(golden_file, failures / "expected.png", fs::copy_options::overwrite_existing, ignored);
  return testing::AssertionFailure() << difference << "; see " << (failures / "actual.png")
                                     << " beside expected.png (PELMAR_RENEW_GOLDEN=1 renews it)";
}

// Whether a page drawn by another renderer (poppler's, from the PDF) shows
// what the PNG page shows. The two anti-alias the edges of the dots
// differently (poppler takes 4 x 4 samples a pixel and bends the circles
// from four curves, the PNG pages take the share of the pixel the circle
// covers; up to 46 grey levels apart where two dots' edges meet): every
// pixel may differ by up to 64 grey levels of 255, and the ink of the whole
// page by up to 3 per cent. A dot missing, added or moved by a pixel
// differs by far more (100 to 255 at its edge).
inline testing::AssertionResult PageLooksLike(const std::filesystem::path& drawn,
                                              const std::filesystem::path& page) {
  constexpr int kMaxPixelDifference = 64;
  constexpr double kMaxInkDifference = 0.03;
  const Grey a = readGrey(drawn);
  const Grey b = readGrey(page);
  if (a.pixels.empty() || b.pixels.empty()) return testing::AssertionFailure() << "no readable " << drawn << " or " << page;
  if (a.width != b.width || a.height != b.height)
    return testing::AssertionFailure() << drawn << " is " << a.width << "x" << a.height << ", " << page << " "
                                       << b.width << "x" << b.height;
  double ink_a = 0;
  double ink_b = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    ink_a += 255 - a.pixels[i];
    ink_b += 255 - b.pixels[i];
    const int d = std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i]));
    if (d > kMaxPixelDifference)
      return testing::AssertionFailure() << drawn << " differs from " << page << " by " << d << " at pixel "
                                         << i % static_cast<std::size_t>(a.width) << ","
                                         << i / static_cast<std::size_t>(a.width);
  }
  if (ink_b == 0 || std::abs(ink_a - ink_b) > kMaxInkDifference * ink_b)
    return testing::AssertionFailure() << "the ink of " << drawn << " (" << ink_a << ") is not that of " << page
                                       << " (" << ink_b << ")";
  return testing::AssertionSuccess();
}

}  // namespace pagegolden
