// CITATION: citation lookup in ID tables and the dotted text form.
#include "citation/citation.h"

#include <array>
#include <cstring>
#include <memory>

#include "base/services.h"
#include "base/tlgmem.h"

namespace {

constexpr const char* kModule = "citation";

// Source lines reported with the fatal errors of this module.
constexpr int kLineAuthorLen = 283;    // 211
constexpr int kLineWorkLen = 309;      // 211
constexpr int kLineAuthNoTable = 315;  // 215
constexpr int kLineWorkNoTable = 342;  // 215
constexpr int kLineLowNoTable = 376;   // 215
constexpr int kLineRecordType = 455;   // 210
constexpr int kLineReadFull = 564;     // 217
constexpr int kLineTooLarge = 569;     // 218
constexpr int kLineReadShort = 577;    // 218

// The largest table a 16-bit length can count.
constexpr long kFullTable = 65536;

// Zero bytes after a loaded table. A lookup reads at most one record from
// a position inside the table, or jumps at most 65535 bytes from it to a
// type byte, so a walk over a damaged table meets a zero inside the block.
constexpr std::size_t kIdtGuard = 65536 + 512;

// A level's value read as a decimal number, in 16 bits.
std::uint16_t LevelNumber(const char* val) {
  std::uint32_t number = 0;
  for (; *val >= '0' && *val <= '9'; ++val) {
    number = (number * 10 + static_cast<std::uint32_t>(*val - '0')) & 0xFFFFu;
  }
  return static_cast<std::uint16_t>(number);
}

bool LevelGiven(const CIT_LEV& level) {
  return level.level_val[0] != '\0' || level.level_desc[0] != '\0';
}

// The author and work walks differ only in their record type, level and
// codes.
struct SectionWalk {
  std::uint8_t type;
  std::size_t level;
  std::uint16_t not_found;
  std::uint16_t other_record;
  int zero_len_line;
};

constexpr SectionWalk kAuthorWalk{kRecNewAuthor, kLevelA, kCitNoAuthor, kCitNotAuthor,
                                  kLineAuthorLen};
constexpr SectionWalk kWorkWalk{kRecNewWork, kLevelB, kCitNoWork, kCitNotWork, kLineWorkLen};

const std::uint8_t* FindSectionByNumber(const SectionWalk& walk, const std::uint8_t* buffer,
                                        std::uint16_t number, std::uint16_t* block_num) {
  const std::uint8_t* p = buffer;
  if (p != nullptr && *p != walk.type) {
    p = FindNextTypeCodeinBuf(p, walk.type);
  }
  if (p == nullptr) {
    *block_num = walk.not_found;
    return nullptr;
  }
  ScratchCit scratch;
  while (*p != kRecEnd) {
    if (*p != walk.type) {
      *block_num = walk.other_record;
      return nullptr;
    }
    std::uint16_t len = 0;
    std::uint16_t loc = 0;
    DecodeNewAuthWork(p, &len, &loc, scratch.get());
    *block_num = loc;
    if (LevelNumber((*scratch.get())[walk.level].level_val) == number) {
      return p;
    }
    if (len == 0) {
      FatalError(211, kModule, walk.zero_len_line);
    }
    p += len;
  }
  *block_num = walk.not_found;
  return p;
}

}  // namespace

std::uint8_t* CitationLoadFromIdt(plat::dos::File* idt_file) {
  if (idt_file == nullptr) {
    return nullptr;
  }
  // The whole file at once through its view, which asks the host for its
  // size and bytes in two calls; through the stream from its start when it
  // has none (an empty file).
  const std::unique_ptr<plat::dos::FileView> view = plat::dos::FileView::of(*idt_file);
  long size = 0;
  if (view != nullptr) {
    size = static_cast<long>(view->size());
  } else {
    idt_file->seek(0, plat::dos::Whence::Begin);
    size = idt_file->size();
  }
  if (size > kFullTable) {
    FatalError(218, kModule, kLineTooLarge);
  }
  if (size < 0) {
    FatalError(218, kModule, kLineReadShort);
  }
  // A 16-bit count reaches 65535: the last byte of a 65536-byte file is
  // left out.
  const bool full = size == kFullTable;
  const auto bytes = static_cast<std::size_t>(full ? kFullTable - 1 : size);
  auto* table = static_cast<std::uint8_t*>(TLGmalloc(bytes + kIdtGuard));
  if (view != nullptr) {
    std::memcpy(table, view->data(), bytes);
  } else if (idt_file->read(table, bytes) != bytes) {
    FatalError(full ? 217 : 218, kModule, full ? kLineReadFull : kLineReadShort);
  }
  return table;
}

