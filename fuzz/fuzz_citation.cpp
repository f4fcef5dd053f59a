// The citation lookup: an ID table file loaded as the program loads an
// author's table, a citation looked up in it, the author and work walks,
// and the work list built from it.
//
// Input: author number, work number (two bytes each), the lower levels of
// the citation as a dotted text ended by a NUL, then the ID table file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/tlgmem.h"
#include "citation/citation.h"
#include "commands/makelist.h"
#include "fuzz_common.h"

namespace {

constexpr const char* kTable = "D:TLG0001.IDT";
constexpr std::size_t kWorks = 403;

std::array<char*, kWorks + 1> names{};
std::array<std::int16_t, kWorks> blocks{};
std::array<std::int16_t, kWorks> numbers{};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned auth = (unsigned{data[0]} << 8 | data[1]) % 10000;
  const unsigned work = (unsigned{data[2]} << 8 | data[3]) % 1000;
  data += 4;
  size -= 4;
  const auto* nul =
      static_cast<const std::uint8_t*>(std::memchr(data, 0, std::min<std::size_t>(size, 64)));
  std::string lower;
  if (nul != nullptr) {
    lower.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(nul - data));
    size -= static_cast<std::size_t>(nul - data) + 1;
    data = nul + 1;
  }
  fuzz::WriteFile("TLG0001.IDT", data, size);
  auto file = plat::dos::File::open(kTable, plat::dos::Mode::ReadBinary);
  if (!file) std::abort();

  std::uint8_t* table = nullptr;
  fuzz::Guarded([&] {
    table = CitationLoadFromIdt(file.get());
    citation_t cit{};
    if (CitStrtoStruct(lower.c_str(), &cit) != kCitStrOk) InitCit(&cit);
    std::snprintf(cit[kLevelA].level_val, kCitLevLen, "%04u", auth);
    std::snprintf(cit[kLevelB].level_val, kCitLevLen, "%03u", work);
    std::uint16_t block = 0;
    (void)WhereisCit(table, &cit, &block);
    const std::uint8_t* author =
        FindAuthBlockByNumber(table, static_cast<std::uint16_t>(auth), &block);
    if (author != nullptr) {
      (void)FindWorkBlockByNumber(author, static_cast<std::uint16_t>(work), &block);
    }
    TLGfree(table);
    table = nullptr;
  });

  names.fill(nullptr);
  fuzz::Guarded([&] {
    const std::uint16_t count = GetWorks(file.get(), names, blocks, numbers);
    if (count > kWorks || names[count] != nullptr) std::abort();
    for (std::uint16_t i = 0; i < count; ++i) {
      if (std::strlen(names[i]) > kWorkTitleChars) std::abort();
    }
    freeNameList(names);
  });
  return 0;
}
