// The main module: start-up and the break handler.
#include "shell/pelmar.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "base/intr.h"
#include "base/services.h"
#include "commands/mainscreen.h"
#include "commands/output.h"
#include "output/savetext.h"
#include "platform/host.h"
#include "ui/entry.h"
#include "ui/notice.h"
#include "ui/win.h"
#if __has_include("corpus/init.h")
#include "corpus/init.h"
#define PELMAR_HAVE_INITIALIZE 1
#endif

namespace {

// The switch letter: the second character of the first argument, or 0.
char SwitchLetter(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) return 0;
  const std::string_view first(argv[1]);
  return first.size() >= 2 ? first[1] : 0;
}

}  // namespace

std::uint16_t ReadSwitches(int argc, char** argv) {
  const char letter = SwitchLetter(argc, argv);
  if (letter == 'D') {
    debug_pelmar = 1;
    if (!OpenDebugLog()) {
      std::fputs("Cant open debug file", plat::standardError());
      plat::exitProcess(1);
    }
  }
  return letter == 'I' ? 1 : 0;
}

int PelmarMain(int argc, char** argv) {
  const std::uint16_t interface_test = ReadSwitches(argc, argv);
  plat::setBreakHandler(CatchSignal);
  ClockSetup();
  BringUpMainScreen();
#ifdef PELMAR_HAVE_INITIALIZE
  if (interface_test != 1) {
    Initialize();
    // The printer driver needs the configured port, which Initialize reads.
    SetUpPrinter();
  }
#else
  (void)interface_test;
#endif
  keyLoop();
}

int CatchSignal() { return 0; }
