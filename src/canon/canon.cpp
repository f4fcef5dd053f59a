// CANON: the canon bibliography entries of authors and works.
#include "canon/canon.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/services.h"
#include "base/tlgmem.h"
#include "citation/citation.h"
#include "citation/citlow.h"
#include "corpus/file.h"
#include "corpus/init.h"
#include "platform/dosfile.h"
#include "search/text.h"

char* canbib_biblio[kCanBibLines] = {};
int canbib_curr_line = 0;

namespace {

constexpr const char* kModule = "canon";

// The line numbers the fatal errors of this module report. Users quote them
// and tests expect them, so they stay as they are when the file changes.
constexpr int kLineNoBlock = 89;      // 230
constexpr int kLineReadBlock = 194;   // a canon block read short
constexpr int kLineBlockFull = 199;   // 234
constexpr int kLineLongLine = 209;    // 232
constexpr int kLineNoCitation = 228;  // 231

// The canon's own place among the texts.
constexpr const char* kCanonAuthor = "9999";
constexpr const char* kCanonWork = "001";

// The state of one lookup, taken by CanBibGetBiblio and given back before
// it returns. The block buffer has one byte more than a block, always NUL,
// so that no line's text can run past the buffer.
std::uint8_t* canbib_buf = nullptr;
int canbib_blk_line_count = 0;
citation_t* canbib_srch_cit = nullptr;
citation_t* canbib_curr_cit = nullptr;

void SetLevel(citation_t* cit, int level, const char* value) {
  char* val = (*cit)[static_cast<std::size_t>(level)].level_val;
  std::snprintf(val, kCitLevLen, "%s", value);
}

void SetLevel(citation_t* cit, int level, int number) {
  char* val = (*cit)[static_cast<std::size_t>(level)].level_val;
  std::snprintf(val, kCitLevLen, "%i", number);
}

// The value of a level read as a whole decimal number; -1 when it is not
// one (empty, a letter, a number with a letter after it).
int LevelDecimal(const citation_t* cit, int level) {
  const char* val = (*cit)[static_cast<std::size_t>(level)].level_val;
  if (*val == '\0') {
    return -1;
  }
  long number = 0;
  for (; *val != '\0'; ++val) {
    if (*val < '0' || *val > '9' || number > 100000) {
      return -1;
    }
    number = number * 10 + (*val - '0');
  }
  return static_cast<int>(number);
}

// Whether the line whose citation is `cit` belongs to the record looked for:
// the author's (work_num 0) or the work's.
bool InRecord(const citation_t* cit, int auth_num, int work_num) {
  if (LevelDecimal(cit, kLevelX) != auth_num) {
    return false;
  }
  if (work_num == 0) {
    return (*cit)[kLevelY].level_val[0] == 'a';
  }
  return LevelDecimal(cit, kLevelY) == work_num;
}

// The number of whole blocks in DOCCAN1.TXT.
long CanonBlocks() {
  const long size = TLGcantxt->size();
  return size < 0 ? 0 : size / static_cast<long>(kBlockSize);
}

// Collects the lines of one record from the first line at or after
// canbib_srch_cit on.
void CollectRecord(int auth_num, int work_num) {
  std::uint16_t block = 0;
  const std::uint8_t* where = WhereisCit(CANIDTbuf, canbib_srch_cit, &block);
  if (where == nullptr || block >= kCitNotWork) {
    FatalError(230, kModule, kLineNoBlock);
  }
  std::array<const std::uint8_t*, kCanBibBlockLines> text_index{};
  std::array<const std::uint8_t*, kCanBibBlockLines> cit_index{};
  long block_num = block;
  const long blocks = CanonBlocks();
  canbib_blk_line_count = CanBibGetBlock(block_num, text_index.data(), cit_index.data());
  int line = CanBibFindCit(cit_index.data());
  CitFromTextIndex(cit_index.data(), line, canbib_curr_cit);

  while (InRecord(canbib_curr_cit, auth_num, work_num)) {
    // The block's last line, made by its end-of-block ID byte, has no text
    // and is no line of the record.
    const bool end_of_block_line =
        line == canbib_blk_line_count - 1 && text_index[static_cast<std::size_t>(line)][0] == 0;
    if (!end_of_block_line) {
      if (canbib_curr_line >= kCanBibLines - 1) {
        return;
      }
      CanBibReadLine(text_index[static_cast<std::size_t>(line)], &canbib_biblio[canbib_curr_line]);
      ++canbib_curr_line;
    }
    ++line;
    if (line >= canbib_blk_line_count) {
      ++block_num;
      if (block_num >= blocks) {
        return;
      }
      canbib_blk_line_count = CanBibGetBlock(block_num, text_index.data(), cit_index.data());
      line = 0;
    }
    CitFromTextIndex(cit_index.data(), line, canbib_curr_cit);
  }
}

void SetSearchCit(int auth_num, int work_num) {
  InitCit(canbib_srch_cit);
  SetLevel(canbib_srch_cit, kLevelA, kCanonAuthor);
  SetLevel(canbib_srch_cit, kLevelB, kCanonWork);
  SetLevel(canbib_srch_cit, kLevelX, auth_num);
  if (work_num == 0) {
    SetLevel(canbib_srch_cit, kLevelY, "a");
  } else {
    SetLevel(canbib_srch_cit, kLevelY, work_num);
  }
  SetLevel(canbib_srch_cit, kLevelZ, "1");
}

}  // namespace