int CheckCit(const citation_t* citation) {
  if (!LevelGiven((*citation)[kLevelA])) {
    return 3;
  }
  if (!LevelGiven((*citation)[kLevelB])) {
    return 2;
  }
  for (std::size_t i = kLevelV; i <= kLevelZ; ++i) {
    if ((*citation)[i].level_val[0] != '\0') {
      return 0;
    }
  }
  return 1;
}

const std::uint8_t* WhereisCit(const std::uint8_t* buffer, const citation_t* citation,
                               std::uint16_t* block_num) {
  const int cls = CheckCit(citation);
  if (cls == 3) {
    *block_num = kCitNoAuthorLevel;
    return nullptr;
  }
  const std::uint8_t* p = FindAuthBlock(buffer, citation, block_num);
  if (cls == 2 || p == nullptr) {
    return p;
  }
  p = FindWorkBlock(p, citation, block_num);
  if (cls == 1 || p == nullptr) {
    return p;
  }
  return FindLowBlock(p, citation, block_num);
}

const std::uint8_t* FindAuthBlock(const std::uint8_t* buffer, const citation_t* citation,
                                  std::uint16_t* block_loc) {
  if (buffer == nullptr) {
    FatalError(215, kModule, kLineAuthNoTable);
  }
  return FindAuthBlockByNumber(buffer, LevelNumber((*citation)[kLevelA].level_val), block_loc);
}

const std::uint8_t* FindWorkBlock(const std::uint8_t* buffer, const citation_t* citation,
                                  std::uint16_t* block_loc) {
  if (buffer == nullptr) {
    FatalError(215, kModule, kLineWorkNoTable);
  }
  return FindWorkBlockByNumber(buffer, LevelNumber((*citation)[kLevelB].level_val), block_loc);
}

const std::uint8_t* FindAuthBlockByNumber(const std::uint8_t* buffer, std::uint16_t auth_num,
                                          std::uint16_t* block_num) {
  return FindSectionByNumber(kAuthorWalk, buffer, auth_num, block_num);
}

const std::uint8_t* FindWorkBlockByNumber(const std::uint8_t* buffer, std::uint16_t work_num,
                                          std::uint16_t* block_num) {
  return FindSectionByNumber(kWorkWalk, buffer, work_num, block_num);
}

