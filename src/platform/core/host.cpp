// The process: backend choice, break requests and the orderly end.
#include "platform/host.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string_view>
#include <thread>

#include "platform/core/backend.h"
#include "platform/core/internal.h"
#include "platform/core/lock.h"
#include "platform/graphics.h"
#include "platform/headless/headless_internal.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/timer.h"

namespace plat {
namespace {

std::atomic<BreakHandler> g_break_handler{nullptr};
std::atomic<bool> g_exit_started{false};
std::atomic<std::thread::id> g_exiting_thread{};

// Ctrl-C in the terminal: a thread takes SIGINT with sigwait, so that the
// break handler runs as ordinary code and never inside a signal handler.
void startInterruptThread() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  std::thread([set] {
    for (;;) {
      int signal_number = 0;
      if (sigwait(&set, &signal_number) == 0 && signal_number == SIGINT) requestBreak();
    }
  }).detach();
}

enum class Video { Sdl, Headless };

Video chooseVideo() {
  const char* video = std::getenv("PELMAR_VIDEO");
  if (video != nullptr && *video != '\0') {
    const std::string_view v(video);
    if (v == "sdl") return Video::Sdl;
    if (v == "headless") return Video::Headless;
    std::fprintf(stderr, "pelmar: PELMAR_VIDEO=%s is neither sdl nor headless; choosing by the display\n", video);
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool has_display = (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
  return has_display ? Video::Sdl : Video::Headless;
}

void writeScreenshot() {
  const char* path = std::getenv("PELMAR_SCREENSHOT");
  if (path == nullptr || *path == '\0') return;
  if (!gfx::savePng(path)) std::fprintf(stderr, "pelmar: cannot write the screenshot %s\n", path);
}

}  // namespace

[[noreturn]] void run(int argc, char** argv, ProgramMain program) {
  startInterruptThread();
  if (chooseVideo() == Video::Sdl) {
    std::string reason;
    detail::runSdl(argc, argv, program, reason);  // returns only when no window can be opened
    std::fprintf(stderr, "pelmar: no window (%s); running headless\n", reason.c_str());
  }
  detail::startHeadless();
  exitProcess(program(argc, argv));
}

[[noreturn]] void exitProcess(int code) {
  bool expected = false;
  if (!g_exit_started.compare_exchange_strong(expected, true)) {
    if (g_exiting_thread.load() == std::this_thread::get_id()) {
      // Re-entered while ending (from a handler called on the way out).
      std::fflush(nullptr);
      std::_Exit(code);
    }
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
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  detail::backend().shutdown();
  std::fflush(nullptr);
  std::_Exit(code);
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

std::FILE* standardOutput() { return stdout; }
std::FILE* standardError() { return stderr; }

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

namespace plat {

std::string programDirectory() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return "";
  return exe.parent_path().string() + "/";
}

std::optional<std::string> readProgramFile(const std::string& path, std::size_t max_bytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > max_bytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (static_cast<std::size_t>(in.gcount()) != text.size()) return std::nullopt;
  return text;
}

}  // namespace plat
