// The configuration record: pelmar.cfg read by the shared reader, listed
// as cfgview lists it, and its CD-ROM drive used for a corpus path.
//
// Input: the file pelmar.cfg.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/config.h"
#include "cfgview/cfgview.h"
#include "corpus/file.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteFile("pelmar.cfg", data, size);
  fuzz::Guarded([&] {
    CFG cfg{};
    const int result = ReadConfig(&cfg);
    if (result != (size >= kCfgRecordSize ? 1 : 0)) std::abort();
    const std::string listing = CfgViewListing(result, cfg);
    if (listing.empty()) std::abort();
    // The record as it is written back is the record read.
    if (result == 1) {
      const auto raw = EncodeConfig(cfg);
      for (std::size_t i = 0; i < kCfgRecordSize; ++i) {
        if (raw[i] != data[i]) std::abort();
      }
    }
    SetCDROMLetter(cfg.cdrom_drive);
    (void)OpenTLG("TLGWLIST.INX");
    SetCDROMLetter(3);
  });
  return 0;
}
