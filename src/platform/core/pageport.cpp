// The page printer ports: what "pdf:" and "png:" name, whether it can be
// written, and the virtual printer a program installs for them.
#include "platform/pageport.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>

namespace plat::pageport {
namespace {

std::atomic<Printer*> installed{nullptr};

bool hasPrefix(const std::string& s, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

bool writableDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path parentOf(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

}  // namespace

std::optional<Target> parse(const std::string& output) {
  for (const auto& [prefix, format] : {std::pair{"pdf:", Format::Pdf}, std::pair{"png:", Format::Png}}) {
    if (!hasPrefix(output, prefix)) continue;
    const std::string path = output.substr(4);
    const auto first = path.find_first_not_of(" \t");
    return Target{format, first == std::string::npos ? std::string() : path.substr(first)};
  }
  return std::nullopt;
}

bool writable(Format format, const std::string& host_path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(host_path, ec);
  if (format == Format::Png) {
    if (fs::exists(st)) return fs::is_directory(st) && writableDirectory(host_path);
    return writableDirectory(parentOf(host_path));
  }
  if (fs::exists(st)) return fs::is_regular_file(st) && ::access(host_path.c_str(), W_OK) == 0;
  return writableDirectory(parentOf(host_path));
}

void install(Printer* printer) { installed.store(printer); }

bool write(Format format, const std::string& host_path, std::uint8_t byte) {
  Printer* printer = installed.load();
  return printer != nullptr && printer->write(format, host_path, byte);
}

std::string release() {
  Printer* printer = installed.load();
  return printer != nullptr ? printer->release() : std::string();
}

}  // namespace plat::pageport