void CanBibInit() {
  for (char*& entry : canbib_biblio) {
    entry = nullptr;
  }
  canbib_curr_line = 0;
}

void CanBibFree() {
  for (char*& entry : canbib_biblio) {
    if (entry != nullptr) {
      TLGfree(entry);
      entry = nullptr;
    }
  }
  canbib_curr_line = 0;
}

char** CanBibGetBiblio(int auth_num, int work_num) {
  CanBibInit();
  if (TLGcantxt == nullptr || CANIDTbuf == nullptr) {
    // Started without the corpus: there is no canon to read.
    return canbib_biblio;
  }
  canbib_buf = static_cast<std::uint8_t*>(TLGmalloc(kBlockSize + 1));
  canbib_srch_cit = static_cast<citation_t*>(TLGmalloc(sizeof(citation_t)));
  canbib_curr_cit = static_cast<citation_t*>(TLGmalloc(sizeof(citation_t)));
  if (auth_num != 0) {
    CanBibGetAuthInfo(auth_num);
    if (work_num != 0) {
      CanBibGetWorkInfo(auth_num, work_num);
    }
  }
  TLGfree(canbib_curr_cit);
  TLGfree(canbib_srch_cit);
  TLGfree(canbib_buf);
  canbib_curr_cit = nullptr;
  canbib_srch_cit = nullptr;
  canbib_buf = nullptr;
  return canbib_biblio;
}

void CanBibGetAuthInfo(int auth_num) {
  SetSearchCit(auth_num, 0);
  CollectRecord(auth_num, 0);
}

void CanBibGetWorkInfo(int auth_num, int work_num) {
  SetSearchCit(auth_num, work_num);
  CollectRecord(auth_num, work_num);
}

int CanBibGetBlock(long block_num, const std::uint8_t** text_index,
                   const std::uint8_t** cit_index) {
  MoveToBlock(TLGcantxt.get(), static_cast<std::uint32_t>(block_num));
  if (TLGcantxt->read(canbib_buf, kBlockSize) != kBlockSize) {
    ReadError(kBlockSize, kModule, kLineReadBlock);
  }
  canbib_buf[kBlockSize] = 0;
  const int count = IndexBlock(canbib_buf, text_index, cit_index, kCanBibBlockLines);
  if (count >= kCanBibBlockLines) {
    FatalError(234, kModule, kLineBlockFull);
  }
  return count;
}

void CanBibReadLine(const std::uint8_t* text_line, char** can_bib_line) {
  int len = 0;
  while (text_line[len] != 0 && text_line[len] < 0x80) {
    ++len;
    if (len > kCanBibLineMax) {
      FatalError(232, kModule, kLineLongLine);
    }
  }
  if (len > 0 && text_line[len - 1] == ' ') {
    --len;
  }
  auto* line = static_cast<char*>(TLGmalloc(static_cast<std::size_t>(len) + 1));
  std::memcpy(line, text_line, static_cast<std::size_t>(len));
  line[len] = '\0';
  *can_bib_line = line;
}

int CanBibFindCit(const std::uint8_t* const* cit_index) {
  for (int line = 0; line < canbib_blk_line_count; ++line) {
    CitFromTextIndex(cit_index, line, canbib_curr_cit);
    if (CompareCit(canbib_curr_cit, canbib_srch_cit) >= 0) {
      return line;
    }
  }
  FatalError(231, kModule, kLineNoCitation);
}

int CanBibToDisk(const char* filename) {
  const std::unique_ptr<plat::dos::File> file =
      plat::dos::File::open(filename, plat::dos::Mode::AppendText);
  if (file == nullptr) {
    return 0;
  }
  // The entry goes out in one write, and ends with a line end, so that a
  // citation saved after it starts on a line of its own. A write that fails
  // is taken back whole.
  std::string entry =
      "\n\n******************************\n\n"
      "  TLG Canon:  Bibliography Format\n"
      "\n******************************\n";
  for (const char* line : canbib_biblio) {
    if (line != nullptr) {
      entry += '\n';
      entry += line;
    }
  }
  entry += '\n';
  return file->appendWhole(entry) ? 1 : 0;
}
