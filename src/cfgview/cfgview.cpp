// CFGVIEW: prints every field of the configuration record.
#include "cfgview/cfgview.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/host.h"

namespace {

constexpr const char kDrives[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::array<const char*, 11> kGraphDrivers = {
    "DETECT", "CGA",     "MCGA",     "EGA",    "EGA64", "EGAMONO",
    "IBM8514", "HERCMONO", "ATT400", "VGA",   "PC3270"};

char DriveLetter(int drive) {
  if (drive < 0 || drive >= 26) {
    return '?';
  }
  return kDrives[drive];
}

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  std::array<char, 160> line{};
  va_list args;
  va_start(args, format);
  std::vsnprintf(line.data(), line.size(), format, args);
  va_end(args);
  out += line.data();
}

// A string field up to its terminator or its end, whichever comes first.
template <std::size_t N>
int Len(const std::array<char, N>& field) {
  const void* nul = std::memchr(field.data(), '\0', N);
  return nul == nullptr ? static_cast<int>(N)
                        : static_cast<int>(static_cast<const char*>(nul) - field.data());
}

}  // namespace

std::string CfgViewListing(int result, const CFG& config) {
  std::string out;
  Append(out, "Configuration File Read : [ %i ]\n", result);
  Append(out, "--------------------------------\n");
  Append(out, "Default Drive      : %c:\n", DriveLetter(config.default_drive));
  Append(out, "  drive num        : %i\n", config.default_drive);
  Append(out, "CDROM Drive        : %c:\n", DriveLetter(config.cdrom_drive));
  Append(out, "  drive num        : %i\n", config.cdrom_drive);
  Append(out, "Core Memory        : %i\n", config.memory_size);
  Append(out, "Printer Port ID    : %i\n", config.printer_port_id);
  Append(out, "Default Printer    : %.*s\n", Len(config.def_printer_type),
         config.def_printer_type.data());
  Append(out, "Executable Path    : %.*s\n", Len(config.bin_dir), config.bin_dir.data());
  Append(out, "Document Path      : %.*s\n", Len(config.doc_dir), config.doc_dir.data());
  Append(out, "Font Path          : %.*s\n", Len(config.font_dir), config.font_dir.data());
  Append(out, "Graphic Path       : %.*s\n", Len(config.graph_dir), config.graph_dir.data());
  Append(out, "Output Drive       : %c:\n", DriveLetter(config.output_drive));
  Append(out, "  drive num        : %i\n", config.output_drive);
  Append(out, "Output Path        : %.*s\n", Len(config.output_dir), config.output_dir.data());
  Append(out, "Max Graphic Mode   : %i\n", config.max_graph_mode);
  const int driver = config.max_graph_driver;
  if (driver >= 0 && driver < static_cast<int>(kGraphDrivers.size())) {
    Append(out, "Max Graphic Driver : %s\n", kGraphDrivers[static_cast<std::size_t>(driver)]);
  } else {
    Append(out, "Max Graphic Driver : %i\n", driver);
  }
  Append(out, "--------------------------------\n");
  return out;
}

int CfgViewMain() {
  // A record that cannot be read shows what was read over zeros.
  CFG config{};
  const int result = ReadConfig(&config);
  const std::string listing = CfgViewListing(result, config);
  std::FILE* out = plat::standardOutput();
  std::fwrite(listing.data(), 1, listing.size(), out);
  std::fflush(out);
  return result == 1 ? 0 : 1;
}
