// TEXT: cutting a block of a TLG text file into lines.
#include "search/text.h"

int IndexBlock(const std::uint8_t* block, const std::uint8_t** line_index,
               const std::uint8_t** cit_index, int max_lines) {
  const std::uint8_t* p = block;
  const std::uint8_t* const end = block + kTextBlockSize;
  int count = 0;
  while (p < end && *p != 0) {
    const std::uint8_t* const cit = p;
    while (p < end && *p >= 0x80) {
      ++p;
    }
    const std::uint8_t* const text = p;
    while (p < end && *p != 0 && *p < 0x80) {
      ++p;
    }
    if (count < max_lines) {
      cit_index[count] = cit;
      line_index[count] = text;
    }
    ++count;
  }
  return count;
}

const std::uint8_t* TextLineEnd(const std::uint8_t* text) {
  while (*text != 0 && *text < 0x80) {
    ++text;
  }
  return text;
}
