// The configuration record shared by pelmar, install and cfgview, stored
// alone in pelmar.cfg as 434 raw bytes (little-endian 16-bit integers,
// NUL-terminated strings in fixed fields).
#pragma once

#include <array>
#include <cstdint>

struct CFG {
  std::int16_t default_drive;    // drive of bin_dir, 0 = A:
  std::int16_t cdrom_drive;      // drive of the corpus, 0 = A:
  std::int16_t memory_size;      // conventional memory in KB
  std::int16_t printer_port_id;  // 0 = first port, -1 = no printer
  std::array<char, 20> def_printer_type;
  std::array<char, 80> bin_dir;
  std::array<char, 80> doc_dir;
  std::array<char, 80> font_dir;
  std::array<char, 80> graph_dir;
  std::int16_t output_drive;
  std::array<char, 80> output_dir;
  std::int16_t max_graph_mode;
  std::int16_t max_graph_driver;
};

inline constexpr std::size_t kCfgRecordSize = 434;

// Reads pelmar.cfg from the current directory into *config. 1 when all 434
// bytes were read, else 0 (the record then holds what was read).
int ReadConfig(CFG* config);

// The record as it stands on disk, and back.
std::array<std::uint8_t, kCfgRecordSize> EncodeConfig(const CFG& config);
CFG DecodeConfig(const std::uint8_t* bytes);