const std::uint8_t* FindLowBlock(const std::uint8_t* buffer, const citation_t* citation,
                                 std::uint16_t* block_loc) {
  if (buffer == nullptr) {
    FatalError(215, kModule, kLineLowNoTable);
  }
  ScratchCit running_scratch;
  ScratchCit working_scratch;
  ScratchCit block_end_scratch;
  ScratchCit exception_scratch;
  citation_t* running = running_scratch.get();
  citation_t* working = working_scratch.get();
  citation_t* last_block_end = block_end_scratch.get();
  citation_t* last_exception = exception_scratch.get();

  (*running)[kLevelA] = (*citation)[kLevelA];
  (*running)[kLevelB] = (*citation)[kLevelB];
  std::uint16_t curr_block = *block_loc;
  std::uint16_t exception_block = 0;

  const std::uint8_t* p = FindNextTypeCodeinBuf(buffer, kRecNewSection);
  if (p == nullptr) {
    return nullptr;
  }
  bool new_section = false;
  bool done = false;
  while (*p != kRecEnd && *p != kRecNewAuthor && *p != kRecNewWork && !done) {
    *working = *running;
    // A block end, or the record after a section end that holds the
    // searched citation, is taken as the end of a text block.
    bool block_end = false;
    switch (*p) {
      case kRecNewSection:
        p = DecodeNewSection(p, &curr_block);
        new_section = true;
        break;
      case kRecSectionStart:
        p = DecodeSectionStartCit(p, working);
        if (CompareCit(citation, working) <= 0) {
          // The section's first lines lie in the section's own block.
          *block_loc = curr_block;
          done = true;
        }
        break;
      case kRecSectionEnd:
        p = DecodeSectionEndCit(p, working);
        if (CompareCit(citation, working) <= 0) {
          const bool past_block_end =
              CheckCit(last_block_end) != 0 && CompareCit(citation, last_block_end) > 0;
          *block_loc = past_block_end ? static_cast<std::uint16_t>(curr_block + 1) : curr_block;
          done = true;
          block_end = true;
        }
        break;
      case kRecBlockEnd:
        block_end = true;
        break;
      case kRecExceptionStart:
        p = DecodeExceptionStart(p, &exception_block, working);
        *last_exception = *working;
        break;
      case kRecExceptionEnd:
        p = DecodeExceptionEnd(p, working);
        if (CompareCit(citation, last_exception) > 0 && CompareCit(citation, working) <= 0) {
          *block_loc = exception_block;
          done = true;
        }
        break;
      case kRecType13:
        p = DecodeUnknownType13(p);
        break;
      default:
        FatalError(210, kModule, kLineRecordType);
    }
    if (block_end && p != nullptr) {
      if (new_section) {
        new_section = false;
      } else {
        curr_block = static_cast<std::uint16_t>(curr_block + 1);
      }
      p = DecodeBlockEndCit(p, working);
      if (CompareCit(citation, working) <= 0) {
        *block_loc = curr_block;
        done = true;
      }
      *last_block_end = *working;
    }
    *running = *working;
    if (p == nullptr) {
      return nullptr;
    }
  }
  return p;
}

void CitFromTextIndex(const std::uint8_t* const* cit_index, int line_number, citation_t* citation) {
  InitCit(citation);
  for (int line = 0; line <= line_number; ++line) {
    if (cit_index[line] != nullptr) {
      DecodeBinCitBuf(cit_index[line], citation);
    }
  }
}

bool CitStrfromStruc(const citation_t* citation, char* cit_str, std::size_t cit_size,
                     std::size_t* length) {
  if (length != nullptr) {
    *length = 0;
  }
  if (cit_size == 0) {
    return false;
  }
  // Each value and its full stop, as much as fits before the terminator,
  // in one pass over the characters: the walk writes the citation of every
  // match, and its values are a few characters long.
  std::size_t out = 0;
  bool fitted = true;
  for (const CIT_LEV& level : *citation) {
    const char* val = level.level_val[0] != '\0' ? level.level_val : "0";
    while (*val != '\0' && out + 1 < cit_size) {
      cit_str[out++] = *val++;
    }
    if (*val != '\0') {
      fitted = false;
    }
    if (out + 1 < cit_size) {
      cit_str[out++] = '.';
    } else {
      fitted = false;
    }
  }
  cit_str[out] = '\0';
  if (length != nullptr) {
    *length = out;
  }
  return fitted;
}

int CitStrtoStruct(const char* cit_str, citation_t* citation) {
  InitCit(citation);
  if (cit_str == nullptr) {
    return kCitStrOk;
  }
  // The fields from the left, at most one more than fits.
  struct Field {
    const char* begin;
    std::size_t len;
  };
  std::array<Field, kCitLevels> fields{};
  std::size_t count = 0;
  const char* begin = cit_str;
  for (const char* p = cit_str;; ++p) {
    if (*p == '.' || *p == '\0') {
      if (count == fields.size()) {
        return kCitStrTooManyFields;
      }
      const auto len = static_cast<std::size_t>(p - begin);
      if (len > kCitFieldMax) {
        return kCitStrFieldTooLong;
      }
      fields[count++] = Field{begin, len};
      if (*p == '\0') {
        break;
      }
      begin = p + 1;
    }
  }
  // The last field is level z, the one before it y, and so on.
  for (std::size_t k = 0; k < count; ++k) {
    const Field& field = fields[count - 1 - k];
    char* val = (*citation)[kLevelZ - k].level_val;
    std::memcpy(val, field.begin, field.len);
    val[field.len] = '\0';
  }
  return kCitStrOk;
}
