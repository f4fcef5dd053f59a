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
#include "base/exithook.h"

std::uint16_t debug_pelmar = 0;

namespace {

thread_local bool faults_unwind = false;

// The debug log, open from start-up to the end of the process.
std::unique_ptr<plat::dos::File> cdebug;

#if defined(PELMAR_FUZZ)
fuzzhook::ExitHook exit_hook = nullptr;
#endif

exithook::Hook program_hook = nullptr;

// The program's hook and the fuzzing build's see every way out first.
void BeforeExit([[maybe_unused]] int code, const std::string& line) {
  if (faults_unwind) throw ThreadFault{};
  if (program_hook != nullptr) program_hook(code, line);
#if defined(PELMAR_FUZZ)
  fuzzhook::CallExitHook(code);
#endif
}

std::string Formatted(const char* format, auto... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return "";
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

void exithook::SetHook(Hook hook) { program_hook = hook; }

void SetFaultsUnwind(bool on) { faults_unwind = on; }

bool FaultsUnwind() { return faults_unwind; }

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
  // The log is the program thread's: a thread searching ahead writes none.
  if (debug_pelmar != 1 || cdebug == nullptr || faults_unwind) return;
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
  BeforeExit(code, "");
  plat::gfx::close();
  ClockShutdown();
  plat::exitProcess(code);
}

void FatalError(int number, const char* module, int line) {
  const std::string text =
      Formatted("Fatal error number %d in %s at line %d", number, module, line);
  BeforeExit(number, text);
  plat::gfx::close();
  ClockShutdown();
  std::fprintf(plat::standardError(), "%s\n", text.c_str());
  plat::exitProcess(number);
}

void ReadError(long bytes, const char* module, int line) {
  const std::string text =
      Formatted("Could not read %ld bytes in %s at line %d", bytes, module, line);
  BeforeExit(1, text);
  plat::gfx::close();
  ClockShutdown();
  std::fprintf(plat::standardError(), "%s\n", text.c_str());
  plat::exitProcess(1);
}
