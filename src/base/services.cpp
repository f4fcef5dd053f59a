// The services of the main module that every other module uses: the debug
// log and the ways out of the program.
#include "base/services.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "base/fuzzhook.h"
#include "base/intr.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/host.h"

std::uint16_t debug_pelmar = 0;

namespace {

// The debug log, open from start-up to the end of the process.
std::unique_ptr<plat::dos::File> cdebug;

#if defined(PELMAR_FUZZ)
fuzzhook::ExitHook exit_hook = nullptr;
#endif

// The fuzzing build's hook sees every way out first.
void BeforeExit([[maybe_unused]] int code) {
#if defined(PELMAR_FUZZ)
  fuzzhook::CallExitHook(code);
#endif
}

}  // namespace

#if defined(PELMAR_FUZZ)
void fuzzhook::SetExitHook(ExitHook hook) { exit_hook = hook; }

void fuzzhook::CallExitHook(int code) {
  if (exit_hook != nullptr) exit_hook(code);
}
#endif

bool OpenDebugLog() {
  cdebug = plat::dos::File::open("pelmar.dbg", plat::dos::Mode::WriteText);
  return cdebug != nullptr;
}

void Debug(const char* format, ...) {
  if (debug_pelmar != 1 || cdebug == nullptr) return;
  std::va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length <= 0) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(static_cast<std::size_t>(length));
  cdebug->write(text);
  // The log is read after crashes too.
  cdebug->flush();
}

void ExitProgram(int code) {
  BeforeExit(code);
  plat::gfx::close();
  ClockShutdown();
  plat::exitProcess(code);
}

void FatalError(int number, const char* module, int line) {
  BeforeExit(number);
  plat::gfx::close();
  ClockShutdown();
  std::fprintf(plat::standardError(), "Fatal error number %d in %s at line %d\n", number, module,
               line);
  plat::exitProcess(number);
}

void ReadError(long bytes, const char* module, int line) {
  BeforeExit(1);
  plat::gfx::close();
  ClockShutdown();
  std::fprintf(plat::standardError(), "Could not read %ld bytes in %s at line %d\n", bytes, module,
               line);
  plat::exitProcess(1);
}
