// The host process: Ctrl-C from the terminal, the environment, the
// standard streams, the executable's folder and the end at once.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "platform/core/internal.h"
#include "platform/host.h"

namespace plat::detail {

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

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

void flushStreams() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

[[noreturn]] void endProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace plat::detail

namespace plat {

std::FILE* standardOutput() { return stdout; }
std::FILE* standardError() { return stderr; }

std::string programDirectory() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return "";
  return exe.parent_path().string() + "/";
}

std::optional<std::string> readProgramFile(const std::string& path, std::size_t max_bytes) {
  std::string text;
  std::string error;
  if (!detail::readHostFile(path.c_str(), max_bytes, text, error)) return std::nullopt;
  return text;
}

}  // namespace plat
