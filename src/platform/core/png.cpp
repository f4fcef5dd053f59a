// Screenshots through libpng's simplified writing interface.
#include <png.h>

#include <cstring>

#include "platform/core/internal.h"
#include "platform/core/lock.h"
#include "platform/graphics.h"

namespace plat::detail {

bool writePng(const char* host_path, const std::vector<std::uint8_t>& pixels) {
  if (host_path == nullptr || pixels.size() != static_cast<std::size_t>(gfx::kWidth * gfx::kHeight)) return false;
  std::vector<std::uint8_t> gray(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) gray[i] = pixels[i] != 0 ? 255 : 0;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = gfx::kWidth;
  image.height = gfx::kHeight;
  image.format = PNG_FORMAT_GRAY;
  const int ok = png_image_write_to_file(&image, host_path, 0, gray.data(), gfx::kWidth, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace plat::detail

namespace plat::gfx {

bool savePng(const char* host_path) { return detail::writePng(host_path, snapshot()); }

}  // namespace plat::gfx
