// SELECTION: the selection state the commands share, what they read from
// their entries, and FreeAll.
#include "commands/selection.h"

#include <algorithm>
#include <cstring>

#include "base/services.h"
#include "base/tlgmem.h"
#include "commands/mainscreen.h"
#include "commands/makelist.h"
#include "corpus/atab.h"
#include "corpus/awlst.h"
#include "corpus/wlist.h"
#include "pattern/ptree.h"
#include "ui/entry.h"
#include "ui/notice.h"

std::uint16_t word_is_set = 0;
std::uint16_t work_is_set = 0;
std::uint16_t work_is_open = 0;
std::uint16_t text_search = 0;
std::uint16_t save_mode = 3;

char** match_list = nullptr;
std::uint16_t* sn_list = nullptr;
std::array<char*, kMaxAuthorNames + 1> author_list{};
std::int16_t auth_index = 0;
std::array<char*, kMaxWorkTitles + 1> work_list{};
std::array<std::int16_t, kMaxWorkTitles> block_list{};
std::array<std::int16_t, kMaxWorkTitles> work_nums{};
std::array<char*, kMaxWorkTitles + 1> filter_wlist{};
std::array<std::int16_t, kMaxWorkTitles> filter_blist{};
std::array<std::int16_t, kMaxWorkTitles> filter_elist{};
std::array<std::int16_t, kMaxWorkTitles> filter_wnums{};
std::int16_t num_f_works = 0;
std::int16_t work_index = 0;

std::uint16_t WorkListsHeld() {
  return work_list[0] != nullptr && work_index >= 0 && work_index < num_f_works && AWSize() > 0 ? 1
                                                                                                : 0;
}

const char* CurrentAuthorName() {
  if (auth_index >= 0 && auth_index < kMaxAuthorNames) {
    // The names stop at the terminating null; no place after it is read.
    for (std::int16_t i = 0; i <= auth_index; ++i) {
      if (author_list[static_cast<std::size_t>(i)] == nullptr) break;
      if (i == auth_index) return author_list[static_cast<std::size_t>(i)];
    }
  }
  static std::array<char, kAuthorNameChars + 1> looked_up{};
  looked_up.fill('\0');
  if (AWSize() > 0)
    ATABNumbertoName(AWAuthor(static_cast<std::uint16_t>(CurrentAWIndex())), looked_up.data());
  return looked_up.data();
}

void ShowNotice(const char* text, int lines) {
  makeNotice(text, lines, 1);
  noticeDown();
}

void ReadEntry(Handle entry, std::span<char> out, std::size_t max_chars) {
  if (out.empty()) return;
  std::array<char, kEntryBufferSize> whole{};
  EntryGetValue(entry, whole);
  const std::size_t n = std::min({std::strlen(whole.data()), max_chars, out.size() - 1});
  std::copy_n(whole.begin(), n, out.begin());
  out[n] = '\0';
}

bool ReadParsedPattern(Pattern& pattern, const char* command) {
  pattern.fill('\0');
  ReadEntry(word_entry, pattern, kPatternChars);
  if (command != nullptr) Debug("%s: match_pattern %s", command, pattern.data());
  if (Parse(pattern.data()) == 0) {
    ShowNotice("     Pattern is incorrect     ", 2);
    return false;
  }
  return true;
}

namespace {

// Entries' lists and texts are changed only once the main screen exists.
void emptyEntry(Handle entry, bool clear_text) {
  if (entry == nullptr) return;
  EntrySetList(entry, nullptr, 0);
  if (clear_text) EntrySetValue(entry, "");
}

}  // namespace

void FreeAll() {
  FreeWordList();
  if (match_list != nullptr) {
    TLGfree(match_list);
    match_list = nullptr;
    emptyEntry(word_entry, false);
  }
  if (work_list[0] != nullptr) {
    freeNameList(work_list);
    emptyEntry(work_entry, true);
    work_list[0] = nullptr;
    // The filtered titles were those of work_list.
    filter_wlist[0] = nullptr;
    num_f_works = 0;
  }
  if (author_list[0] != nullptr) {
    freeNameList(author_list);
    emptyEntry(author_entry, true);
    author_list[0] = nullptr;
  }
  FreeAWList();
}
