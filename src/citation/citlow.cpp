// CITLOW: the citation record and the decoding of TLG ID bytes.
#include "citation/citlow.h"

#include <cstring>
#include <new>

#include "base/services.h"
#include "base/tlgmem.h"
#include "corpus/bit.h"

namespace {

constexpr const char* kModule = "citlow";

// Source lines reported with the fatal errors of this module.
constexpr int kLineLevelByte = 217;     // 203
constexpr int kLineSpecialCode = 228;   // 204
constexpr int kLineCutShort = 240;      // 212
constexpr int kLineNumString = 289;     // 207, right nibble 10
constexpr int kLineNum14String = 314;   // 207, right nibble 13
constexpr int kLineNoLetter = 324;      // 205
constexpr int kLineString = 331;        // 207, right nibble 15
constexpr int kLineAuthWorkDesc = 619;  // 208
constexpr int kLineLowLevDesc = 658;    // 209
constexpr int kLineRecordType = 914;    // 210

// The longest value or description a level holds.
constexpr std::size_t kMaxLevLen = kCitLevLen - 1;

thread_local int decode_result = 0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The byte at p, which the run still needs: it must have bit 7 set. A byte
// with bit 7 clear is the text after the run (or the end of the buffer), so
// it is never consumed.
std::uint8_t RunByte(const std::uint8_t* p) {
  if ((*p & 0x80) == 0) {
    FatalError(212, kModule, kLineCutShort);
  }
  return *p;
}

// The low seven bits of the data byte at p.
unsigned DataByte(const std::uint8_t* p) {
  RunByte(p);
  return BitVal7(p);
}

// The 14-bit number in the two data bytes at p, first byte high.
unsigned Data14(const std::uint8_t* p) {
  RunByte(p);
  RunByte(p + 1);
  return BitVal14(p, 1);
}

// Reads the string at p up to its end byte 0xFF into out (kCitLevLen
// characters); more than `limit` characters is fatal 207 at `line`.
// Returns the position after the end byte.
const std::uint8_t* ReadString(const std::uint8_t* p, char* out, std::size_t limit, int line) {
  std::size_t n = 0;
  while (RunByte(p) != 0xFF) {
    if (n >= limit) {
      FatalError(207, kModule, line);
    }
    out[n++] = static_cast<char>(*p & 0x7F);
    ++p;
  }
  out[n] = '\0';
  return p + 1;
}

// Writes number in decimal at out, without a terminator, and returns the
// position after its last digit. A level value is set on nearly every line
// of the text, so this stays clear of the formatted-output machinery; the
// numbers reach at most 65535, well inside a level's 150 characters.
char* PutDecimal(char* out, unsigned number) {
  char digits[10];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0 && n < sizeof digits);
  while (n > 0) {
    *out++ = digits[--n];
  }
  return out;
}

// A number alone as a value.
void SetNumber(char* val, unsigned number) { *PutDecimal(val, number) = '\0'; }

// A number followed by one character as a value.
void SetNumberAndChar(char* val, unsigned number, char c) {
  char* const end = PutDecimal(val, number);
  end[0] = c;
  end[1] = '\0';
}

// Number and string into a value; the caller has bounded the string so that
// both fit.
void NumberAndString(char* val, unsigned number, const char* str) {
  char* const end = PutDecimal(val, number);
  std::memcpy(end, str, std::strlen(str) + 1);
}

// The number of decimal digits of a number.
std::size_t DigitCount(unsigned number) {
  std::size_t n = 1;
  while (number >= 10) {
    number /= 10;
    ++n;
  }
  return n;
}

// What a record handler answers after its run.
const std::uint8_t* AfterRun(const std::uint8_t* p) {
  return (decode_result == kSpecialFE || decode_result == kSpecialF0) ? nullptr : p;
}

// What the records without a run answer: null when the table ends next.
const std::uint8_t* AfterRecord(const std::uint8_t* p) { return *p == kRecEnd ? nullptr : p; }

// Copies a description of n bytes (n <= kMaxLevLen) into a level.
void StoreDesc(CIT_LEV* level, const std::uint8_t* bytes, std::size_t n) {
  std::memcpy(level->level_desc, bytes, n);
  level->level_desc[n] = '\0';
}

}  // namespace

ScratchCit::ScratchCit() : cit_(::new (TLGmalloc(sizeof(citation_t))) citation_t{}) {}

ScratchCit::~ScratchCit() {
  cit_->~citation_t();
  TLGfree(cit_);
}

int DecodeResult() { return decode_result; }

