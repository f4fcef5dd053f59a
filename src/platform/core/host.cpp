// The process: backend choice, break requests and the orderly end.
#include "platform/host.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/core/backend.h"
#include "platform/core/internal.h"
#include "platform/core/lock.h"
#include "platform/graphics.h"
#include "platform/timer.h"

namespace plat {
namespace {

std::atomic<BreakHandler> g_break_handler{nullptr};
std::atomic<bool> g_exit_started{false};
std::atomic<std::thread::id> g_exiting_thread{};

constexpr const char* kWindowName = "sdl";

// The window backend to run with, or nullptr for headless. A program that
// links no window backend runs headless without a word unless a window was
// asked for by name.
const detail::WindowBackend* chooseWindow() {
  const detail::WindowBackend* window = detail::windowBackend();
  const std::string video = detail::environment("PELMAR_VIDEO");
  if (!video.empty()) {
    if (video == "headless") return nullptr;
    if (video == kWindowName) {
      if (window == nullptr)
        std::fprintf(stderr,
                     "pelmar: no window (this program has no window backend); running headless\n");
      return window;
    }
    std::fprintf(stderr,
                 "pelmar: PELMAR_VIDEO=%s is neither sdl nor headless; choosing by the display\n",
                 video.c_str());
  }
  const bool has_display =
      !detail::environment("DISPLAY").empty() || !detail::environment("WAYLAND_DISPLAY").empty();
  return has_display ? window : nullptr;
}

void writeScreenshot() {
  const std::string path = detail::environment("PELMAR_SCREENSHOT");
  if (path.empty()) return;
  if (!gfx::savePng(path.c_str()))
    std::fprintf(stderr, "pelmar: cannot write the screenshot %s\n", path.c_str());
}

}  // namespace

[[noreturn]] void run(int argc, char** argv, ProgramMain program) {
  detail::startInterruptThread();
  if (const detail::WindowBackend* window = chooseWindow()) {
    std::string reason;
    window->run(argc, argv, program, reason);  // returns only when no window can be opened
    std::fprintf(stderr, "pelmar: no window (%s); running headless\n", reason.c_str());
  }
  detail::startHeadless();
  exitProcess(program(argc, argv));
}

[[noreturn]] void exitProcess(int code) {
  bool expected = false;
  if (!g_exit_started.compare_exchange_strong(expected, true)) {
    // Re-entered while ending (from a handler called on the way out).
    if (g_exiting_thread.load() == std::this_thread::get_id()) detail::endProcess(code);
    // Another thread is ending the process; let it have the lock and wait.
    detail::machineLock().releaseAll();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  g_exiting_thread.store(std::this_thread::get_id());
  detail::exiting().store(true);

  // The lock keeps the tick and the window from touching the screen while
  // the process ends. Should some thread hold it for good, end regardless.
  const bool locked = detail::machineLock().lockFor(std::chrono::seconds(2));
  if (locked) {
    gfx::close();
    timer::setVector(timer::defaultHandler());
  }
  detail::backend().stopTicks();
  if (locked) writeScreenshot();
  detail::flushStreams();
  detail::backend().shutdown();
  detail::endProcess(code);
}

void setBreakHandler(BreakHandler handler) { g_break_handler.store(handler); }

void requestBreak() {
  int answer = 0;
  {
    detail::LockHolder lock;
    const BreakHandler handler = g_break_handler.load();
    answer = handler != nullptr ? handler() : 0;
  }
  if (answer == 0) exitProcess(0);
}

}  // namespace plat

namespace plat::detail {

std::atomic<bool>& exiting() {
  static std::atomic<bool> flag{false};
  return flag;
}

[[noreturn]] void noKeyCanCome() {
  requestBreak();
  // The handler let the program go on, but no key will ever come: end.
  exitProcess(0);
}

}  // namespace plat::detail
