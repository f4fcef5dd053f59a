// The ID-byte decoder and the ID-table walk.
//
// Input: one byte choosing the record type looked for, then bytes that are
// decoded twice: as the ID runs in front of text lines (text bytes between
// the runs, the block ending in NUL as a loaded text block does), and as
// an ID table held the way the table loader holds it, followed by zeros.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "citation/citlow.h"
#include "fuzz_common.h"

namespace {

// Every value and description of a decoded citation is terminated in its
// field.
void CheckTerminated(const citation_t& cit) {
  for (const CIT_LEV& level : cit) {
    if (std::memchr(level.level_val, 0, kCitLevLen) == nullptr ||
        std::memchr(level.level_desc, 0, kCitLevLen) == nullptr) {
      std::abort();
    }
  }
}

// The guard of zeros the table loader puts after a table.
constexpr std::size_t kLoaderGuard = 65536 + 512;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int type_code = data[0] % 32;
  ++data;
  --size;

  std::vector<std::uint8_t> text(data, data + size);
  text.push_back(0);
  citation_t line_cit{};
  citation_t previous{};
  fuzz::Guarded([&] {
    const std::uint8_t* p = text.data();
    const std::uint8_t* const end = text.data() + size;
    while (p < end) {
      const std::uint8_t* after = DecodeBinCitBuf(p, &line_cit);
      if (after < p || after > end) std::abort();
      CheckTerminated(line_cit);
      (void)CompareCit(&line_cit, &previous);
      previous = line_cit;
      p = after;
      while (p < end && *p != 0 && *p < 0x80) ++p;
      if (p < end && *p == 0) ++p;
    }
  });

  std::vector<std::uint8_t> table(data, data + size);
  table.resize(size + kLoaderGuard, 0);
  fuzz::Guarded([&] {
    const std::uint8_t* found = FindNextTypeCodeinBuf(table.data(), type_code);
    if (found != nullptr && (found < table.data() || found >= table.data() + table.size())) {
      std::abort();
    }
    if (found != nullptr && *found != type_code) std::abort();
  });
  return 0;
}