void InitCit(citation_t* citation) {
  for (CIT_LEV& level : *citation) {
    level.level_desc[0] = '\0';
    level.level_val[0] = '\0';
  }
}

namespace {

// The run's bytes applied one after the other; `upper_only` passes over
// the lower levels' steps of one and gives up at their letter changes, as
// DecodeUpperLevels says.
template <bool upper_only>
const std::uint8_t* DecodeRun(const std::uint8_t* buf_ptr, citation_t* citation) {
  int level = kLevelA;
  decode_result = 0;
  while ((*buf_ptr & 0x80) != 0) {
    const std::uint8_t id = *buf_ptr++;
    const auto left = static_cast<unsigned char>(id >> 4);
    const auto right = static_cast<unsigned char>(id & 0x0F);
    buf_ptr = DecodeLeftNibble(left, right, &level, buf_ptr);
    if (level >= kLevelA && level <= kLevelZ) {
      if (upper_only && level >= kLevelV && right == 14) {
        return nullptr;
      }
      // A step of one reads no data byte and can meet no fault.
      if (!upper_only || level < kLevelV || right != 0) {
        buf_ptr = DecodeRightNibble(citation, right, level, buf_ptr);
      }
      decode_result = 0;
    } else {
      decode_result = level;
    }
  }
  return buf_ptr;
}

}  // namespace

const std::uint8_t* DecodeBinCitBuf(const std::uint8_t* buf_ptr, citation_t* citation) {
  return DecodeRun<false>(buf_ptr, citation);
}

const std::uint8_t* DecodeUpperLevels(const std::uint8_t* buf_ptr, citation_t* citation) {
  return DecodeRun<true>(buf_ptr, citation);
}

const std::uint8_t* DecodeLeftNibble(unsigned char left_nibble, unsigned char right_nibble,
                                     int* level_index, const std::uint8_t* buffer) {
  switch (left_nibble) {
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
      // 8 is z, 9 is y, ... 12 is v.
      *level_index = kLevelZ - (left_nibble - 8);
      break;
    case 13:
      // The level (or special code) of the previous byte carries over.
      break;
    case 14: {
      const unsigned named = DataByte(buffer);
      if (named > 2) {
        FatalError(203, kModule, kLineLevelByte);
      }
      *level_index = static_cast<int>(named);
      return buffer + 1;
    }
    case 15:
      switch (right_nibble) {
        case 15:
          *level_index = kSpecialFF;
          break;
        case 14:
          *level_index = kSpecialFE;
          break;
        case 0:
          *level_index = kSpecialF0;
          break;
        default:
          FatalError(204, kModule, kLineSpecialCode);
      }
      break;
    default:
      // Not an ID byte: the level stays.
      break;
  }
  return buffer;
}

const std::uint8_t* DecodeRightNibble(citation_t* citation, unsigned char right_nibble,
                                      int level_index, const std::uint8_t* buffer) {
  if (level_index < kLevelA || level_index > kLevelZ) {
    return buffer;
  }
  char* val = (*citation)[static_cast<std::size_t>(level_index)].level_val;
  char str[kCitLevLen];
  switch (right_nibble) {
    case 0:
      IncrementByOne(val);
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      SetNumber(val, right_nibble);
      break;
    case 8:
      SetNumber(val, DataByte(buffer));
      buffer += 1;
      break;
    case 9: {
      const unsigned number = DataByte(buffer);
      const unsigned letter = DataByte(buffer + 1);
      SetNumberAndChar(val, number, static_cast<char>(letter));
      buffer += 2;
      break;
    }
    case 10: {
      const unsigned number = DataByte(buffer);
      buffer = ReadString(buffer + 1, str, kMaxLevLen - DigitCount(number), kLineNumString);
      NumberAndString(val, number, str);
      break;
    }
    case 11:
      SetNumber(val, Data14(buffer));
      buffer += 2;
      break;
    case 12: {
      const unsigned number = Data14(buffer);
      const unsigned letter = DataByte(buffer + 2);
      SetNumberAndChar(val, number, static_cast<char>(letter));
      buffer += 3;
      break;
    }
    case 13: {
      const unsigned number = Data14(buffer);
      buffer = ReadString(buffer + 2, str, kMaxLevLen - DigitCount(number), kLineNum14String);
      NumberAndString(val, number, str);
      break;
    }
    case 14: {
      const auto letter = static_cast<char>(DataByte(buffer));
      buffer += 1;
      if (StrUpdate(val, letter) == 0) {
        FatalError(205, kModule, kLineNoLetter);
      }
      break;
    }
    default:  // 15
      buffer = ReadString(buffer, val, kMaxLevLen, kLineString);
      break;
  }
  ResetCitation(level_index, citation);
  return buffer;
}

