// The word-counts entry decoder: the counts of a word-list block read from
// a damaged counts file through a damaged index, and added into a
// serial-number list.
//
// Input: the word numbers of three words of block 0 (two bytes each), the
// index's values for blocks 0 and 1 (four bytes each, most significant
// first, as stored), then the counts file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/tlgmem.h"
#include "corpus/init.h"
#include "corpus/wcnts.h"
#include "fuzz_common.h"

namespace {

constexpr std::size_t kWords = 3;

std::uint32_t BigEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  CINXbuf = static_cast<std::uint32_t*>(TLGmalloc(kCinxCount * sizeof(std::uint32_t)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHead = 2 * kWords + 8;
  if (size < kHead) return 0;
  std::array<WORD, kWords> words{};
  std::array<WORD*, kWords> list{};
  for (std::size_t i = 0; i < kWords; ++i) {
    words[i].word_loc.start_wlblock = 0;
    words[i].word_loc.WordNum = static_cast<std::uint16_t>(data[2 * i] << 8 | data[2 * i + 1]);
    list[i] = &words[i];
  }
  CINXbuf[0] = BigEndian(data + 2 * kWords);
  CINXbuf[1] = BigEndian(data + 2 * kWords + 4);
  data += kHead;
  size -= kHead;
  fuzz::WriteFile("TLGWCNTS.INX", data, size);
  TLGwcnts = OpenTLG("TLGWCNTS.INX");
  if (!TLGwcnts) std::abort();

  std::vector<std::uint16_t> slist(kSerialCount, 0);
  fuzz::Guarded([&] {
    // The entry itself is as long as its own length field says.
    std::uint8_t* entry = GetWCEntry(words[0].word_loc, TLGwcnts.get());
    (void)WCEntrySize(entry);
    TLGfree(entry);
    DecodeWCEntry(list.data(), slist.data(), static_cast<int>(kWords));
  });
  TLGwcnts.reset();
  return 0;
}
