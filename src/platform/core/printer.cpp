// The printer ports: bytes for a port go to the host file the machine
// profile gives it ("printer N = FILE", N = 0 for the first port).
#include "platform/printer.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/core/internal.h"
#include "platform/machine.h"

namespace plat::printer {
namespace {

constexpr int kPorts = 4;

std::optional<std::string> portFile(int port) {
  if (port < 0 || port >= kPorts) return std::nullopt;
  const auto value = machine::get("printer " + std::to_string(port));
  if (!value || value->empty()) return std::nullopt;
  return value;
}

struct Output {
  std::mutex mutex;
  std::FILE* stream = nullptr;
  std::string path;
};

Output& output() {
  static Output o;
  return o;
}

}  // namespace

int status(int port) { return portFile(port) ? (kNotBusy | kSelected) : kTimeOut; }

bool write(std::uint8_t byte) {
  std::optional<std::string> file;
  for (int port = 0; port < kPorts && !file; ++port) file = portFile(port);
  if (!file) return false;
  const std::string path = detail::profilePath(*file);
  Output& o = output();
  std::lock_guard lock(o.mutex);
  if (o.stream == nullptr || o.path != path) {
    if (o.stream != nullptr) std::fclose(o.stream);
    o.stream = std::fopen(path.c_str(), "ab");
    o.path = path;
    if (o.stream == nullptr) return false;
  }
  // Flushed byte by byte, as a printer takes them: nothing waits in a buffer.
  return std::fputc(byte, o.stream) != EOF && std::fflush(o.stream) == 0;
}

}  // namespace plat::printer
