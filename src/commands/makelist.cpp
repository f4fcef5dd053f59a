// MAKELIST: the name lists of authors and works.
#include "commands/makelist.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/services.h"
#include "base/tlgmem.h"
#include "citation/citation.h"
#include "citation/citlow.h"
#include "commands/mainscreen.h"
#include "commands/selection.h"
#include "corpus/atab.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "ui/entry.h"

namespace {

// Source lines reported by the fatal checks of this module.
constexpr int kLineTooManyWorks = 73;
constexpr int kLineZeroLength = 77;
// The ID table's faults that would lose a work (fatal errors 206, 213, 214).
constexpr int kLineNoWork = 77;
constexpr int kLineBadLength = 92;
constexpr int kLineBlockOrder = 100;

// A copy of at most `chars` characters of text; the rest of the new block is
// zero, so the copy is always ended.
char* NewName(const char* text, std::size_t chars) {
  auto* name = static_cast<char*>(TLGmalloc(chars + 1));
  const char* end = std::find(text, text + chars, '\0');
  std::copy(text, end, name);
  return name;
}

// The bytes of the loaded ID table: a table of 65536 bytes loads its first
// 65535.
std::size_t TableBytes(plat::dos::File* idt) {
  const long size = idt->size();
  if (size <= 0) return 0;
  return static_cast<std::size_t>(size > 65535 ? 65535 : size);
}

}  // namespace

std::uint16_t createAuthorNameList(std::span<char*> Authors) {
  if (Authors.empty()) return 0;
  const std::size_t room = Authors.size() - 1;
  const std::uint16_t size = AWSize();
  std::size_t count = 0;
  std::uint16_t index = 0;
  while (index < size && count < room) {
    const std::uint16_t author = AWAuthor(index);
    char* name = static_cast<char*>(TLGmalloc(kAuthorNameChars + 1));
    ATABNumbertoName(author, name);
    Authors[count++] = name;
    while (index < size && AWAuthor(index) == author) ++index;
  }
  Authors[count] = nullptr;
  return static_cast<std::uint16_t>(count);
}

std::uint16_t GetWorks(plat::dos::File* idt, std::span<char*> wn, std::span<std::int16_t> wl,
                       std::span<std::int16_t> wnum) {
  if (wn.empty()) return 0;
  wn[0] = nullptr;
  std::uint8_t* table = CitationLoadFromIdt(idt);
  if (table == nullptr) return 0;
  const std::uint8_t* const end = table + TableBytes(idt);
  std::uint16_t last_block = 0;
  const std::size_t room = std::min(wn.size() - 1, std::min(wl.size(), wnum.size()));
  ScratchCit scratch;
  citation_t* cit = scratch.get();
  std::size_t count = 0;
  const std::uint8_t* entry = end > table ? FindNextTypeCodeinBuf(table, kRecNewWork) : nullptr;
  // An author's table describes at least one work: a table of no bytes, or
  // of bytes that hold no work, would list none, and every match of the
  // author's text would be passed over without a word.
  if (entry == nullptr || entry >= end) FatalError(206, "makelist", kLineNoWork);
  // A well-formed table follows a work by the next work, the next author or
  // its end; anything else there ends the walk too.
  while (entry != nullptr && entry < end && *entry == kRecNewWork) {
    if (count == room) FatalError(99, "callback", kLineTooManyWorks);
    std::uint16_t length = 0;
    std::uint16_t block = 0;
    const std::uint8_t* after = DecodeNewAuthWork(entry, &length, &block, cit);
    if (length == 0) FatalError(211, "makelist", kLineZeroLength);
    // The record's length leads to the next record: past the record's own
    // header, not past the table, and onto a work, an author or the end.
    // A length that leads anywhere else would drop the works after it.
    if (length < after - entry || length > end - entry ||
        (length < end - entry && entry[length] != kRecNewWork && entry[length] != kRecNewAuthor &&
         entry[length] != kRecEnd)) {
      FatalError(213, "makelist", kLineBadLength);
    }
    // Works follow one another in the text: a start block before the last
    // work's, or one that the block lists cannot hold (they are signed
    // 16-bit, -1 meaning the end of the text), would give a work, and the
    // one before it, which ends where it starts, no text to search. A block
    // past the end of the text is the short read of the text when the work
    // is opened.
    if (block > 0x7FFF || block < last_block) FatalError(214, "makelist", kLineBlockOrder);
    last_block = block;
    const std::uint8_t* desc = FindNextTypeCodeinBuf(after, kRecAuthWorkDesc);
    if (desc != nullptr) DecodeAuthWorkDesc(desc, cit);
    wn[count] = NewName((*cit)[kLevelB].level_desc, kWorkTitleChars);
    wl[count] = static_cast<std::int16_t>(block);
    wnum[count] = static_cast<std::int16_t>(std::strtol((*cit)[kLevelB].level_val, nullptr, 10));
    ++count;
    if (length == end - entry) break;
    entry += length;
  }
  wn[count] = nullptr;
  TLGfree(table);
  return static_cast<std::uint16_t>(count);
}

std::int16_t FilterWorkList(int num_works, std::span<const std::int16_t> table_nums,
                            std::span<char* const> all_works, std::span<char*> filter_works,
                            std::span<const std::int16_t> all_blocks,
                            std::span<std::int16_t> filter_blocks,
                            std::span<std::int16_t> filter_eblocks,
                            std::span<const std::int16_t> all_wnums,
                            std::span<std::int16_t> filter_wnums_out, int first_entry) {
  if (filter_works.empty()) return 0;
  const std::size_t works = std::min<std::size_t>(
      static_cast<std::size_t>(std::max(num_works, 0)),
      std::min({table_nums.size(), all_works.size(), all_blocks.size(), all_wnums.size()}));
  const std::size_t room = std::min({filter_works.size() - 1, filter_blocks.size(),
                                     filter_eblocks.size(), filter_wnums_out.size()});
  std::size_t n = 0;
  const std::uint16_t size = AWSize();
  const auto first = static_cast<std::uint16_t>(first_entry >= 0 ? first_entry : AuthorAWIndex());
  const std::uint16_t author = AWAuthor(first);
  for (std::uint16_t index = first; index < size && AWAuthor(index) == author; ++index) {
    const std::uint16_t work = AWWork(index);
    for (std::size_t i = 0; i < works && n < room; ++i) {
      if (table_nums[i] != work) continue;
      filter_works[n] = all_works[i];
      filter_blocks[n] = all_blocks[i];
      filter_eblocks[n] = i + 1 < works ? all_blocks[i + 1] : static_cast<std::int16_t>(-1);
      filter_wnums_out[n] = all_wnums[i];
      ++n;
    }
  }
  filter_works[n] = nullptr;
  return static_cast<std::int16_t>(n);
}

void freeNameList(std::span<char*> List) {
  for (char* name : List) {
    if (name == nullptr) return;
    TLGfree(name);
  }
}

std::int16_t GenerateWorkLists() {
  if (work_list[0] != nullptr) {
    freeNameList(work_list);
    if (work_entry != nullptr) {
      EntrySetList(work_entry, nullptr, 0);
      EntrySetValue(work_entry, "");
    }
    work_list[0] = nullptr;
    filter_wlist[0] = nullptr;
    num_f_works = 0;
  }
  const std::uint16_t works = GetWorks(IdtFile(), work_list, block_list, work_nums);
  num_f_works = FilterWorkList(works, work_nums, work_list, filter_wlist, block_list, filter_blist,
                               filter_elist, work_nums, filter_wnums);
  work_index = 0;
  return num_f_works;
}
