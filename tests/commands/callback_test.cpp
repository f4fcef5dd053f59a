// The selection state's release (FreeAll) and the Find menu's procedure
// called directly: what is released, what stays, a list shown while its
// items go, the diacriticals switch leaving the selection alone, and each
// search item doing what its function key does on the sample corpus.
#include "commands/callback.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/config_fixture.h"
#include "base/tlgmem.h"
#include "commands/main_screen_fixture.h"
#include "commands/mainscreen.h"
#include "commands/search.h"
#include "commands/selection.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/wlist.h"
#include "pattern/strsrch.h"
#include "platform/machine.h"
#include "ui/button.h"
#include "ui/entry.h"
#include "ui/golden.h"
#include "ui/list.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define PELMAR_LEAK_CHECK 1
#endif

namespace {

using mainscreen::MainScreen;

const List& listOf(Handle entry) { return *HandleRecord<List>(EntryListHandle(entry)); }

char* copyOf(const char* text) {
  auto* copy = static_cast<char*>(TLGmalloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return copy;
}

// An author/work index of three authors' works; the other slots unused.
void LoadAuthorWorkIndex() {
  if (AWLSTbuf == nullptr) AWLSTbuf = static_cast<std::uint8_t*>(TLGmalloc(kAwlstSize));
  std::memset(AWLSTbuf, 0, kAwlstSize);
  const std::pair<int, int> pairs[] = {{1, 1}, {1, 2}, {12, 1}, {12, 2}, {20, 1}};
  std::size_t at = 0;
  for (const auto& [author, work] : pairs) {
    AWLSTbuf[at++] = static_cast<std::uint8_t>(author >> 6);
    AWLSTbuf[at++] = static_cast<std::uint8_t>(((author & 0x3F) << 2) | (work >> 8));
    AWLSTbuf[at++] = static_cast<std::uint8_t>(work & 0xFF);
  }
}

// A selection as the search commands leave it: the words of a word-list
// search as the Pattern entry's pick list, an author/work list, its
// authors' names and the current author's works in the Author and Work
// entries, and every flag set.
class Selection : public MainScreen {
 protected:
  void SetUp() override {
    MainScreen::SetUp();
    const char* const words[] = {"LO/GOS", "LO/GOU", "LO/GW|"};
    match_count = 0;
    for (const char* w : words) {
      auto* word = static_cast<WORD*>(TLGmalloc(sizeof(WORD)));
      word->word_text = static_cast<WORDTEXT*>(TLGmalloc(sizeof(WORDTEXT)));
      std::strncpy(word->word_text->text.data(), w, kWordTextSize - 1);
      match_words[static_cast<std::size_t>(match_count++)] = word;
    }
    match_list = static_cast<char**>(TLGmalloc(sizeof(char*) * (std::size(words) + 1)));
    for (int i = 0; i < match_count; ++i)
      match_list[i] = match_words[static_cast<std::size_t>(i)]->word_text->text.data();
    EntrySetList(word_entry, match_list, match_count);

    LoadAuthorWorkIndex();
    const int authors[] = {1, 12};
    ASSERT_EQ(CreateAWListFromAuth(authors, 2), 4);
    author_list[0] = copyOf("Homerus");
    author_list[1] = copyOf("Hesiodus");
    author_list[2] = nullptr;
    EntrySetList(author_entry, author_list.data(), 2);
    EntrySetValue(author_entry, author_list[0]);
    work_list[0] = copyOf("Ilias");
    work_list[1] = copyOf("Odyssea");
    work_list[2] = nullptr;
    filter_wlist[0] = work_list[0];
    filter_wlist[1] = work_list[1];
    filter_wlist[2] = nullptr;
    num_f_works = 2;
    EntrySetList(work_entry, filter_wlist.data(), 2);
    EntrySetValue(work_entry, filter_wlist[0]);

    word_is_set = work_is_set = work_is_open = text_search = 1;
    save_mode = 4;
    auth_index = 1;
    work_index = 1;
  }
  void TearDown() override {
    FreeAll();
    word_is_set = work_is_set = work_is_open = text_search = 0;
    save_mode = 3;
    auth_index = work_index = num_f_works = 0;
  }

  static void ExpectFlagsAsSet() {
    EXPECT_EQ(word_is_set, 1);
    EXPECT_EQ(work_is_set, 1);
    EXPECT_EQ(work_is_open, 1);
    EXPECT_EQ(text_search, 1);
    EXPECT_EQ(save_mode, 4);
    EXPECT_EQ(auth_index, 1);
    EXPECT_EQ(work_index, 1);
  }
};

TEST_F(Selection, FreeAllReleasesTheListsAndKeepsThePatternAndTheFlags) {
  type("logoj");
  FreeAll();

  EXPECT_EQ(match_count, 0);
  EXPECT_EQ(match_words[0], nullptr);
  EXPECT_EQ(match_list, nullptr);
  EXPECT_EQ(listOf(word_entry).ListSize, 0);
  EXPECT_EQ(value(word_entry), "logoS") << "the Pattern entry keeps its text";

  EXPECT_EQ(author_list[0], nullptr);
  EXPECT_EQ(listOf(author_entry).ListSize, 0);
  EXPECT_EQ(value(author_entry), "");
  EXPECT_EQ(HandleRecord<Entry>(author_entry)->curpos, 0) << "and shows nothing";

  EXPECT_EQ(work_list[0], nullptr);
  EXPECT_EQ(filter_wlist[0], nullptr) << "its titles were those of the work list";
  EXPECT_EQ(listOf(work_entry).ListSize, 0);
  EXPECT_EQ(value(work_entry), "");

  EXPECT_EQ(AWSize(), 0);
  ExpectFlagsAsSet();
#ifdef PELMAR_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "every released block is given back";
#endif
}

TEST_F(Selection, FreeAllTwiceInARowAndWithNothingHeld) {
  FreeAll();
  const auto after_first = plat::gfx::snapshot();
  FreeAll();
  EXPECT_EQ(plat::gfx::snapshot(), after_first);
  EXPECT_EQ(match_list, nullptr);
  EXPECT_EQ(author_list[0], nullptr);
  EXPECT_EQ(work_list[0], nullptr);
  ExpectFlagsAsSet();
  // With no names held, the Author and Work entries keep what was typed.
  key("Alt-A");
  type("Hom");
  key("Alt-W");
  type("Il");
  FreeAll();
  EXPECT_EQ(value(author_entry), "Hom");
  EXPECT_EQ(value(work_entry), "Il");
}

TEST_F(Selection, APickListShownWhileFreeAllRunsGoesDownAndHandsNothingOn) {
  std::vector<int> chosen;
  static std::vector<int>* record = nullptr;
  record = &chosen;
  // Whatever the Pattern entry's list procedure is, this one records.
  HandleRecord<List>(EntryListHandle(word_entry))->ActProc = [](std::int16_t item, const char*) {
    record->push_back(item);
  };
  const auto before = plat::gfx::snapshot();
  EntryMakeList(word_entry);
  key("Down");
  ASSERT_NE(listOf(word_entry).screenMap, nullptr);
  ASSERT_EQ(focus(), EntryListHandle(word_entry));

  FreeAll();  // as a function key does with the list still shown
  EXPECT_EQ(listOf(word_entry).screenMap, nullptr);
  EXPECT_EQ(focus(), word_entry);
  // Enter in the entry finds an empty list: nothing drops, nothing is chosen.
  key("Enter");
  EXPECT_EQ(focus(), word_entry);
  // The screen under the list came back whole: with the emptied Author and
  // Work entries given their values again, it is the screen of before.
  EntrySetValue(author_entry, "Homerus");
  EntrySetValue(work_entry, "Ilias");
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(plat::headless::beepCount(), 0);
  record = nullptr;
}

TEST_F(Selection, TheDiacriticalsSwitchLeavesTheSelectionAlone) {
  const List& find = *HandleRecord<List>(ButtonListHandle(HandleRecord<Button>(search_button)));
  std::vector<std::string> items_before(find.list, find.list + find.ListSize);
  for (const int expected_type : {1, 0, 1, 0}) {
    GetWordList(DIGNORE, find.list[DIGNORE]);
    EXPECT_EQ(searchtype, expected_type);
    EXPECT_STREQ(find.list[DIGNORE], smlist[expected_type]);
    for (int i = 0; i < DIGNORE; ++i)
      EXPECT_EQ(find.list[i], items_before[static_cast<std::size_t>(i)]);
    EXPECT_EQ(find.ListSize, 5);
  }
  // Nothing of the selection was released or changed.
  EXPECT_NE(match_list, nullptr);
  EXPECT_EQ(listOf(word_entry).ListSize, 3);
  EXPECT_EQ(AWSize(), 4);
  EXPECT_EQ(value(author_entry), "Homerus");
  EXPECT_EQ(value(work_entry), "Ilias");
  ExpectFlagsAsSet();
}

// The sample corpus loaded as start-up loads it, once for the process:
// pelmar.cfg in a program directory of its own on drive C:, the corpus on
// drive D:. The index tables stay loaded to the end.
bool LoadSampleCorpus() {
  namespace fs = std::filesystem;
  static const bool loaded = [] {
    const fs::path corpus = fs::path(PELMAR_BINARY_DIR) / "samples/corpus";
    if (!fs::is_directory(corpus)) return false;
    const fs::path dir =
        fs::path(PELMAR_BINARY_DIR) / "test-tmp" / ("callback_" + std::to_string(getpid()));
    fs::create_directories(dir);
    config_fixture::WriteCdromConfig(dir);
    plat::machine::loadFromText(
        "drive C = " + dir.string() + "\ndrive D = " + corpus.string() + "\ncurrent_drive = C\n",
        "/");
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    Initialize();
    fs::current_path(old);
    return CorpusLoaded() != 0;
  }();
  return loaded;
}

// What a search left: the picture of its first notice that waits for a
// key (empty when none waited), the screen afterwards, the script items it
// did not use, and the selection.
struct Outcome {
  std::vector<std::uint8_t> first_wait;
  std::vector<std::uint8_t> screen;
  std::size_t unused_items;
  std::array<int, 6> state;
  bool operator==(const Outcome&) const = default;
};

class FindMenu : public MainScreen {
 protected:
  void SetUp() override {
    MainScreen::SetUp();
    if (!LoadSampleCorpus()) GTEST_SKIP() << "no sample corpus (target sample_corpus)";
  }
  void TearDown() override { Fresh(); }

  // The main screen as at start, the pattern and an author name typed.
  void Fresh() {
    FreeAll();
    word_is_set = work_is_set = work_is_open = text_search = 0;
    save_mode = 3;
    auth_index = work_index = num_f_works = 0;
    mainscreen::BringUp();
    EntrySetValue(word_entry, "LOGO%S");
    EntrySetValue(author_entry, "Hom");
  }
  // Runs `search` from a fresh screen with a script that takes the first
  // waiting notice's picture and answers every notice with Enter.
  template <class Search>
  Outcome Run(const std::string& keys_before, Search search) {
    Fresh();
    const auto shot = std::filesystem::path(PELMAR_BINARY_DIR) /
                      ("find_menu_" + std::to_string(getpid()) + ".png");
    std::filesystem::remove(shot);
    std::string script = keys_before + "idle\nshot " + shot.string() + "\n";
    for (int i = 0; i < 8; ++i) script += "Enter\n";
    EXPECT_TRUE(plat::headless::addScript(script));
    search();
    Outcome o;
    o.first_wait =
        std::filesystem::exists(shot) ? golden::readPng(shot) : std::vector<std::uint8_t>{};
    o.screen = plat::gfx::snapshot();
    o.unused_items = plat::headless::pendingItems();
    o.state = {word_is_set, work_is_set, work_is_open, text_search, AWSize(), match_count};
    return o;
  }
};

TEST_F(FindMenu, EachSearchItemDoesWhatItsFunctionKeyDoes) {
  // Item 2 has no key; the menu is its only way in.
  const struct {
    int item;
    const char* key;
    void (*command)();
  } items[] = {{WORKS, "F2", nullptr},
               {WORDLIST, "F1", nullptr},
               {ALLTEXT, nullptr, FindAllMatchesInText},
               {AUTHORS, "F3", nullptr}};
  std::vector<Outcome> by_item;
  for (const auto& i : items) {
    const Outcome from_menu = Run("", [&] { GetWordList(static_cast<std::int16_t>(i.item), ""); });
    const Outcome other_way = i.key != nullptr
                                  ? Run(std::string(i.key) + "\n", [&] { keyLoopStep(); })
                                  : Run("", i.command);
    EXPECT_TRUE(from_menu == other_way) << "item " << i.item;
    by_item.push_back(from_menu);
  }
  // The four searches leave four different screens or selections, so that
  // an item reaching the wrong command would show above.
  for (std::size_t a = 0; a < by_item.size(); ++a) {
    for (std::size_t b = a + 1; b < by_item.size(); ++b) {
      EXPECT_FALSE(by_item[a] == by_item[b]) << "items " << a << " and " << b;
    }
  }
}

}  // namespace
