// The printer ports: bytes for a port go to the host file or command the
// machine profile gives it ("printer N = FILE", "printer N = |COMMAND"), or
// to the virtual printer's pages ("pdf:FILE", "png:DIR", platform/pageport.h).
#include "platform/printer.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/internal.h"
#include "platform/machine.h"
#include "platform/pageport.h"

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
  std::FILE* stream = nullptr;
  bool is_command = false;
  std::string target;
};

Output& output() {
  static Output o;
  return o;
}

void closeOutput(Output& o) {
  if (o.stream != nullptr) {
    if (o.is_command) {
      ::pclose(o.stream);
    } else {
      std::fclose(o.stream);
    }
  }
  o.stream = nullptr;
  o.target.clear();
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
  if (o.stream == nullptr || o.is_command != out->is_command || o.target != out->target) {
    closeOutput(o);
    if (out->is_command) {
      // A command that ends early must not end the program with it.
      std::signal(SIGPIPE, SIG_IGN);
      o.stream = ::popen(out->target.c_str(), "w");
    } else {
      o.stream = std::fopen(out->target.c_str(), "ab");
    }
    if (o.stream == nullptr) return false;
    o.is_command = out->is_command;
    o.target = out->target;
  }
  // Flushed byte by byte, as a printer takes them: nothing waits in a buffer.
  return std::fputc(byte, o.stream) != EOF && std::fflush(o.stream) == 0;
}

void release() {
  Output& o = output();
  std::lock_guard lock(o.mutex);
  closeOutput(o);
  // The pages are made now; what went wrong is not told by this port yet.
  (void)pageport::release();
}

}  // namespace plat::printer
