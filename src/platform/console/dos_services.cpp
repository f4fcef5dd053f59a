// The DOS and BIOS services of the installer, answered from the machine
// profile and the host file system of the drive map.
#include "platform/console/dos_services.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/dosfile.h"
#include "platform/machine.h"

namespace plat::dossvc {
namespace {

namespace fs = std::filesystem;

struct DosState {
  bool ready = false;
  int current = 2;
  // Each drive's current directory as its components, upper case.
  std::array<std::vector<std::string>, 26> cwd;
};

DosState& dosState() {
  static DosState state;
  if (!state.ready) {
    state.ready = true;
    const char letter =
        static_cast<char>(std::toupper(static_cast<unsigned char>(plat::machine::currentDrive())));
    state.current = (letter >= 'A' && letter <= 'Z') ? letter - 'A' : 2;
    for (auto& dir : state.cwd) dir.clear();
  }
  return state;
}

std::string trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b])) != 0) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])) != 0) --e;
  return std::string(text.substr(b, e - b));
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> profile(std::string_view key) {
  auto value = plat::machine::get(key);
  if (!value) return std::nullopt;
  return trim(*value);
}

// An integer key (decimal, or hexadecimal with 0x), or the fallback.
long long profileNumber(std::string_view key, long long fallback) {
  auto value = profile(key);
  if (!value || value->empty()) return fallback;
  char* end = nullptr;
  const long long n = std::strtoll(value->c_str(), &end, 0);
  if (end == value->c_str()) return fallback;
  return n;
}

long long clampTo(long long n, long long lo, long long hi) { return std::max(lo, std::min(n, hi)); }

char driveLetter(int drive) { return static_cast<char>('A' + drive); }

std::string driveKey(const char* what, int drive) {
  std::string key = "disk ";
  key += driveLetter(drive);
  key += ' ';
  key += what;
  return key;
}

struct Resolved {
  int drive;
  std::vector<std::string> parts;
};

void splitInto(std::string_view text, std::vector<std::string>& parts, bool& ok) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == "..") {
      if (parts.empty()) {
        ok = false;
        return;
      }
      parts.pop_back();
    } else {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
}

std::optional<Resolved> resolve(std::string_view name) {
  DosState& st = dosState();
  Resolved r{st.current, {}};
  if (name.size() >= 2 && name[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(name[0])) != 0) {
    r.drive = std::toupper(static_cast<unsigned char>(name[0])) - 'A';
    name.remove_prefix(2);
  }
  if (!validDrive(r.drive)) return std::nullopt;
  if (name.empty() || (name.front() != '\\' && name.front() != '/')) r.parts = st.cwd[r.drive];
  bool ok = true;
  splitInto(name, r.parts, ok);
  if (!ok) return std::nullopt;
  return r;
}

std::string dosName(const Resolved& r) {
  std::string out;
  out += driveLetter(r.drive);
  out += ":\\";
  for (std::size_t i = 0; i < r.parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += r.parts[i];
  }
  return out;
}

std::optional<fs::path> hostOf(const Resolved& r) {
  auto host = plat::dos::hostPath(dosName(r));
  if (!host) return std::nullopt;
  return fs::path(*host);
}

struct AdapterName {
  const char* name;
  int driver;
  int mode;  // the highest mode of the adapter
};

constexpr std::array<AdapterName, 12> kAdapters = {{
    {"DETECT", 0, 0},
    {"CGA", 1, 4},
    {"MCGA", 2, 5},
    {"EGA", 3, 1},
    {"EGA64", 4, 1},
    {"EGAMONO", 5, 3},
    {"IBM8514", 6, 1},
    {"HERCMONO", 7, 0},
    {"ATT400", 8, 5},
    {"VGA", 9, 2},
    {"PC3270", 10, 0},
    {"HERCULES", 7, 0},
}};

}  // namespace

