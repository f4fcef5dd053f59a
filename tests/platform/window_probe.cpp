// A small program for the window check: shows a line of text, sounds a
// short tone, reads five keys, prints each key word with its shift bits,
// and quits.
#include <cstdio>

#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace {

plat::timer::TickHandler g_old_tick = nullptr;
void probeTick() { g_old_tick(); }

int probe(int, char**) {
  g_old_tick = plat::timer::getVector();
  plat::timer::setVector(&probeTick);
  plat::gfx::open();
  plat::gfx::outTextXY(8, 8, "Window probe: waiting for keys");
  plat::speaker::beep(440, 100);
  for (int i = 0; i < 5; ++i) {
    const unsigned word = plat::kbd::readKey();
    std::printf("key 0x%04X shift 0x%02X\n", word, plat::kbd::shiftState() & 0x0F);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { plat::run(argc, argv, &probe); }
