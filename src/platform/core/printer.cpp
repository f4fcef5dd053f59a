// The printer ports: bytes for a port go to the host file or command the
// machine profile gives it ("printer N = FILE", "printer N = |COMMAND"), or
// to the virtual printer's pages ("pdf:FILE", "png:DIR", platform/pageport.h).
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/internal.h"
#include "platform/machine.h"
#include "platform/pageport.h"

extern char** environ;

namespace plat::printer {
namespace {

constexpr int kPorts = 4;

struct PortOutput {
  bool is_command = false;
  std::string target;  // the host path, or the command line
  std::optional<pageport::Format> pages;  // printed on the virtual printer's pages
};

std::optional<PortOutput> portOutput(int port) {
  if (port < 0 || port >= kPorts) return std::nullopt;
  const auto value = machine::get("printer " + std::to_string(port));
  if (!value || value->empty()) return std::nullopt;
  if ((*value)[0] == '|') {
    const std::string command = value->substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    return PortOutput{true, command, std::nullopt};
  }
  if (const auto paged = pageport::parse(*value)) {
    if (paged->path.empty()) return std::nullopt;
    return PortOutput{false, detail::profilePath(paged->path), paged->format};
  }
  return PortOutput{false, detail::profilePath(*value), std::nullopt};
}

bool fileWritable(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st)) return fs::is_regular_file(st) && ::access(path.c_str(), W_OK) == 0;
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

struct Output {
  std::mutex mutex;
  int fd = -1;     // the file, or the write end of the command's input
  pid_t pid = -1;  // the command, while it runs
  bool is_command = false;
  std::string target;
  bool write_failed = false;
  std::string write_reason;
  std::chrono::milliseconds wait{5000};
  std::vector<pid_t> left_running;  // commands that did not end in time
};

Output& output() {
  static Output o;
  return o;
}

// Commands left running by an earlier release are collected once they end,
// so that none stays behind as a zombie.
void reapLeftRunning(Output& o) {
  std::erase_if(o.left_running, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Starts `command` through the shell with its input on a pipe; answers the
// pipe's write end, or -1.
int startCommand(const std::string& command, pid_t& pid) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  const int error =
      ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[0]);
  if (error != 0) {
    ::close(pipe_fds[1]);
    pid = -1;
    return -1;
  }
  // A command that takes no input must not hold the program: bytes are
  // offered for a bounded time (see writeByte).
  ::fcntl(pipe_fds[1], F_SETFL, ::fcntl(pipe_fds[1], F_GETFL) | O_NONBLOCK);
  return pipe_fds[1];
}

std::string waitText(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) return std::to_string(wait.count() / 1000) + " s";
  return std::to_string(wait.count()) + " ms";
}

bool writeByte(Output& o, std::uint8_t byte) {
  const auto deadline = std::chrono::steady_clock::now() + o.wait;
  for (;;) {
    const ssize_t n = ::write(o.fd, &byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        o.write_reason = "the printer command took no output for " + waitText(o.wait);
        return false;
      }
      pollfd p{o.fd, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
      continue;
    }
    o.write_reason =
        std::string("the printer output cannot be written: ") + std::strerror(n < 0 ? errno : EIO);
    return false;
  }
}

// Waits at most o.wait for the command to end; answers what it did.
Outcome waitForCommand(Output& o) {
  Outcome out;
  const auto deadline = std::chrono::steady_clock::now() + o.wait;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(o.pid, &status, WNOHANG);
    if (done == o.pid) break;
    if (done < 0 && errno != EINTR) return out;  // not ours to wait for any more
    if (std::chrono::steady_clock::now() >= deadline) {
      o.left_running.push_back(o.pid);
      out.fault = Fault::Command;
      out.reason = "the printer command did not end in " + waitText(o.wait) + "; left running";
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    out.fault = Fault::Command;
    out.reason = "the printer command ended with status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    out.fault = Fault::Command;
    out.reason = "the printer command ended by signal " + std::to_string(WTERMSIG(status));
  }
  return out;
}

Outcome closeOutput(Output& o) {
  Outcome out;
  if (o.fd >= 0) ::close(o.fd);
  if (o.pid > 0) out = waitForCommand(o);
  if (o.write_failed && out.fault == Fault::None) {
    // A command that ended badly after refusing its input says more by its
    // status than by the refusal.
    out.fault = Fault::Offline;
    out.reason = o.write_reason;
  }
  o.fd = -1;
  o.pid = -1;
  o.target.clear();
  o.write_failed = false;
  o.write_reason.clear();
  reapLeftRunning(o);
  return out;
}

}  // namespace

int status(int port) {
  const auto out = portOutput(port);
  if (!out) return kTimeOut;
  if (out->pages) return pageport::writable(*out->pages, out->target) ? kNotBusy | kSelected : kSelected | kIoError;
  if (out->is_command || fileWritable(out->target)) return kNotBusy | kSelected;
  return kSelected | kIoError;
}

bool write(std::uint8_t byte) {
  std::optional<PortOutput> out;
  for (int port = 0; port < kPorts && !out; ++port) out = portOutput(port);
  if (!out) return false;
  if (out->pages) return pageport::write(*out->pages, out->target, byte);
  Output& o = output();
  std::lock_guard lock(o.mutex);
  if (o.fd < 0 || o.is_command != out->is_command || o.target != out->target) {
    closeOutput(o);
    if (out->is_command) {
      // A command that ends early must not end the program with it.
      std::signal(SIGPIPE, SIG_IGN);
      o.fd = startCommand(out->target, o.pid);
    } else {
      o.fd = ::open(out->target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    }
    o.is_command = out->is_command;
    o.target = out->target;
    if (o.fd < 0) {
      o.write_failed = true;
      o.write_reason = std::string("the printer output cannot be opened: ") + std::strerror(errno);
      return false;
    }
  }
  // Once a byte is lost the rest would print wrong: nothing more is sent
  // until the output is released.
  if (o.write_failed) return false;
  // Written byte by byte, as a printer takes them: nothing waits in a buffer.
  if (!writeByte(o, byte)) {
    o.write_failed = true;
    return false;
  }
  return true;
}

bool writeFailed() {
  Output& o = output();
  std::lock_guard lock(o.mutex);
  return o.write_failed;
}

Outcome release() {
  Output& o = output();
  std::lock_guard lock(o.mutex);
  Outcome outcome = closeOutput(o);
  // The virtual printer's pages are made now.
  std::string pages = pageport::release();
  if (outcome.fault == Fault::None && !pages.empty()) outcome = {Fault::Pages, std::move(pages)};
  return outcome;
}

std::chrono::milliseconds commandWait() {
  Output& o = output();
  std::lock_guard lock(o.mutex);
  return o.wait;
}

void setCommandWait(std::chrono::milliseconds wait) {
  Output& o = output();
  std::lock_guard lock(o.mutex);
  o.wait = wait;
}

}  // namespace plat::printer