void ResetCitation(int level_index, citation_t* citation) {
  if (level_index < kLevelA) {
    return;
  }
  for (int i = level_index + 1; i <= kLevelZ; ++i) {
    char* val = (*citation)[static_cast<std::size_t>(i)].level_val;
    if (level_index >= kLevelV) {
      val[0] = '1';
      val[1] = '\0';
    } else {
      val[0] = '\0';
    }
  }
}

void IncrementByOne(char* citation_val) {
  // The common case, a number of one to four digits without a leading
  // zero, is counted up in place: at most 10000, so the 16-bit count never
  // wraps, and the digits are those the number would be written with.
  std::size_t len = 0;
  while (len < 5 && IsDigit(citation_val[len])) {
    ++len;
  }
  if (len >= 1 && len <= 4 && citation_val[len] == '\0' && citation_val[0] != '0') {
    std::size_t i = len;
    while (i > 0 && citation_val[i - 1] == '9') {
      citation_val[--i] = '0';
    }
    if (i > 0) {
      ++citation_val[i - 1];
    } else {
      std::memmove(citation_val + 1, citation_val, len + 1);
      citation_val[0] = '1';
    }
    return;
  }
  int number = 0;
  const char* rest = nullptr;
  ParseLevelValue(citation_val, &number, &rest);
  if (number != 0 && *rest == '\0') {
    SetNumber(citation_val, static_cast<std::uint16_t>(number + 1));
  } else if (number == 0 && *rest != '\0') {
    if (rest[1] == '\0') {
      const auto next = static_cast<char>(static_cast<unsigned char>(rest[0]) + 1);
      citation_val[0] = next;
      citation_val[1] = '\0';
    } else {
      std::memcpy(citation_val, "*ERROR*", sizeof "*ERROR*");
    }
  }
}

std::uint16_t StrUpdate(char* str, char c) {
  std::uint16_t replaced = 0;
  for (; *str != '\0'; ++str) {
    if (IsLetter(*str)) {
      *str = c;
      replaced = 1;
    }
  }
  return replaced;
}

void ParseLevelValue(const char* string, int* num_part, const char** str_part) {
  *num_part = 0;
  *str_part = string;
  if (!IsDigit(*string)) {
    return;
  }
  // The number is kept in 16 bits, as the corpus counts it.
  std::uint32_t number = 0;
  while (IsDigit(*string)) {
    number = (number * 10 + static_cast<std::uint32_t>(*string - '0')) & 0xFFFFu;
    ++string;
  }
  *num_part = static_cast<std::int16_t>(number);
  *str_part = string;
}

int LvlCmp(const char* string1, const char* string2) {
  int number1 = 0;
  int number2 = 0;
  const char* rest1 = nullptr;
  const char* rest2 = nullptr;
  ParseLevelValue(string1, &number1, &rest1);
  ParseLevelValue(string2, &number2, &rest2);
  if (number1 == number2) {
    return std::strcmp(rest1, rest2);
  }
  return number1 < number2 ? -1 : 1;
}

int CompareCit(const citation_t* citation1, const citation_t* citation2) {
  for (std::size_t i = 0; i < kCitLevels; ++i) {
    const char* val1 = (*citation1)[i].level_val;
    const char* val2 = (*citation2)[i].level_val;
    if (*val1 != '\0' && *val2 != '\0') {
      const int r = LvlCmp(val1, val2);
      if (r != 0) {
        return r;
      }
    }
  }
  return 0;
}

const std::uint8_t* DecodeNewAuthWork(const std::uint8_t* buffer, std::uint16_t* len,
                                      std::uint16_t* loc, citation_t* citation) {
  *len = BitVal16(buffer + 1, 1);
  *loc = BitVal16(buffer + 3, 1);
  return AfterRun(DecodeBinCitBuf(buffer + 5, citation));
}

const std::uint8_t* DecodeNewSection(const std::uint8_t* buffer, std::uint16_t* sect_loc) {
  *sect_loc = BitVal16(buffer + 1, 1);
  return buffer + 3;
}

const std::uint8_t* DecodeNewFile(const std::uint8_t* buffer, std::uint16_t* cit_length,
                                  std::uint32_t* offset, std::uint16_t* text_length,
                                  citation_t* citation) {
  *cit_length = BitVal16(buffer + 1, 1);
  std::memcpy(offset, buffer + 3, sizeof *offset);
  *text_length = BitVal16(buffer + 7, 1);
  return AfterRun(DecodeBinCitBuf(buffer + 9, citation));
}

