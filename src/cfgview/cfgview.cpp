// CFGVIEW: prints every field of the configuration record.
#include "cfgview/cfgview.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/host.h"

namespace {

constexpr std::string_view kDrives = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::array<const char*, 11> kGraphDrivers = {"DETECT", "CGA",     "MCGA",    "EGA",
                                                       "EGA64",  "EGAMONO", "IBM8514", "HERCMONO",
                                                       "ATT400", "VGA",     "PC3270"};

char DriveLetter(int drive) {
  if (drive < 0 || drive >= static_cast<int>(kDrives.size())) {
    return '?';
  }
  return kDrives[static_cast<std::size_t>(drive)];
}

// One labelled line: the label, then the value, then a line feed.
void Line(std::string& out, const char* label, std::string_view value) {
  out += label;
  out += value;
  out += '\n';
}

void Number(std::string& out, const char* label, int value) {
  Line(out, label, std::to_string(value));
}

void Drive(std::string& out, const char* label, int drive) {
  Line(out, label, std::string{DriveLetter(drive), ':'});
}

// A string field up to its terminator or its end, whichever comes first.
template <std::size_t N>
std::string_view Text(const std::array<char, N>& field) {
  const void* nul = std::memchr(field.data(), '\0', N);
  const std::size_t length =
      nul == nullptr ? N : static_cast<std::size_t>(static_cast<const char*>(nul) - field.data());
  return {field.data(), length};
}

}  // namespace

std::string CfgViewListing(int result, const CFG& config) {
  constexpr const char* kRule = "--------------------------------\n";
  std::string out;
  Line(out, "Configuration File Read : [ ", std::to_string(result) + " ]");
  out += kRule;
  Drive(out, "Default Drive      : ", config.default_drive);
  Number(out, "  drive num        : ", config.default_drive);
  Drive(out, "CDROM Drive        : ", config.cdrom_drive);
  Number(out, "  drive num        : ", config.cdrom_drive);
  Number(out, "Core Memory        : ", config.memory_size);
  Number(out, "Printer Port ID    : ", config.printer_port_id);
  Line(out, "Default Printer    : ", Text(config.def_printer_type));
  Line(out, "Executable Path    : ", Text(config.bin_dir));
  Line(out, "Document Path      : ", Text(config.doc_dir));
  Line(out, "Font Path          : ", Text(config.font_dir));
  Line(out, "Graphic Path       : ", Text(config.graph_dir));
  Drive(out, "Output Drive       : ", config.output_drive);
  Number(out, "  drive num        : ", config.output_drive);
  Line(out, "Output Path        : ", Text(config.output_dir));
  Number(out, "Max Graphic Mode   : ", config.max_graph_mode);
  const int driver = config.max_graph_driver;
  if (driver >= 0 && driver < static_cast<int>(kGraphDrivers.size())) {
    Line(out, "Max Graphic Driver : ", kGraphDrivers[static_cast<std::size_t>(driver)]);
  } else {
    Number(out, "Max Graphic Driver : ", driver);
  }
  out += kRule;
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
