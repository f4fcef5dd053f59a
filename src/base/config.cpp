// CONFIG: the configuration record and its reader.
//
// The record is stored as its 434 raw bytes on every platform: the
// installer writes EncodeConfig's bytes and the readers decode the same
// bytes, so no line-end translation can shorten or alter a record.
#include "base/config.h"

#include <algorithm>
#include <cstring>

#include "platform/dosfile.h"

namespace {

// Field offsets within the stored record.
constexpr std::size_t kDefaultDrive = 0;
constexpr std::size_t kCdromDrive = 2;
constexpr std::size_t kMemorySize = 4;
constexpr std::size_t kPrinterPortId = 6;
constexpr std::size_t kDefPrinterType = 8;
constexpr std::size_t kBinDir = 28;
constexpr std::size_t kDocDir = 108;
constexpr std::size_t kFontDir = 188;
constexpr std::size_t kGraphDir = 268;
constexpr std::size_t kOutputDrive = 348;
constexpr std::size_t kOutputDir = 350;
constexpr std::size_t kMaxGraphMode = 430;
constexpr std::size_t kMaxGraphDriver = 432;
static_assert(kMaxGraphDriver + 2 == kCfgRecordSize);

using Record = std::array<std::uint8_t, kCfgRecordSize>;

void PutInt(Record& out, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  out[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  out[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t GetInt(const std::uint8_t* in, std::size_t offset) {
  const auto bits = static_cast<std::uint16_t>(in[offset] | (in[offset + 1] << 8));
  return static_cast<std::int16_t>(bits);
}

template <std::size_t N>
void PutText(Record& out, std::size_t offset, const std::array<char, N>& field) {
  std::memcpy(out.data() + offset, field.data(), N);
}

template <std::size_t N>
void GetText(const std::uint8_t* in, std::size_t offset, std::array<char, N>& field) {
  std::memcpy(field.data(), in + offset, N);
}

}  // namespace

std::array<std::uint8_t, kCfgRecordSize> EncodeConfig(const CFG& config) {
  Record out{};
  PutInt(out, kDefaultDrive, config.default_drive);
  PutInt(out, kCdromDrive, config.cdrom_drive);
  PutInt(out, kMemorySize, config.memory_size);
  PutInt(out, kPrinterPortId, config.printer_port_id);
  PutText(out, kDefPrinterType, config.def_printer_type);
  PutText(out, kBinDir, config.bin_dir);
  PutText(out, kDocDir, config.doc_dir);
  PutText(out, kFontDir, config.font_dir);
  PutText(out, kGraphDir, config.graph_dir);
  PutInt(out, kOutputDrive, config.output_drive);
  PutText(out, kOutputDir, config.output_dir);
  PutInt(out, kMaxGraphMode, config.max_graph_mode);
  PutInt(out, kMaxGraphDriver, config.max_graph_driver);
  return out;
}

CFG DecodeConfig(const std::uint8_t* bytes) {
  CFG config{};
  config.default_drive = GetInt(bytes, kDefaultDrive);
  config.cdrom_drive = GetInt(bytes, kCdromDrive);
  config.memory_size = GetInt(bytes, kMemorySize);
  config.printer_port_id = GetInt(bytes, kPrinterPortId);
  GetText(bytes, kDefPrinterType, config.def_printer_type);
  GetText(bytes, kBinDir, config.bin_dir);
  GetText(bytes, kDocDir, config.doc_dir);
  GetText(bytes, kFontDir, config.font_dir);
  GetText(bytes, kGraphDir, config.graph_dir);
  config.output_drive = GetInt(bytes, kOutputDrive);
  GetText(bytes, kOutputDir, config.output_dir);
  config.max_graph_mode = GetInt(bytes, kMaxGraphMode);
  config.max_graph_driver = GetInt(bytes, kMaxGraphDriver);
  return config;
}

int ReadConfig(CFG* config) {
  auto file = plat::dos::File::open("pelmar.cfg", plat::dos::Mode::ReadBinary);
  if (!file) {
    return 0;
  }
  Record raw{};
  const std::size_t got = file->read(raw.data(), raw.size());
  file.reset();

  // The record takes exactly the bytes that were read; after a short read
  // the fields beyond them keep their old contents.
  Record merged = EncodeConfig(*config);
  std::copy_n(raw.begin(), std::min(got, raw.size()), merged.begin());
  *config = DecodeConfig(merged.data());
  return got == kCfgRecordSize ? 1 : 0;
}