Version version() {
  auto value = profile("dos_version");
  if (!value || value->empty()) return Version{5, 0};
  const std::size_t dot = value->find('.');
  const int major = std::atoi(value->substr(0, dot).c_str());
  const int minor = dot == std::string::npos ? 0 : std::atoi(value->substr(dot + 1).c_str());
  return Version{static_cast<int>(clampTo(major, 0, 255)),
                 static_cast<int>(clampTo(minor, 0, 255))};
}

long memoryKB() { return static_cast<long>(clampTo(profileNumber("memory_kb", 640), 0, 1024)); }

std::uint16_t equipment() {
  if (profile("equipment")) {
    return static_cast<std::uint16_t>(clampTo(profileNumber("equipment", 0), 0, 0xFFFF));
  }
  const long long diskettes = clampTo(profileNumber("diskettes", 1), 0, 4);
  int highest_printer = 0;
  for (int port = 0; port < 4; ++port) {
    if (plat::machine::get("printer " + std::to_string(port))) highest_printer = port + 1;
  }
  const long long parallel =
      clampTo(profileNumber("parallel_ports", std::max(highest_printer, 1)), 0, 3);
  const long long serial = clampTo(profileNumber("serial_ports", 1), 0, 7);
  const int driver = detectGraph().driver;
  const unsigned video = (driver == 5 || driver == 7) ? 3 : 2;
  unsigned word = 0;
  if (diskettes > 0) word |= 0x0001 | (static_cast<unsigned>(diskettes - 1) << 6);
  word |= video << 4;
  word |= static_cast<unsigned>(serial) << 9;
  word |= static_cast<unsigned>(parallel) << 14;
  return static_cast<std::uint16_t>(word);
}

int currentDrive() { return dosState().current; }

bool validDrive(int drive) {
  if (drive < 0 || drive >= 26) return false;
  return plat::machine::driveDirectory(driveLetter(drive)).has_value();
}

int selectDrive(int drive) {
  if (validDrive(drive)) dosState().current = drive;
  return lastDrive();
}

std::string currentDirectory(int drive) {
  if (drive < 0 || drive >= 26) return "\\";
  const auto& parts = dosState().cwd[drive];
  std::string out = "\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += parts[i];
  }
  return out;
}

std::string getcwd() {
  const int drive = currentDrive();
  std::string out;
  out += driveLetter(drive);
  out += ':';
  return out + currentDirectory(drive);
}

bool chdir(std::string_view path) {
  auto r = resolve(path);
  if (!r) return false;
  auto host = hostOf(*r);
  std::error_code ec;
  if (!host || !fs::is_directory(*host, ec)) return false;
  auto& cwd = dosState().cwd[r->drive];
  cwd.clear();
  for (const auto& part : r->parts) cwd.push_back(upper(part));
  return true;
}

bool mkdir(std::string_view path) {
  auto r = resolve(path);
  if (!r || r->parts.empty()) return false;
  auto host = hostOf(*r);
  if (!host) return false;
  std::error_code ec;
  return fs::create_directory(*host, ec) && !ec;
}

std::optional<std::string> fullName(std::string_view name) {
  auto r = resolve(name);
  if (!r) return std::nullopt;
  return dosName(*r);
}

bool findFile(std::string_view name) {
  auto r = resolve(name);
  if (!r || r->parts.empty()) return false;
  auto host = hostOf(*r);
  std::error_code ec;
  return host && fs::is_regular_file(*host, ec);
}