const std::uint8_t* DecodeSectionStartCit(const std::uint8_t* buffer, citation_t* citation) {
  return AfterRun(DecodeBinCitBuf(buffer + 1, citation));
}

const std::uint8_t* DecodeSectionEndCit(const std::uint8_t* buffer, citation_t* citation) {
  return AfterRun(DecodeBinCitBuf(buffer + 1, citation));
}

const std::uint8_t* DecodeBlockEndCit(const std::uint8_t* buffer, citation_t* citation) {
  return AfterRun(DecodeBinCitBuf(buffer + 1, citation));
}

const std::uint8_t* DecodeExceptionStart(const std::uint8_t* buffer, std::uint16_t* block,
                                         citation_t* citation) {
  *block = BitVal16(buffer + 1, 1);
  return AfterRun(DecodeBinCitBuf(buffer + 3, citation));
}

const std::uint8_t* DecodeExceptionEnd(const std::uint8_t* buffer, citation_t* citation) {
  return AfterRun(DecodeBinCitBuf(buffer + 1, citation));
}

const std::uint8_t* DecodeUnknownType13(const std::uint8_t* buffer) {
  const std::uint8_t* p = buffer + 3;
  while ((*p & 0x80) != 0) {
    ++p;
  }
  return AfterRecord(p);
}

const std::uint8_t* DecodeAuthWorkDesc(const std::uint8_t* buffer, citation_t* citation) {
  const unsigned level = buffer[1];
  const std::size_t n = buffer[2];
  if (n > kMaxLevLen) {
    FatalError(208, kModule, kLineAuthWorkDesc);
  }
  if (level <= static_cast<unsigned>(kLevelZ)) {
    StoreDesc(&(*citation)[level], buffer + 3, n);
  } else {
    Debug("citlow: description for level %u passed over\n", level);
  }
  return AfterRecord(buffer + 3 + n);
}

const std::uint8_t* DecodeLowLevDesc(const std::uint8_t* buffer, citation_t* citation) {
  const unsigned from_bottom = buffer[1];
  const std::size_t n = buffer[2];
  if (n > kMaxLevLen) {
    FatalError(209, kModule, kLineLowLevDesc);
  }
  if (from_bottom <= static_cast<unsigned>(kLevelZ)) {
    StoreDesc(&(*citation)[kLevelZ - from_bottom], buffer + 3, n);
  } else {
    Debug("citlow: lower-level description %u passed over\n", from_bottom);
  }
  return AfterRecord(buffer + 3 + n);
}

const std::uint8_t* DecodeCombinedHeader(const std::uint8_t* buffer) {
  return AfterRecord(buffer + 4);
}

const std::uint8_t* FindNextTypeCodeinBuf(const std::uint8_t* buffer, int type_code) {
  if (buffer == nullptr) {
    return nullptr;
  }
  ScratchCit scratch;
  citation_t* cit = scratch.get();
  std::uint16_t w1 = 0;
  std::uint16_t w2 = 0;
  std::uint16_t w3 = 0;
  std::uint32_t offset = 0;
  const std::uint8_t* p = buffer;
  while (*p != type_code) {
    switch (*p) {
      case kRecEnd:
        return nullptr;
      case kRecNewAuthor:
      case kRecNewWork:
        p = DecodeNewAuthWork(p, &w1, &w2, cit);
        break;
      case kRecNewSection:
        p = DecodeNewSection(p, &w1);
        break;
      case kRecNewFile:
        p = DecodeNewFile(p, &w1, &offset, &w3, cit);
        break;
      case kRecSectionStart:
        p = DecodeSectionStartCit(p, cit);
        break;
      case kRecSectionEnd:
        p = DecodeSectionEndCit(p, cit);
        break;
      case kRecBlockEnd:
        p = DecodeBlockEndCit(p, cit);
        break;
      case kRecExceptionStart:
        p = DecodeExceptionStart(p, &w1, cit);
        break;
      case kRecExceptionEnd:
        p = DecodeExceptionEnd(p, cit);
        break;
      case kRecType13:
        p = DecodeUnknownType13(p);
        break;
      case kRecAuthWorkDesc:
        p = DecodeAuthWorkDesc(p, cit);
        break;
      case kRecLowLevDesc:
        p = DecodeLowLevDesc(p, cit);
        break;
      case kRecCombinedHeader:
        p = DecodeCombinedHeader(p);
        break;
      default:
        FatalError(210, kModule, kLineRecordType);
    }
    if (p == nullptr) {
      return nullptr;
    }
  }
  return p;
}
