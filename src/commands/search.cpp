// The search commands of the Find menu and the choices in the pick lists.
#include "commands/search.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "base/intr.h"
#include "base/services.h"
#include "base/tlgmem.h"
#include "commands/mainscreen.h"
#include "commands/makelist.h"
#include "commands/selection.h"
#include "commands/walk.h"
#include "corpus/atab.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/snlist.h"
#include "corpus/wlist.h"
#include "pattern/ptree.h"
#include "ui/entry.h"
#include "ui/notice.h"
#include "ui/txtwin.h"

namespace {

// Most authors an author search lists.
constexpr int kMaxFoundAuthors = 403;

// The pattern of the last word chosen, kept between calls.
std::array<char, kPatternChars + 1> match_pattern{};

Pattern ReadPattern() {
  Pattern pattern{};
  ReadEntry(word_entry, pattern, kPatternChars);
  return pattern;
}

// The four searches need the corpus index; after an interface-test start
// there is none.
bool CorpusReady() {
  if (CorpusLoaded() != 0) return true;
  ShowNotice(kNoCorpusNotice, 2);
  return false;
}

}  // namespace

std::uint16_t CorpusLoaded() {
  return LINXbuf != nullptr && CINXbuf != nullptr && AWLSTbuf != nullptr && TLGwlist != nullptr &&
                 TLGwcnts != nullptr
             ? 1
             : 0;
}

void WordListOption() {
  if (!CorpusReady()) return;
  FreeAll();
  const Pattern pattern = ReadPattern();
  if (std::strpbrk(pattern.data(), "%&~") != nullptr) {
    word_is_set = 0;
    ShowNotice("Can not search for combinations in word list", 2);
    return;
  }
  ClockToggle(1);
  const std::int32_t found = CreateWordList(pattern.data(), 1);
  ClockToggle(0);
  if (found == 0) {
    ShowNotice("   No matches found in word list   ", 2);
    return;
  }
  if (found < 0) {
    ShowNotice(" <Escape> pressed. Word list search aborted ", 2);
    return;
  }
  const auto count = static_cast<std::size_t>(found);
  match_list = static_cast<char**>(TLGmalloc((count + 1) * sizeof(char*)));
  for (std::size_t i = 0; i < count; ++i) {
    WORDTEXT* text = match_words[i]->word_text;
    match_list[i] = text != nullptr ? text->text.data() : nullptr;
  }
  match_list[count] = nullptr;
  EntrySetList(word_entry, match_list, static_cast<std::int16_t>(count));
  EntryMakeList(word_entry);
  text_search = 1;
  word_is_set = 1;
}

void SetWord(std::int16_t selection_num, const char* selection) {
  if (selection_num < 0 || selection_num >= match_count) return;
  match_pattern.fill('\0');
  std::strncpy(match_pattern.data(), selection != nullptr ? selection : "", kPatternChars);
  EntrySetValue(word_entry, match_pattern.data());
  Parse(match_pattern.data());
  // The list of the word chosen before is given back before the new one is
  // made.
  FreeAWList();
  sn_list = CreateSNList(&match_words[static_cast<std::size_t>(selection_num)], 1);
  const int entries = CreateAWList(sn_list);
  sn_list = nullptr;  // CreateAWList released it
  if (entries == 0) {
    word_is_set = 0;
    return;
  }
  word_is_set = 1;
  work_is_set = 0;
  work_is_open = 0;
  authorsForWord();
  EntryMakeList(author_entry);
}

void FindWorksWithPattern() {
  if (!CorpusReady()) return;
  FreeAll();
  Pattern pattern{};
  if (!ReadParsedPattern(pattern, "GetWordList")) return;
  sn_list = SNListFromPTree(ParseTree());
  if (sn_list == nullptr) {
    std::array<char, 128> text{};
    std::snprintf(text.data(), text.size(), "No matches found for pattern %s", pattern.data());
    ShowNotice(text.data(), 2);
  } else if (CreateAWList(sn_list) == 0) {
    sn_list = nullptr;
    word_is_set = 0;
    ShowNotice("     No matches found    ", 2);
  } else {
    sn_list = nullptr;
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "         Total = %ld        ",
                  static_cast<long>(MatchTotal()));
    ShowNotice(text.data(), 2);
    word_is_set = 1;
    authorsForWord();
    EntryMakeList(author_entry);
  }
  if (word_is_set == 1) {
    work_is_set = 0;
    work_is_open = 0;
    text_search = 1;
  }
}

void FindApproxAuthors() {
  if (!CorpusReady()) return;
  // The name is read before FreeAll, which empties the Author entry when it
  // held the names of an earlier search.
  std::array<char, kEntryBufferSize> name{};
  EntryGetValue(author_entry, name);
  work_is_set = 0;
  text_search = 0;
  FreeAll();
  std::array<int, kMaxFoundAuthors> numbers{};
  makeNotice("    Searching For Authors    ", 2, 0);
  const int found = GetAuths(name.data(), author_list.data(), numbers.data(), kMaxFoundAuthors);
  noticeDown();
  if (found <= 0) {
    ShowNotice("No matching author names found", 2);
    return;
  }
  CreateAWListFromAuth(numbers.data(), found);
  EntrySetValue(author_entry, author_list[0]);
  EntrySetList(author_entry, author_list.data(), static_cast<std::int16_t>(found));
  EntryMakeList(author_entry);
}

std::uint16_t SelectAllText() {
  if (!CorpusReady()) return 0;
  FreeAll();
  Pattern pattern{};
  if (!ReadParsedPattern(pattern, "FindAllMatchesInText")) return 0;
  CreateFullAWList();
  word_is_set = 1;
  text_search = 1;
  authorsForWord();
  if (SetAWIndex(0) == 0) {
    ShowNotice("     No matches found    ", 2);
    return 0;
  }
  NewAuthor(AWAuthor(static_cast<std::uint16_t>(CurrentAWIndex())));
  WorksForAuthor();
  // The first author may hold none of its listed works; the walk then goes
  // on from its entries.
  work_is_set = 1;
  return 1;
}

void FindAllMatchesInText() {
  if (SelectAllText() == 0) return;
  if (OpenCurrentWork() == 1) {
    ShowMatch(1);
  } else {
    const std::uint16_t found = WalkToNextMatch();
    if (found == 0) ShowWalkEnd(WalkPlace{});
    ShowMatch(found);
  }
}

void SetAuthor(std::int16_t selection_num, const char* selection) {
  work_is_set = 0;
  work_is_open = 0;
  auth_index = selection_num;
  EntrySetValue(author_entry, selection);
  SetAuthorIndex(selection_num);
  makeNotice("               Opening files for:              ", 3, 0);
  addToNotice(selection != nullptr ? selection : "");
  NewAuthor(AWAuthor(static_cast<std::uint16_t>(CurrentAWIndex())));
  noticeDown();
  WorksForAuthor();
  EntryMakeList(work_entry);
}

void SetWork(std::int16_t selection_num, const char* selection) {
  if (selection_num < 0 || selection_num >= num_f_works) return;
  work_is_set = 1;
  work_is_open = 0;
  EntrySetValue(work_entry, selection);
  work_index = selection_num;
  SetWorkIndex(filter_wnums[static_cast<std::size_t>(selection_num)]);
}
