// The pages as images: every dot a round mark, anti-aliased, and the PNG
// files they are written to.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fxprint/fxprint.h"

namespace plat::fxprint {
namespace {

// Dot centres are placed to an eighth of a pixel; each of the 8 x 8 places
// within a pixel has its mark drawn once.
constexpr int kPhases = 8;
// Each pixel's share of a mark is found from 16 x 16 samples.
constexpr int kSamples = 16;

struct Stamp {
  int size = 0;    // the stamp is size x size pixels, its centre pixel at (reach, reach)
  int reach = 0;
  std::vector<std::uint8_t> ink;  // 0 none to 255 the whole pixel
};

struct Stamps {
  int reach = 0;
  std::array<Stamp, kPhases * kPhases> by_phase;
};

Stamps makeStamps(int dpi) {
  const double radius = kDotDiameter / 2.0 * dpi / kUnitsPerInch;
  Stamps stamps;
  stamps.reach = static_cast<int>(std::ceil(radius)) + 1;
  const int size = 2 * stamps.reach + 1;
  for (int py = 0; py < kPhases; ++py) {
    for (int px = 0; px < kPhases; ++px) {
      Stamp& s = stamps.by_phase[static_cast<std::size_t>(py * kPhases + px)];
      s.size = size;
      s.reach = stamps.reach;
      s.ink.assign(static_cast<std::size_t>(size * size), 0);
      // The centre, from the stamp's top left corner.
      const double cx = stamps.reach + static_cast<double>(px) / kPhases;
      const double cy = stamps.reach + static_cast<double>(py) / kPhases;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          int inside = 0;
          for (int sy = 0; sy < kSamples; ++sy) {
            for (int sx = 0; sx < kSamples; ++sx) {
              const double dx = x + (sx + 0.5) / kSamples - cx;
              const double dy = y + (sy + 0.5) / kSamples - cy;
              if (dx * dx + dy * dy <= radius * radius) ++inside;
            }
          }
          s.ink[static_cast<std::size_t>(y * size + x)] =
              static_cast<std::uint8_t>((inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
      }
    }
  }
  return stamps;
}

const Stamps& stampsFor(int dpi) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<Stamps>> made;
  std::lock_guard lock(mutex);
  auto& stamps = made[dpi];
  if (!stamps) stamps = std::make_unique<Stamps>(makeStamps(dpi));
  return *stamps;
}

// floor(a / b) for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Raster rasterize(const Document& doc, const Page& page, int dpi) {
  dpi = std::clamp(dpi, 10, 1200);
  Raster r;
  r.width = kPageWidth * dpi / kUnitsPerInch;
  r.height = kPageHeight * dpi / kUnitsPerInch;
  r.pixels.assign(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height), 255);
  const Stamps& stamps = stampsFor(dpi);
  for (const Strike& strike : page.strikes) {
    if (strike.shape >= doc.shapes.size()) continue;
    for (const Dot& dot : doc.shapes[strike.shape].dots) {
      // The centre in eighths of a pixel.
      const std::int64_t qx = (static_cast<std::int64_t>(strike.x + dot.x) * dpi * kPhases * 2 + kUnitsPerInch) /
                              (2 * kUnitsPerInch);
      const std::int64_t qy = (static_cast<std::int64_t>(strike.y + dot.y) * dpi * kPhases * 2 + kUnitsPerInch) /
                              (2 * kUnitsPerInch);
      const std::int64_t ix = floorDiv(qx, kPhases);
      const std::int64_t iy = floorDiv(qy, kPhases);
      const Stamp& s = stamps.by_phase[static_cast<std::size_t>((qy - iy * kPhases) * kPhases + (qx - ix * kPhases))];
      const std::int64_t left = ix - s.reach;
      const std::int64_t top = iy - s.reach;
      for (int y = 0; y < s.size; ++y) {
        const std::int64_t py = top + y;
        if (py < 0 || py >= r.height) continue;
        std::uint8_t* row = &r.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(r.width)];
        const std::uint8_t* ink = &s.ink[static_cast<std::size_t>(y * s.size)];
        for (int x = 0; x < s.size; ++x) {
          const std::int64_t px = left + x;
          if (ink[x] == 0 || px < 0 || px >= r.width) continue;
          // Ink over ink darkens what the first mark left.
          std::uint8_t& p = row[px];
          p = static_cast<std::uint8_t>((p * (255 - ink[x]) + 127) / 255);
        }
      }
    }
  }
  return r;
}

namespace {

// libpng reports a failure by a long jump back here; nothing with a
// destructor lives in this frame.
bool encodePng(png_structp png, png_infop info, std::FILE* f, const Raster& raster, int dpi) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, f);
  // Pages are mostly white: the fastest compression already makes them
  // small, and the default level takes several times as long.
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width), static_cast<png_uint_32>(raster.height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto per_metre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
  png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < raster.height; ++y) {
    png_write_row(png, &raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width)]);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool writePng(const std::string& host_path, const Raster& raster, int dpi) {
  if (raster.pixels.size() != static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height) ||
      raster.width <= 0 || raster.height <= 0)
    return false;
  std::FILE* f = std::fopen(host_path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && encodePng(png, info, f, raster, dpi);
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(f) == 0;
  return encoded && closed;
}

std::string pngPageName(std::size_t index) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "page-%03zu.png", index + 1);
  return name.data();
}

}  // namespace plat::fxprint
