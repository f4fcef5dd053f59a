// The canon lookup: an author's and a work's bibliographic records
// collected from a damaged canon, its ID table held as start-up holds it.
//
// Input: the author number and the work number (two bytes each), the
// canon's ID table (the first 2048 bytes start-up reads; a shorter one is
// filled with zeros), then DOCCAN1.TXT.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/tlgmem.h"
#include "canon/canon.h"
#include "corpus/init.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  // As start-up takes it: the bytes read and the guard of zeros.
  CANIDTbuf = static_cast<std::uint8_t*>(TLGmalloc(kCanIdtSize + kCanIdtGuard));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int auth = (data[0] << 8 | data[1]) % 10000;
  const int work = (data[2] << 8 | data[3]) % 1000;
  data += 4;
  size -= 4;
  const std::size_t idt = std::min(size, kCanIdtSize);
  std::memset(CANIDTbuf, 0, kCanIdtSize);
  std::memcpy(CANIDTbuf, data, idt);
  fuzz::WriteFile("DOCCAN1.TXT", data + idt, size - idt);
  TLGcantxt = OpenTLG("DOCCAN1.TXT");
  if (!TLGcantxt) std::abort();
  fuzz::Guarded(
      [&] {
        char** lines = CanBibGetBiblio(auth, work);
        for (int i = 0; i < kCanBibLines && lines[i] != nullptr; ++i) {
          if (std::strlen(lines[i]) > static_cast<std::size_t>(kCanBibLineMax)) std::abort();
        }
        if (lines[kCanBibLines - 1] != nullptr) std::abort();
        CanBibFree();
      },
      [] { CanBibFree(); });
  TLGcantxt.reset();
  return 0;
}
