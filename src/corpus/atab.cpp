// ATAB: the author table and the author directory.
#include "corpus/atab.h"

#include <array>
#include <cstring>

#include "base/services.h"
#include "base/tlgmem.h"
#include "corpus/file.h"

int ATAB_AUTH_COUNT = -1;

namespace {

constexpr const char* kModule = "atab";
constexpr int kLineNameTooLong = 82;
constexpr int kLineOpen = 172;
constexpr int kLineRead = 173;
constexpr int kLineTooManyEntries = 183;
constexpr int kLineBadNumber = 190;

constexpr int kBufEnd = static_cast<int>(kAtabBytes);
constexpr std::uint8_t kSeparator = 0xFF;

std::array<ATABDIR, kMaxAtabEntries> atabdir{};
// Index in atabdir of each author number's entry; 0 where none.
std::array<std::int16_t, kAuthNumCount> auth_nums{};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsFormatCode(std::uint8_t c) { return c != 0 && std::strchr("$&%\"@[]<>{#^}", c) != nullptr; }

// Whether `text` begins with `prefix`, case ignored.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (*text == '\0' || Upper(*text) != Upper(*prefix)) {
      return false;
    }
  }
  return true;
}

bool EqualNoCase(const char* a, const char* b) {
  return StartsWithNoCase(a, b) && std::strlen(a) == std::strlen(b);
}

// Entries named *... or DOCCAN... are no author's files and have no
// author number.
bool IsAuthorFile(const char* file_name) {
  return file_name[0] != '*' && !StartsWithNoCase(file_name, "DOCCAN");
}

char* CopyString(const char* text) {
  const std::size_t len = std::strlen(text);
  auto* copy = static_cast<char*>(TLGmalloc(len + 1));
  std::memcpy(copy, text, len);
  return copy;
}

// Start-up runs once in the program; a second run (as in tests) gives the
// earlier names back.
void ClearDirectory() {
  for (ATABDIR& entry : atabdir) {
    if (entry.author_name != nullptr) {
      TLGfree(entry.author_name);
    }
    if (entry.file_name != nullptr) {
      TLGfree(entry.file_name);
    }
    entry = ATABDIR{};
  }
  auth_nums.fill(0);
  ATAB_AUTH_COUNT = -1;
}

}  // namespace

int GetFileName(char* filename, int buf_index, const std::uint8_t* ATABbuf) {
  std::size_t len = 0;
  for (int i = buf_index; i < kBufEnd && len < kFileNameMax; ++i) {
    const std::uint8_t c = ATABbuf[i];
    if (c == ' ' || c == 0) {
      break;
    }
    filename[len++] = static_cast<char>(c);
  }
  filename[len] = '\0';
  return buf_index + static_cast<int>(kFileNameMax);
}

int GetAuthName(int buf_index, char* auth_name, const std::uint8_t* ATABbuf) {
  std::size_t len = 0;
  int i = buf_index;
  while (i < kBufEnd && (ATABbuf[i] & 0x80) == 0) {
    const std::uint8_t c = ATABbuf[i];
    if (len == kAuthNameMax) {
      FatalError(221, kModule, kLineNameTooLong);
    }
    ++i;
    if (IsFormatCode(c)) {
      while (i < kBufEnd && IsDigit(static_cast<char>(ATABbuf[i]))) {
        ++i;
      }
    } else {
      auth_name[len++] = static_cast<char>(c);
    }
  }
  auth_name[len] = '\0';
  return i < kBufEnd ? i : kBufEnd;
}

int FileNametoNumber(const char* filename) {
  const char* p = filename;
  while (*p != '\0' && !IsDigit(*p)) {
    ++p;
  }
  int number = 0;
  for (; IsDigit(*p); ++p) {
    if (number > (INT32_MAX - 9) / 10) {
      break;  // no file name holds a number this large
    }
    number = number * 10 + (*p - '0');
  }
  return number;
}

int MakeAtabIndex() {
  auto* buf = static_cast<std::uint8_t*>(TLGmalloc(kAtabBytes));
  {
    auto file = OpenTLG("AUTHTAB.DIR");
    if (!file) {
      FatalError(2, kModule, kLineOpen);
    }
    if (file->read(buf, kAtabBytes) != kAtabBytes) {
      ReadError(static_cast<long>(kAtabBytes), kModule, kLineRead);
    }
  }
  ClearDirectory();

  std::array<char, kFileNameMax + 1> file_name{};
  std::array<char, kAuthNameMax + 1> auth_name{};
  int name_at = GetFileName(file_name.data(), 0, buf);
  std::size_t n = 0;
  while (!EqualNoCase(file_name.data(), "*END")) {
    if (n == kMaxAtabEntries) {
      FatalError(222, kModule, kLineTooManyEntries);
    }
    if (IsAuthorFile(file_name.data())) {
      const int num = FileNametoNumber(file_name.data());
      if (num < 1 || num >= kAuthNumCount) {
        FatalError(220, kModule, kLineBadNumber);
      }
      auth_nums[static_cast<std::size_t>(num)] = static_cast<std::int16_t>(n);
    }
    int pos = GetAuthName(name_at, auth_name.data(), buf);
    atabdir[n].author_name = CopyString(auth_name.data());
    atabdir[n].file_name = static_cast<char*>(TLGmalloc(kFileNameMax + 1));
    std::memcpy(atabdir[n].file_name, file_name.data(), file_name.size());
    ++n;

    while (pos < kBufEnd && buf[pos] != kSeparator) {
      ++pos;
    }
    while (pos < kBufEnd && buf[pos] == kSeparator) {
      ++pos;
    }
    if (pos >= kBufEnd) {
      break;  // a table without *END ends with the bytes read
    }
    name_at = GetFileName(file_name.data(), pos, buf);
  }
  ATAB_AUTH_COUNT = static_cast<int>(n) - 1;
  TLGfree(buf);
  return ATAB_AUTH_COUNT;
}

int GetAuths(const char* authname, char** names, int* anums, int max_count) {
  while (*authname == ' ') {
    ++authname;
  }
  int found = 0;
  if (*authname != '\0') {
    for (int i = 0; i <= ATAB_AUTH_COUNT && found < max_count; ++i) {
      const ATABDIR& entry = atabdir[static_cast<std::size_t>(i)];
      if (StartsWithNoCase(entry.author_name, authname)) {
        names[found] = CopyString(entry.author_name);
        anums[found] = FileNametoNumber(entry.file_name);
        ++found;
      }
    }
  }
  names[found] = nullptr;
  return found;
}

int ATABEntryNumber(int index) {
  if (index < 0 || index > ATAB_AUTH_COUNT) return 0;
  const char* file_name = atabdir[static_cast<std::size_t>(index)].file_name;
  return file_name != nullptr && IsAuthorFile(file_name) ? FileNametoNumber(file_name) : 0;
}

const char* ATABEntryName(int index) {
  if (index < 0 || index > ATAB_AUTH_COUNT) return nullptr;
  return atabdir[static_cast<std::size_t>(index)].author_name;
}

std::uint16_t ATABNumbertoName(int auth_num, char* auth_name) {
  const bool mapped = auth_num >= 0 && auth_num < kAuthNumCount;
  const std::int16_t index = mapped ? auth_nums[static_cast<std::size_t>(auth_num)] : 0;
  const char* name = atabdir[static_cast<std::size_t>(index)].author_name;
  if (name != nullptr) {
    std::strncpy(auth_name, name, kAtabNameCopy);
  }
  return 1;
}
