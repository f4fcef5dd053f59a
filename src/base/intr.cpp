// The busy clock and Escape polling.
//
// ClockTick runs on the timer tick with the machine lock held; the main
// program changes the clock's state only under an InterruptGuard, so the
// two never interleave.
#include "base/intr.h"

#include <array>
#include <cstdint>
#include <span>

#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/keycodes.h"
#include "platform/timer.h"

namespace {

constexpr int kIconX = 400;
constexpr int kIconY = 3;
constexpr int kIconRows = 9;
// An icon slot holds 14 words; the header and nine rows use 11 of them.
constexpr std::size_t kIconSlotBytes = 28;
constexpr std::size_t kIconBytes = 4 + 2 * kIconRows;

using IconSlot = std::array<std::uint8_t, kIconSlotBytes>;

// An image of 16 x 9 pixels: the header (width - 1, height - 1, little
// endian), then each row's two bytes, leftmost pixels first.
constexpr IconSlot MakeIcon(const std::array<std::uint16_t, kIconRows>& rows) {
  IconSlot slot{};
  slot[0] = 15;
  slot[2] = kIconRows - 1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    slot[4 + 2 * r] = static_cast<std::uint8_t>(rows[r] >> 8);
    slot[5 + 2 * r] = static_cast<std::uint8_t>(rows[r] & 0xFF);
  }
  return slot;
}

// 0: the sand in the lower bulb; 1: the sand in the upper bulb.
constexpr std::array<IconSlot, 2> timer_icon = {
    MakeIcon({0x0000, 0x3FF0, 0x1860, 0x0CC0, 0x0780, 0x0FC0, 0x1FE0, 0x3FF0, 0x0000}),
    MakeIcon({0x0000, 0x3FF0, 0x1FE0, 0x0FC0, 0x0780, 0x0CC0, 0x1860, 0x3FF0, 0x0000}),
};

std::uint16_t timer = 0;  // 1 while the clock runs
std::int16_t nicon = 0;   // the icon the next flip draws
std::int16_t tic = 0;     // ticks 0 .. 19, counted always
// Whether the running clock has drawn a picture since it was started: only
// then is there one to erase.
bool drawn = false;
plat::timer::TickHandler old_clock = nullptr;

void DrawIcon(int index, plat::gfx::PutOp op) {
  std::span<const std::uint8_t> image(timer_icon[static_cast<std::size_t>(index)].data(),
                                      kIconBytes);
  plat::gfx::putImage(kIconX, kIconY, image, op);
}

void ClockTick() {
  tic = tic == 19 ? 0 : static_cast<std::int16_t>(tic + 1);
  if (timer == 1 && tic == 0) {
    DrawIcon(nicon, plat::gfx::PutOp::Copy);
    drawn = true;
    nicon = nicon == 0 ? 1 : 0;
  }
  if (old_clock != nullptr) old_clock();
}

}  // namespace

void ClockSetup() {
  plat::InterruptGuard guard;
  // Hooked already: keep the handler we chain to, never chain to ourselves.
  if (plat::timer::getVector() == ClockTick) return;
  old_clock = plat::timer::getVector();
  plat::timer::setVector(ClockTick);
}

void ClockShutdown() {
  plat::InterruptGuard guard;
  // Before ClockSetup there is nothing to put back.
  if (old_clock != nullptr) plat::timer::setVector(old_clock);
}

void ClockToggle(std::uint16_t val) {
  plat::InterruptGuard guard;
  if (val != 0) {
    if (timer == 0) drawn = false;
    timer = 1;
    return;
  }
  nicon = nicon == 0 ? 1 : 0;
  if (drawn) DrawIcon(nicon, plat::gfx::PutOp::Xor);
  drawn = false;
  timer = 0;
}

std::uint16_t CheckForEscape() {
  while (plat::kbd::keyAvailable()) {
    if (plat::kbd::readKey() == plat::key::kEscape) return 1;
  }
  return 0;
}
