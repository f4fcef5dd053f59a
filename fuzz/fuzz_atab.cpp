// The author table reader (AUTHTAB.DIR), the author-name search over what
// it read and the names of author numbers.
//
// Input: the first byte picks the byte that pads a short table to the
// size the reader reads; then the name searched for, up to a NUL; then
// the table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/tlgmem.h"
#include "corpus/atab.h"
#include "fuzz_common.h"

namespace {

// A table of no author, which the reset reads to give back the directory of
// a read that ended in a fatal error.
void WriteEmptyTable() {
  std::vector<std::uint8_t> table(kAtabBytes, 0);
  std::memcpy(table.data(), "*END    ", 8);
  table[8] = 0xFF;
  fuzz::WriteFile("AUTHTAB.DIR", table.data(), table.size());
}

std::array<char*, kMaxAtabEntries + 1> names{};
std::array<int, kMaxAtabEntries + 1> numbers{};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t pad = data[0];
  const auto* nul = static_cast<const std::uint8_t*>(
      std::memchr(data + 1, 0, std::min<std::size_t>(size - 1, 32)));
  if (nul == nullptr) return 0;
  const std::string prefix(reinterpret_cast<const char*>(data + 1),
                           static_cast<std::size_t>(nul - data - 1));
  std::vector<std::uint8_t> table(nul + 1, data + size);
  if (table.size() < kAtabBytes && pad != 0x5A) table.resize(kAtabBytes, pad);
  fuzz::WriteFile("AUTHTAB.DIR", table.data(), table.size());

  const int code = fuzz::Guarded(
      [&] {
        const int last = MakeAtabIndex();
        if (last < -1 || last >= static_cast<int>(kMaxAtabEntries)) std::abort();
        const int found = GetAuths(prefix.c_str(), names.data(), numbers.data(), 403);
        if (found < 0 || found > 403 || names[static_cast<std::size_t>(found)] != nullptr)
          std::abort();
        for (int i = 0; i < found; ++i) {
          if (std::strlen(names[static_cast<std::size_t>(i)]) > kAuthNameMax) std::abort();
          TLGfree(names[static_cast<std::size_t>(i)]);
        }
        for (int num : {0, 1, 12, 9215, 9216, -1, numbers[0]}) {
          std::array<char, kAtabNameCopy + 1> name{};
          ATABNumbertoName(num, name.data());
          if (name[kAtabNameCopy] != '\0') std::abort();
        }
      },
      [] {
        WriteEmptyTable();
        MakeAtabIndex();
      });
  (void)code;
  return 0;
}
