// The machine profile: "key = value" lines from the file of PELMAR_MACHINE.
#include "platform/machine.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "platform/core/internal.h"

namespace plat::machine {
namespace {

namespace fs = std::filesystem;

struct Profile {
  std::mutex mutex;
  bool loaded = false;
  std::map<std::string, std::string> values;
  std::string base_dir;  // empty: the host's current directory
  // The directories of the drives the profile maps, as resolved, by drive
  // letter: every open of a file asks for its drive's, and the profile
  // changes only when it is loaded again. Forgotten whenever it is.
  std::array<std::optional<std::string>, 26> drives;
};

Profile& profile() {
  static Profile p;
  return p;
}

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// Keys compare ignoring case and the amount of blank between their words.
std::string normalKey(std::string_view key) {
  std::string out;
  bool blank = false;
  for (const char c : trim(key)) {
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out.push_back(' ');
    blank = false;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

void parseInto(Profile& p, std::string_view text) {
  p.values.clear();
  p.drives = {};
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    p.values[normalKey(std::string_view(line).substr(0, equals))] = trim(std::string_view(line).substr(equals + 1));
  }
}

// Reads PELMAR_MACHINE when nothing is loaded yet. Called with the mutex held.
void ensureLoaded(Profile& p) {
  if (p.loaded) return;
  p.loaded = true;
  p.values.clear();
  p.base_dir.clear();
  p.drives = {};
  const char* path = std::getenv("PELMAR_MACHINE");
  if (path == nullptr || *path == '\0') return;
  std::string text;
  std::string error;
  if (!detail::readSmallFile(path, text, error)) {
    std::fprintf(stderr, "pelmar: cannot read the machine profile %s: %s\n", path, error.c_str());
    return;
  }
  parseInto(p, text);
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(path), ec);
  p.base_dir = ec ? fs::path(path).parent_path().string() : absolute.parent_path().string();
}

std::string resolve(const Profile& p, const std::string& value) {
  const fs::path v(value);
  if (v.is_absolute() || p.base_dir.empty()) return v.lexically_normal().string();
  return (fs::path(p.base_dir) / v).lexically_normal().string();
}

}  // namespace

std::optional<std::string> get(std::string_view key) {
  Profile& p = profile();
  std::lock_guard lock(p.mutex);
  ensureLoaded(p);
  const auto it = p.values.find(normalKey(key));
  if (it == p.values.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> driveDirectory(char drive) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  Profile& p = profile();
  std::lock_guard lock(p.mutex);
  ensureLoaded(p);
  std::optional<std::string>& known = p.drives[static_cast<std::size_t>(letter - 'A')];
  if (known) return known;
  const auto it = p.values.find(std::string("drive ") + static_cast<char>(std::tolower(letter)));
  if (it != p.values.end() && !it->second.empty()) {
    known = resolve(p, it->second);
    return known;
  }
  if (letter == 'C') {
    std::error_code ec;
    const auto cwd = fs::current_path(ec);
    if (!ec) return cwd.string();
  }
  return std::nullopt;
}

char currentDrive() {
  const auto value = get("current_drive");
  if (value && !value->empty() && std::isalpha(static_cast<unsigned char>((*value)[0])))
    return static_cast<char>(std::toupper(static_cast<unsigned char>((*value)[0])));
  return 'C';
}

void loadFromText(std::string_view text, std::string_view base_dir) {
  Profile& p = profile();
  std::lock_guard lock(p.mutex);
  parseInto(p, text);
  p.base_dir = std::string(base_dir);
  p.loaded = true;
}

void reset() {
  Profile& p = profile();
  std::lock_guard lock(p.mutex);
  p.loaded = false;
  p.values.clear();
  p.base_dir.clear();
  p.drives = {};
}

}  // namespace plat::machine

namespace plat::detail {

std::string profilePath(const std::string& value) {
  auto& p = machine::profile();
  std::lock_guard lock(p.mutex);
  machine::ensureLoaded(p);
  return machine::resolve(p, value);
}

bool readSmallFile(const char* path, std::string& text, std::string& error) {
  return readHostFile(path, kSmallFileMaxBytes, text, error);
}

bool readHostFile(const char* path, std::size_t max_bytes, std::string& text, std::string& error) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(st)) {
    error = "no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(st)) {
    error = std::filesystem::is_directory(st) ? "a directory, not a file" : "not a regular file";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  const std::string too_large = max_bytes == kSmallFileMaxBytes
                                    ? "larger than 1 MB"
                                    : "larger than " + std::to_string(max_bytes) + " bytes";
  if (ec || size > max_bytes) {
    error = ec ? ec.message() : too_large;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  // Read at most one byte past the bound, should the file grow meanwhile.
  text.assign(max_bytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > max_bytes) {
    error = too_large;
    text.clear();
    return false;
  }
  return true;
}

}  // namespace plat::detail
