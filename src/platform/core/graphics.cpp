// The framebuffer and the drawing operations of graphics.h. Plain code on
// memory; every operation holds the machine lock for its whole length.
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

#include "platform/core/backend.h"
#include "platform/core/font.h"
#include "platform/core/lock.h"

namespace plat::gfx {
namespace {

constexpr int kPixels = kWidth * kHeight;

struct State {
  std::array<std::uint8_t, kPixels> pixels{};
  bool open = false;
  int color = kWhite;
  FillStyle fill_style = FillStyle::Solid;
  int fill_color = kWhite;
  std::uint16_t line_pattern = 0xFFFF;
  int thickness = 1;
  WriteMode write_mode = WriteMode::Copy;
  // Pixels written by the current operation carry the current stamp, so that
  // a line or rectangle writes each pixel at most once (it matters for
  // exclusive or, where a second write would undo the first).
  std::array<std::uint16_t, kPixels> stamp{};
  std::uint16_t current_stamp = 0;
};

State& state() {
  static State s;
  return s;
}

std::atomic<std::uint64_t> g_generation{0};
std::atomic<bool> g_unseen{false};

bool unseen() { return g_unseen.load(std::memory_order_relaxed); }

void changed() {
  g_generation.fetch_add(1);
  detail::backend().screenChanged();
}

// Coordinates are 16-bit in the programs; anything beyond is held at the
// 16-bit range so that no arithmetic on them can overflow.
int clampCoord(int v) { return std::clamp(v, -0x8000, 0x7FFF); }

bool onScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

int bitColor(int color) { return color != 0 ? 1 : 0; }

void nextStamp(State& s) {
  if (++s.current_stamp == 0) {
    s.stamp.fill(0);
    s.current_stamp = 1;
  }
}

// Writes one pixel of a line-like figure in the current colour and write
// mode, once per operation.
void plotOnce(State& s, int x, int y) {
  if (!onScreen(x, y)) return;
  const int i = y * kWidth + x;
  if (s.stamp[static_cast<std::size_t>(i)] == s.current_stamp) return;
  s.stamp[static_cast<std::size_t>(i)] = s.current_stamp;
  auto& p = s.pixels[static_cast<std::size_t>(i)];
  if (s.write_mode == WriteMode::Xor)
    p = static_cast<std::uint8_t>(p ^ bitColor(s.color));
  else
    p = static_cast<std::uint8_t>(bitColor(s.color));
}

// One line in the current line style: the pattern starts with bit 15 at
// (x1, y1); a thick line adds the neighbours across its main direction.
void drawLine(State& s, int x1, int y1, int x2, int y2) {
  x1 = clampCoord(x1);
  y1 = clampCoord(y1);
  x2 = clampCoord(x2);
  y2 = clampCoord(y2);
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  const bool mostly_horizontal = dx >= -dy;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  unsigned step = 0;
  for (;;) {
    const unsigned bit = 15u - (step % 16u);
    if ((s.line_pattern >> bit) & 1u) {
      plotOnce(s, x, y);
      if (s.thickness == 3) {
        if (mostly_horizontal) {
          plotOnce(s, x, y - 1);
          plotOnce(s, x, y + 1);
        } else {
          plotOnce(s, x - 1, y);
          plotOnce(s, x + 1, y);
        }
      }
    }
    ++step;
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Puts two coordinates in order, held at the 16-bit range.
void normalize(int& a, int& b) {
  a = clampCoord(a);
  b = clampCoord(b);
  if (a > b) std::swap(a, b);
}

std::uint16_t patternOf(LineStyle style, std::uint16_t user) {
  switch (style) {
    case LineStyle::Solid: return 0xFFFF;
    case LineStyle::Dotted: return 0xCCCC;
    case LineStyle::Center: return 0xFC78;
    case LineStyle::Dashed: return 0xF8F8;
    case LineStyle::User: return user;
  }
  return 0xFFFF;
}

void resetState(State& s) {
  s.color = kWhite;
  s.fill_style = FillStyle::Solid;
  s.fill_color = kWhite;
  s.line_pattern = 0xFFFF;
  s.thickness = 1;
  s.write_mode = WriteMode::Copy;
}

}  // namespace

void open() {
  detail::LockHolder lock;
  State& s = state();
  s.pixels.fill(0);
  resetState(s);
  s.open = true;
  changed();
}

void close() {
  detail::LockHolder lock;
  // The pixels stay: the screenshot taken at the end shows the last screen.
  state().open = false;
  changed();
}

bool isOpen() {
  detail::LockHolder lock;
  return state().open;
}

void clearDevice() {
  if (unseen()) return;
  detail::LockHolder lock;
  state().pixels.fill(0);
  changed();
}

void setColor(int color) {
  detail::LockHolder lock;
  state().color = bitColor(color);
}

int getColor() {
  detail::LockHolder lock;
  return state().color;
}

void setFillStyle(FillStyle style, int color) {
  detail::LockHolder lock;
  state().fill_style = style;
  state().fill_color = bitColor(color);
}

void setLineStyle(LineStyle style, std::uint16_t pattern, int thickness) {
  detail::LockHolder lock;
  state().line_pattern = patternOf(style, pattern);
  state().thickness = thickness == 3 ? 3 : 1;
}

void setWriteMode(WriteMode mode) {
  detail::LockHolder lock;
  state().write_mode = mode;
}

void putPixel(int x, int y, int color) {
  if (unseen()) return;
  detail::LockHolder lock;
  if (!onScreen(x, y)) return;
  state().pixels[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(bitColor(color));
  changed();
}

int getPixel(int x, int y) {
  detail::LockHolder lock;
  if (!onScreen(x, y)) return 0;
  return state().pixels[static_cast<std::size_t>(y * kWidth + x)];
}

void rectangle(int left, int top, int right, int bottom) {
  if (unseen()) return;
  detail::LockHolder lock;
  State& s = state();
  normalize(left, right);
  normalize(top, bottom);
  nextStamp(s);
  // Each side starts its line pattern at its own first corner.
  drawLine(s, left, top, right, top);
  drawLine(s, left, bottom, right, bottom);
  drawLine(s, left, top, left, bottom);
  drawLine(s, right, top, right, bottom);
  changed();
}

void bar(int left, int top, int right, int bottom) {
  if (unseen()) return;
  detail::LockHolder lock;
  State& s = state();
  normalize(left, right);
  normalize(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kWidth - 1);
  bottom = std::min(bottom, kHeight - 1);
  // An empty fill paints the background colour whatever colour was given.
  const std::uint8_t value =
      s.fill_style == FillStyle::Empty ? std::uint8_t{0} : static_cast<std::uint8_t>(s.fill_color);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) s.pixels[static_cast<std::size_t>(y * kWidth + x)] = value;
  changed();
}

void line(int x1, int y1, int x2, int y2) {
  if (unseen()) return;
  detail::LockHolder lock;
  State& s = state();
  nextStamp(s);
  drawLine(s, x1, y1, x2, y2);
  changed();
}

const std::array<std::uint8_t, 8>& textGlyph(unsigned char c) { return detail::glyph(c); }

void outTextXY(int x, int y, std::string_view text) {
  if (unseen()) return;
  detail::LockHolder lock;
  State& s = state();
  const auto value = static_cast<std::uint8_t>(s.color);
  long cx = clampCoord(x);
  y = clampCoord(y);
  for (const char ch : text) {
    const auto& rows = detail::glyph(static_cast<unsigned char>(ch));
    for (int r = 0; r < kCharHeight; ++r) {
      const unsigned bits = rows[static_cast<std::size_t>(r)];
      for (int c = 0; c < kCharWidth; ++c) {
        if (((bits >> (7 - c)) & 1u) == 0) continue;
        const long px = cx + c;
        const int py = y + r;
        if (px >= 0 && px < kWidth && onScreen(static_cast<int>(px), py)) s.pixels[static_cast<std::size_t>(py * kWidth + px)] = value;
      }
    }
    cx += kCharWidth;
    if (cx >= kWidth) break;  // the rest is off the screen
  }
  changed();
}

void setUnseen(bool on) { g_unseen.store(on); }

std::size_t imageSize(int left, int top, int right, int bottom) {
  normalize(left, right);
  normalize(top, bottom);
  const auto width = static_cast<std::size_t>(right - left) + 1;
  const auto height = static_cast<std::size_t>(bottom - top) + 1;
  return 4 + height * ((width + 7) / 8);
}

void getImage(int left, int top, int right, int bottom, std::span<std::uint8_t> buffer) {
  detail::LockHolder lock;
  const State& s = state();
  normalize(left, right);
  normalize(top, bottom);
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  const auto stride = static_cast<std::size_t>((width + 7) / 8);
  auto put = [&](std::size_t at, std::uint8_t v) {
    if (at < buffer.size()) buffer[at] = v;
  };
  put(0, static_cast<std::uint8_t>((width - 1) & 0xFF));
  put(1, static_cast<std::uint8_t>(((width - 1) >> 8) & 0xFF));
  put(2, static_cast<std::uint8_t>((height - 1) & 0xFF));
  put(3, static_cast<std::uint8_t>(((height - 1) >> 8) & 0xFF));
  if (unseen()) return;
  for (int r = 0; r < height; ++r) {
    const std::size_t row_at = 4 + static_cast<std::size_t>(r) * stride;
    if (row_at >= buffer.size()) break;
    for (std::size_t b = 0; b < stride; ++b) {
      std::uint8_t byte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int c = static_cast<int>(b) * 8 + bit;
        if (c >= width) break;
        const int x = left + c;
        const int y = top + r;
        if (onScreen(x, y) && s.pixels[static_cast<std::size_t>(y * kWidth + x)] != 0)
          byte = static_cast<std::uint8_t>(byte | (0x80u >> bit));
      }
      put(row_at + b, byte);
    }
  }
}

void putImage(int x, int y, std::span<const std::uint8_t> image, PutOp op) {
  if (unseen()) return;
  if (image.size() < 4) return;
  const int width = (image[0] | (image[1] << 8)) + 1;
  const int height = (image[2] | (image[3] << 8)) + 1;
  x = clampCoord(x);
  y = clampCoord(y);
  if (x + width > kWidth) return;  // reaching past the right edge: nothing at all
  const auto stride = static_cast<std::size_t>((width + 7) / 8);
  const std::size_t rows_present = (image.size() - 4) / stride;
  const int rows = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(height), rows_present));
  detail::LockHolder lock;
  State& s = state();
  for (int r = 0; r < rows; ++r) {
    const int py = y + r;
    if (py >= kHeight) break;
    if (py < 0) continue;
    const std::size_t row_at = 4 + static_cast<std::size_t>(r) * stride;
    for (int c = 0; c < width; ++c) {
      const int px = x + c;
      if (px < 0) continue;
      const std::uint8_t src = (image[row_at + static_cast<std::size_t>(c / 8)] >> (7 - c % 8)) & 1u;
      auto& dst = s.pixels[static_cast<std::size_t>(py * kWidth + px)];
      switch (op) {
        case PutOp::Copy: dst = src; break;
        case PutOp::Xor: dst = static_cast<std::uint8_t>(dst ^ src); break;
        case PutOp::Or: dst = static_cast<std::uint8_t>(dst | src); break;
        case PutOp::And: dst = static_cast<std::uint8_t>(dst & src); break;
        case PutOp::Not: dst = static_cast<std::uint8_t>(src ^ 1u); break;
      }
    }
  }
  changed();
}