bool copyFile(std::string_view source, std::string_view destination) {
  auto from = resolve(source);
  auto to = resolve(destination);
  if (!from || !to || from->parts.empty() || to->parts.empty()) return false;
  auto from_host = hostOf(*from);
  auto to_host = hostOf(*to);
  if (!from_host || !to_host) return false;
  std::error_code ec;
  // A file copied onto itself would be truncated first.
  if (fs::exists(*to_host, ec) && fs::equivalent(*from_host, *to_host, ec)) return false;
  auto in = plat::dos::File::open(dosName(*from), plat::dos::Mode::ReadBinary);
  if (!in) return false;
  auto out = plat::dos::File::open(dosName(*to), plat::dos::Mode::WriteBinary);
  if (!out) return false;
  // A copy that fails leaves no part of the file behind: a program cut
  // short would look installed.
  const auto fail = [&] {
    out.reset();
    fs::remove(*to_host, ec);
    return false;
  };
  std::array<char, 8192> buffer{};
  for (;;) {
    const std::size_t n = in->read(buffer.data(), buffer.size());
    if (n > 0 && out->write(buffer.data(), n) != n) return fail();
    if (n < buffer.size()) break;
  }
  if (in->error() || !out->flush() || out->error()) return fail();
  // The host's permission bits go with the file, so that a program copied
  // from the diskette can still be started.
  fs::permissions(*to_host, fs::status(*from_host, ec).permissions(), ec);
  return true;
}

std::optional<DiskFree> diskFree(int drive) {
  if (!validDrive(drive)) return std::nullopt;
  const auto dir = plat::machine::driveDirectory(driveLetter(drive));
  long long cluster = profileNumber(driveKey("cluster", drive), 4096);
  cluster = clampTo(cluster / 512, 1, 128) * 512;
  std::error_code ec;
  const fs::space_info space = fs::space(*dir, ec);
  long long total =
      ec ? 0 : static_cast<long long>(std::min<std::uintmax_t>(space.capacity, 1ULL << 40));
  long long avail =
      ec ? 0 : static_cast<long long>(std::min<std::uintmax_t>(space.available, 1ULL << 40));
  total = std::max(0LL, profileNumber(driveKey("total", drive), total));
  avail = std::max(0LL, profileNumber(driveKey("free", drive), avail));
  DiskFree out{};
  out.bytes_per_sector = 512;
  out.sectors_per_cluster = static_cast<unsigned>(cluster / 512);
  out.total_clusters = static_cast<unsigned>(std::min(total / cluster, 65535LL));
  out.avail_clusters = static_cast<unsigned>(std::min(avail / cluster, 65535LL));
  return out;
}

int lastDrive() {
  if (auto value = profile("lastdrive");
      value && !value->empty() && std::isalpha(static_cast<unsigned char>(value->front())) != 0) {
    return std::toupper(static_cast<unsigned char>(value->front())) - 'A' + 1;
  }
  int count = 5;
  for (int drive = 0; drive < 26; ++drive) {
    if (validDrive(drive)) count = std::max(count, drive + 1);
  }
  return count;
}

MultiplexRegs cdromDriveCheck(MultiplexRegs in) {
  if (in.ax != 0x150B) return in;
  const std::string installed = upper(profile("mscdex").value_or("yes"));
  if (installed == "NO" || installed == "0" || installed == "FALSE") return in;
  MultiplexRegs out = in;
  out.bx = 0xADAD;
  const std::string drives = upper(profile("cdrom").value_or(""));
  const bool is_cd = in.cx < 26 && drives.find(driveLetter(in.cx)) != std::string::npos;
  out.ax = is_cd ? 0x5AD8 : 0;
  return out;
}

GraphicsAdapter detectGraph() {
  auto value = profile("display");
  GraphicsAdapter out{1, 4};
  if (value && !value->empty()) {
    const std::string name = upper(*value);
    bool found = false;
    for (const auto& adapter : kAdapters) {
      if (name == adapter.name) {
        out = GraphicsAdapter{adapter.driver, adapter.mode};
        found = true;
        break;
      }
    }
    if (!found) {
      char* end = nullptr;
      const long n = std::strtol(name.c_str(), &end, 0);
      if (end != name.c_str())
        out = GraphicsAdapter{static_cast<int>(clampTo(n, -32768, 32767)), 0};
    }
  }
  out.mode = static_cast<int>(clampTo(profileNumber("display_mode", out.mode), -32768, 32767));
  return out;
}

void reset() { dosState().ready = false; }

}  // namespace plat::dossvc
