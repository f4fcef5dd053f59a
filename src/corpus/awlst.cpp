// AWLST: the current author/work list and its cursors.
#include "corpus/awlst.h"

#include "base/tlgmem.h"
#include "corpus/init.h"
#include "corpus/wcnts.h"

namespace {

constexpr std::size_t kEntryBytes = 3;

struct AWlist {
  std::uint32_t total_match;
  std::uint16_t size;
  std::uint16_t auth_index;
  std::uint16_t curr_index;
  AWnums* AWlst;
};

AWlist AW{};

const std::uint8_t* IndexEntry(std::size_t i) { return AWLSTbuf + i * kEntryBytes; }

bool SlotUsed(std::size_t i) { return GetAuthNum(IndexEntry(i)) != 0; }

AWnums* NewEntries(std::size_t count) {
  return static_cast<AWnums*>(TLGmalloc(count * sizeof(AWnums)));
}

// Keeps `count` of the entries in `entries` as the list; an empty list
// holds no block.
void Install(AWnums* entries, std::size_t count) {
  if (count == 0) {
    TLGfree(entries);
    entries = nullptr;
  } else {
    entries = static_cast<AWnums*>(TLGrealloc(entries, count * sizeof(AWnums)));
  }
  AW.AWlst = entries;
  AW.size = static_cast<std::uint16_t>(count);
}

}  // namespace

std::uint16_t GetAuthNum(const std::uint8_t* entry) {
  return static_cast<std::uint16_t>((entry[0] << 6) | (entry[1] >> 2));
}

std::uint16_t GetWorkNum(const std::uint8_t* entry) {
  return static_cast<std::uint16_t>(((entry[1] & 3) << 8) | entry[2]);
}

AWnums DecodeAWEntry(const std::uint8_t* entry) {
  return AWnums{GetAuthNum(entry), GetWorkNum(entry), 0};
}

int CreateAWList(std::uint16_t* serial_list) {
  FreeAWList();
  AW.total_match = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < kSerialCount; ++i) {
    if (serial_list[i] != 0 && SlotUsed(i)) {
      ++count;
    }
  }
  if (count > 0) {
    AW.AWlst = NewEntries(count);
    std::size_t n = 0;
    for (std::size_t i = 0; i < kSerialCount; ++i) {
      if (serial_list[i] != 0 && SlotUsed(i)) {
        AW.AWlst[n] = DecodeAWEntry(IndexEntry(i));
        AW.AWlst[n].count = serial_list[i];
        AW.total_match += serial_list[i];
        ++n;
      }
    }
  }
  TLGfree(serial_list);
  AW.size = static_cast<std::uint16_t>(count);
  return static_cast<int>(count);
}

int CreateAWListFromAuth(const int* auth_nums, int auth_count) {
  FreeAWList();
  AWnums* entries = NewEntries(kSerialCount);
  std::size_t n = 0;
  for (int a = 0; a < auth_count; ++a) {
    const int author = auth_nums[a];
    if (author <= 0) {
      continue;  // no author has the number 0: those slots are unused
    }
    for (std::size_t i = 0; i < kSerialCount && n < kSerialCount; ++i) {
      if (GetAuthNum(IndexEntry(i)) == author) {
        entries[n++] = DecodeAWEntry(IndexEntry(i));
      }
    }
  }
  Install(entries, n);
  AW.auth_index = 0;
  AW.curr_index = 0;
  return static_cast<int>(n);
}

std::uint16_t CreateFullAWList() {
  FreeAWList();
  AWnums* entries = NewEntries(kSerialCount);
  std::size_t n = 0;
  for (std::size_t i = 0; i < kSerialCount; ++i) {
    if (SlotUsed(i)) {
      entries[n++] = DecodeAWEntry(IndexEntry(i));
    }
  }
  Install(entries, n);
  return 1;
}

void SetAuthorIndex(int author) {
  if (author < 0) {
    return;
  }
  std::uint16_t index = 0;
  for (int run = 0; run < author && index < AW.size; ++run) {
    const std::uint16_t number = AW.AWlst[index].AuthorNumber;
    while (index < AW.size && AW.AWlst[index].AuthorNumber == number) {
      ++index;
    }
  }
  if (index < AW.size) {
    AW.auth_index = index;
    AW.curr_index = index;
  }
}

void SetWorkIndex(int work_num) {
  if (AW.auth_index >= AW.size) {
    return;
  }
  const std::uint16_t author = AW.AWlst[AW.auth_index].AuthorNumber;
  for (std::uint16_t i = AW.auth_index; i < AW.size && AW.AWlst[i].AuthorNumber == author; ++i) {
    if (AW.AWlst[i].WorkNumber == work_num) {
      AW.curr_index = i;
      return;
    }
  }
}

std::uint16_t SetAWIndex(int new_index) {
  if (new_index < 0 || new_index >= AW.size) {
    return 0;
  }
  const auto index = static_cast<std::uint16_t>(new_index);
  AW.curr_index = index;
  // The author cursor may still stand where an earlier, longer list had it.
  if (AW.auth_index >= AW.size ||
      AW.AWlst[index].AuthorNumber != AW.AWlst[AW.auth_index].AuthorNumber) {
    AW.auth_index = index;
  }
  return 1;
}

std::uint32_t MatchTotal() { return AW.total_match; }

int CurrentAWIndex() { return AW.curr_index; }

int AuthorAWIndex() { return AW.auth_index; }

std::uint16_t AWAuthor(std::uint16_t index) {
  return index < AW.size ? AW.AWlst[index].AuthorNumber : 0;
}

std::uint16_t AWWork(std::uint16_t index) {
  return index < AW.size ? AW.AWlst[index].WorkNumber : 0;
}

std::uint16_t AWCount(std::uint16_t index) { return index < AW.size ? AW.AWlst[index].count : 0; }

std::uint16_t AWSize() { return AW.size; }

void FreeAWList() {
  if (AW.AWlst != nullptr) {
    TLGfree(AW.AWlst);
    AW.AWlst = nullptr;
  }
  AW.size = 0;
}
