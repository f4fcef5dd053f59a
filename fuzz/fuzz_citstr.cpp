// The dotted citation reader and the text form written back.
//
// Input: the text the user types into the Cit. entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "citation/citation.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  citation_t cit{};
  fuzz::Guarded([&] {
    const int answer = CitStrtoStruct(text.c_str(), &cit);
    for (const CIT_LEV& level : cit) {
      if (std::strlen(level.level_val) > kCitFieldMax || level.level_desc[0] != '\0') std::abort();
      if (answer != kCitStrOk && level.level_val[0] != '\0') std::abort();
    }
    char out[kCitStrSize];
    const bool fitted = CitStrfromStruc(&cit, out, sizeof out);
    if (std::strlen(out) >= sizeof out) std::abort();
    // What was written, without its final full stop, reads back as the
    // same values, an empty level as 0.
    if (answer == kCitStrOk && fitted) {
      std::string dotted(out);
      if (dotted.empty() || dotted.back() != '.') std::abort();
      dotted.pop_back();
      citation_t again{};
      if (CitStrtoStruct(dotted.c_str(), &again) != kCitStrOk) std::abort();
      for (std::size_t i = 0; i < cit.size(); ++i) {
        const char* want = cit[i].level_val[0] != '\0' ? cit[i].level_val : "0";
        if (std::strcmp(want, again[i].level_val) != 0) std::abort();
      }
    }
  });
  return 0;
}
