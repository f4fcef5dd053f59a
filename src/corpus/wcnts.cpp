// WCNTS: the word counts.
#include "corpus/wcnts.h"

#include <algorithm>
#include <cstring>

#include "base/services.h"
#include "base/tlgmem.h"
#include "corpus/bit.h"
#include "corpus/init.h"

namespace {

constexpr const char* kModule = "wcnts";
constexpr int kLineRead = 45;
// A word whose counts entry its block does not hold (fatal error 241).
constexpr int kLineNoWordNumber = 82;
constexpr int kLineEntryBefore = 87;
constexpr int kLineEntryCut = 91;

// The size of an entry with no items.
constexpr std::size_t kEmptyEntrySize = 2;

std::uint32_t OffsetAt(std::uint32_t block) {
  if (CINXbuf == nullptr || block >= kCinxCount) {
    return 0;
  }
  return CINXbuf[block];
}

// The size of the entry at `at`, when its length field lies within the
// `avail` bytes there; 0 otherwise.
std::size_t EntrySizeWithin(const std::uint8_t* at, std::size_t avail) {
  if (avail < 2 || ((at[1] & 0x80) != 0 && avail < 3)) {
    return 0;
  }
  return WCEntrySize(at);
}

// Where the data of an entry begin, and how long they are.
std::size_t DataStart(const std::uint8_t* entry) { return (entry[1] & 0x80) != 0 ? 3 : 2; }

}  // namespace

std::uint32_t WordCountOffset(std::uint16_t BlockNumber) { return OffsetAt(BlockNumber); }

std::size_t WCEntrySize(const std::uint8_t* entry) {
  if ((entry[1] & 0x80) != 0) {
    return std::size_t{BitVal15(entry + 1, 1)} + 3;
  }
  return std::size_t{entry[1]} + 2;
}

std::uint8_t* GetWCEntry(WORDLOC WordLoc, plat::dos::File* fptr) {
  const std::uint32_t begin = OffsetAt(WordLoc.start_wlblock);
  const std::uint32_t end = OffsetAt(std::uint32_t{WordLoc.start_wlblock} + 1);
  // Without the counts file (a start without the corpus) no word has counts.
  const std::size_t size = (end > begin && fptr != nullptr) ? end - begin : 0;

  // A file shorter than the index says is a short read; finding that out
  // before the block is taken keeps a broken index from asking for a huge
  // block.
  if (size > 0) {
    const long file_size = fptr->size();
    if (file_size < 0 || static_cast<unsigned long>(file_size) < end) {
      ReadError(static_cast<long>(size), kModule, kLineRead);
    }
  }
  auto* block = static_cast<std::uint8_t*>(TLGmalloc(std::max(size, kEmptyEntrySize)));
  if (size > 0 && (!fptr->seek(static_cast<long>(begin), plat::dos::Whence::Begin) ||
                   fptr->read(block, size) != size)) {
    ReadError(static_cast<long>(size), kModule, kLineRead);
  }

  // Without the counts file no word has counts; with it, every word of the
  // word list has its entry inside its block's counts. An entry that is not
  // there (the block's counts are empty, end before the word's entry, or
  // cut it off) would answer the word "in no work" while the word list
  // lists it: the counts are damaged, and that is a corpus fault.
  if (fptr == nullptr) {
    block = static_cast<std::uint8_t*>(TLGrealloc(block, kEmptyEntrySize));
    block[0] = 0;
    block[1] = 0;
    return block;
  }
  if (WordLoc.WordNum < 1) FatalError(241, kModule, kLineNoWordNumber);
  // Step over the entries of the words before this one.
  std::size_t pos = 0;
  for (std::uint16_t n = 1; n < WordLoc.WordNum; ++n) {
    const std::size_t entry_size = EntrySizeWithin(block + pos, size - pos);
    if (entry_size == 0 || entry_size >= size - pos) FatalError(241, kModule, kLineEntryBefore);
    pos += entry_size;
  }
  const std::size_t entry_size = EntrySizeWithin(block + pos, size - pos);
  if (entry_size == 0 || entry_size > size - pos) FatalError(241, kModule, kLineEntryCut);
  std::memmove(block, block + pos, entry_size);
  return static_cast<std::uint8_t*>(TLGrealloc(block, entry_size));
}

void DecodeWCEntry(WORD** words, std::uint16_t* slist, int cnt) {
  for (int w = cnt - 1; w >= 0; --w) {
    std::uint8_t* entry = GetWCEntry(words[w]->word_loc, TLGwcnts.get());
    const std::size_t end = WCEntrySize(entry);
    std::size_t pos = DataStart(entry);
    std::uint32_t serial = 0;
    while (pos < end) {
      const std::uint8_t* item = entry + pos;
      std::uint32_t step = 0;
      if ((item[0] & 0x80) == 0) {
        step = BitVal5(item);
        pos += 1;
      } else {
        if (pos + 2 > end) {
          break;
        }
        step = BitVal13(item, 1);
        pos += 2;
      }
      std::uint16_t count = BitVal2(item);
      serial += step;
      if (count == 0) {
        if (pos >= end) {
          break;
        }
        const std::uint8_t* field = entry + pos;
        if (field[0] == 0x00) {
          if (pos + 3 > end) {
            break;
          }
          count = BitVal16(field + 1, 1);
          pos += 3;
        } else if ((field[0] & 0x80) != 0) {
          if (pos + 2 > end) {
            break;
          }
          count = BitVal15(field, 1);
          pos += 2;
        } else {
          count = BitVal7(field);
          pos += 1;
        }
      }
      if (serial >= 1 && serial <= kSerialCount) {
        slist[serial - 1] = static_cast<std::uint16_t>(slist[serial - 1] + count);
      }
    }
    TLGfree(entry);
  }
}