std::vector<std::uint8_t> makeImage(int width, int height, std::span<const std::uint16_t> rows) {
  if (width < 1 || height < 1 || width > 0x10000 || height > 0x10000) return {};
  const auto stride = static_cast<std::size_t>((width + 7) / 8);
  const auto words = static_cast<std::size_t>((width + 15) / 16);
  std::vector<std::uint8_t> image(4 + stride * static_cast<std::size_t>(height), 0);
  image[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
  image[1] = static_cast<std::uint8_t>(((width - 1) >> 8) & 0xFF);
  image[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
  image[3] = static_cast<std::uint8_t>(((height - 1) >> 8) & 0xFF);
  for (std::size_t r = 0; r < static_cast<std::size_t>(height); ++r) {
    for (std::size_t b = 0; b < stride; ++b) {
      const std::size_t word_at = r * words + b / 2;
      const std::uint16_t word = word_at < rows.size() ? rows[word_at] : std::uint16_t{0};
      std::uint8_t byte = b % 2 == 0 ? static_cast<std::uint8_t>(word >> 8) : static_cast<std::uint8_t>(word & 0xFF);
      // Bits past the width stay clear.
      const int used = std::min(8, width - static_cast<int>(b) * 8);
      if (used < 8) byte = static_cast<std::uint8_t>(byte & (0xFF00u >> used));
      image[4 + r * stride + b] = byte;
    }
  }
  return image;
}

std::vector<std::uint8_t> snapshot() {
  detail::LockHolder lock;
  const auto& p = state().pixels;
  return {p.begin(), p.end()};
}

std::uint64_t generation() { return g_generation.load(); }

}  // namespace plat::gfx

namespace plat::detail {

// Copies the screen for a presenter that must not wait for the lock for
// ever (the window thread at the end of the process). False when it gave up.
bool snapshotUnless(const std::atomic<bool>& give_up, std::vector<std::uint8_t>& pixels, bool& open) {
  if (!machineLock().lockUnless(give_up)) return false;
  const auto& s = gfx::state();
  pixels.assign(s.pixels.begin(), s.pixels.end());
  open = s.open;
  machineLock().unlock();
  return true;
}

void resetGraphics() {
  LockHolder lock;
  auto& s = gfx::state();
  s.pixels.fill(0);
  gfx::resetState(s);
  s.open = false;
  gfx::changed();
}

}  // namespace plat::detail
