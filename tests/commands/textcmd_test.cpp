// The text commands on the sample corpus: next work across an author,
// go-to-citation, the Text menu's search, the context; the commands on a
// chosen work that was never opened; the commands after their lists were
// released, without a corpus, and on lists the name lists cannot hold.
#include "commands/textcmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/tlgmem.h"
#include "commands/makelist.h"
#include "commands/search.h"
#include "commands/selection.h"
#include "commands/workstation_fixture.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "search/work.h"
#include "support/scoped_swap.h"

namespace {

using workstation::Workstation;
using Names = std::vector<std::string>;

class TextCommands : public Workstation {
 protected:
  // F1 on the pattern, its first word, its first author and first work.
  void chooseFirstWork(const char* pattern) {
    type(pattern);
    key("F1");
    key("Enter");
    key("Enter");
    key("Enter");
  }
};

TEST_F(TextCommands, NextWorkCrossesIntoTheNextAuthorAndTheWindowFollows) {
  chooseFirstWork("zeus");
  key("F4");
  key("F5");
  EXPECT_EQ(value(author_entry), "Homerus");
  EXPECT_EQ(value(work_entry), "Odyssea");
  EXPECT_EQ(work_index, 1);
  key("F5");
  EXPECT_EQ(value(author_entry), "Hesiodus");
  EXPECT_EQ(value(work_entry), "Theogonia");
  EXPECT_EQ(auth_index, 1);
  EXPECT_EQ(work_index, 0);
  // The Work entry offers the new author's works.
  EXPECT_EQ(items(work_entry), (Names{"Theogonia", "Opera et Dies"}));
  // The window shows the Theogony at once, at its first match, as F4
  // shows it.
  EXPECT_EQ(cit(), "56");
  const auto after_f5 = plat::gfx::snapshot();
  key("F4");
  EXPECT_EQ(plat::gfx::snapshot(), after_f5);
  key("Down");
  EXPECT_EQ(cit(), "57");

  key("F5");
  EXPECT_EQ(value(work_entry), "Opera et Dies");
  const auto before = plat::gfx::snapshot();
  EXPECT_TRUE(NoticeShows(keyWithNotice("F5"), "     No more works or authors    ", 2));
  EXPECT_EQ(plat::gfx::snapshot(), before);
  EXPECT_EQ(CurrentAWIndex(), 3);
  EXPECT_EQ(value(work_entry), "Opera et Dies");
}

TEST_F(TextCommands, NextWorkInSearchModePassesOverWorksWithoutAMatch) {
  // Every work of the corpus; only Homer and Hesiod hold the word.
  type("zeus");
  key("Alt-F");
  choose(2);
  ASSERT_EQ(value(work_entry), "Ilias");
  key("F5");
  key("F5");
  EXPECT_EQ(value(author_entry), "Hesiodus");
  EXPECT_EQ(value(work_entry), "Theogonia");
  key("F5");
  EXPECT_EQ(value(work_entry), "Opera et Dies");
  EXPECT_EQ(work_is_open, 1);
  // Herodotus, the New Testament and Plato follow with no match: the walk
  // reaches the list's end, and the entries say where it stands.
  EXPECT_TRUE(NoticeShows(keyWithNotice("F5"), "     No more works or authors    ", 2));
  EXPECT_EQ(CurrentAWIndex(), static_cast<int>(AWSize()) - 1);
  EXPECT_EQ(value(author_entry), "Plato");
  EXPECT_EQ(value(work_entry), "Crito");
  EXPECT_EQ(work_is_open, 0);
  EXPECT_TRUE(NoticeShows(keyWithNotice("F4"), "Can not find match or open work", 1));
}

TEST_F(TextCommands, GoToCitationFindsATypedCitationAndRefusesAMissingOne) {
  key("Alt-A");
  type("hes");
  key("F3");
  key("Enter");
  key("F4");
  EXPECT_EQ(cit(), "1");
  key("Alt-C");
  EntrySetValue(cit_entry, "25");
  keyAnswering("F7");
  EXPECT_EQ(cit(), "25");
  EXPECT_EQ(focus(), txtwin);
  EntrySetValue(cit_entry, "999");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F7"), "  Can not find this citation  ", 2));
  EXPECT_EQ(value(cit_entry), "999");
  key("Alt-R");
  key("Down");
  EXPECT_EQ(cit(), "26");
}

TEST_F(TextCommands, TheTextMenuSearchOpensAtTheFirstMatchOnce) {
  key("Alt-A");
  type("hom");
  key("F3");
  key("Enter");
  key("Alt-P");
  type("zeus");
  key("Alt-T");
  choose(2);
  EXPECT_EQ(cit(), "1.128");
  EXPECT_EQ(word_is_set, 1);
  EXPECT_EQ(text_search, 0);
  EXPECT_TRUE(NoticeShows(keyWithNotice("F6"), "    No pattern specified yet     ", 2));
  // F4 now opens at the beginning.
  key("F4");
  EXPECT_EQ(cit(), "1.1");
  EntrySetValue(word_entry, "zeus <>");
  key("Alt-T");  // the menu opens on the item chosen last
  EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"), "     Pattern is incorrect     ", 2));
}

TEST_F(TextCommands, TheContextTakesANumberAndIgnoresZero) {
  EXPECT_EQ(Work.context, 1);
  const struct {
    const char* typed;
    int context;
  } cases[] = {{"3", 3}, {"0", 3}, {"x7", 3}, {" -2", -2}, {"12abc", 12}};
  for (const auto& c : cases) {
    key("Alt-N");
    EntrySetValue(context_entry, c.typed);
    key("Enter");  // leaving the entry applies it
    EXPECT_EQ(Work.context, c.context) << c.typed;
  }
  key("Alt-T");
  choose(4);
  EXPECT_EQ(focus(), context_entry);
  EXPECT_EQ((**context_entry).visible, 1);
}

// A work chosen and never opened: F6 and F7 act on it, not on the work
// that was open before.
TEST_F(TextCommands, NextMatchAndGoToOpenTheChosenWorkFirst) {
  chooseFirstWork("zeus");
  key("F4");
  key("F6");
  ASSERT_EQ(cit(), "1.175");
  // Another author chosen: Hesiod, whose first match is Theogony 56.
  key("Alt-A");
  key("Enter");
  choose(1);
  ASSERT_EQ(value(work_entry), "Theogonia");
  EXPECT_EQ(work_is_open, 0);
  key("F6");
  EXPECT_EQ(cit(), "56");
  EXPECT_EQ(Work.author_num, 20);
  EXPECT_EQ(value(work_entry), "Theogonia");

  key("Alt-W");
  key("Enter");
  choose(1);
  ASSERT_EQ(value(work_entry), "Opera et Dies");
  key("Alt-C");
  EntrySetValue(cit_entry, "30");
  keyAnswering("F7");
  EXPECT_EQ(cit(), "30");
  EXPECT_EQ(Work.work_num, 2);
}

// After the lists of a selection were released (a search that stopped, an
// F1 that made no author/work list), the commands that would read them are
// refused with their usual notices.
TEST_F(TextCommands, CommandsOnReleasedListsAreRefused) {
  chooseFirstWork("zeus");
  key("F4");
  ASSERT_EQ(work_is_set, 1);
  EntrySetValue(word_entry, "zeus <>");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F2"), "     Pattern is incorrect     ", 2));
  EXPECT_EQ(work_is_set, 1);  // the flags stay; the lists are gone
  EXPECT_TRUE(NoticeShows(keyWithNotice("F4"), "     No work selected yet     ", 1));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F5"), "     No more works or authors    ", 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F6"), "    No work specified yet     ", 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F7"), "     No work specified yet     ", 2));
  // The text of the open work can still be read.
  key("Alt-R");
  key("Down");
  EXPECT_EQ(cit(), "1.129");

  // F1 that found words: no author/work list yet.
  EntrySetValue(word_entry, "zeus");
  key("F1");
  key("Esc");
  EXPECT_EQ(word_is_set, 1);
  EXPECT_TRUE(NoticeShows(keyWithNotice("F6"), "    No work specified yet     ", 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F5"), "     No more works or authors    ", 2));
  // F3 that found authors: a new list, no work lists until one is chosen.
  key("Alt-A");
  EntrySetValue(author_entry, "hom");
  key("F3");
  key("Esc");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F5"), "     No more works or authors    ", 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F4"), "     No work selected yet     ", 1));
}

// After an interface-test start no corpus is loaded: the searches say so,
// the other commands refuse as they do without a selection.
TEST_F(TextCommands, WithoutACorpusTheSearchesAreRefused) {
  const testsupport::ScopedSwap<std::uint8_t*> no_corpus(LINXbuf, nullptr);
  type("zeus");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F1"), kNoCorpusNotice, 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F2"), kNoCorpusNotice, 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F3"), kNoCorpusNotice, 2));
  key("Alt-F");
  for (int i = 0; i < 2; ++i) key("Down");
  EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"), kNoCorpusNotice, 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F4"), "     No work selected yet     ", 1));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F5"), "     No more works or authors    ", 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F6"), "    No work specified yet     ", 2));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F7"), "     No work specified yet     ", 2));
}

// An author whose ID table holds none of the works the list names for it:
// no title to show, nothing chosen, F4 refused; the walk passes over it.
TEST_F(TextCommands, AnAuthorWithNoneOfItsListedWorks) {
  std::vector<std::uint8_t> changed(AWLSTbuf, AWLSTbuf + kAwlstSize);
  // Sappho's one work, numbered 1 in her ID table, listed as work 7.
  for (std::size_t i = 0; i < kAwlstSize; i += 3) {
    if (GetAuthNum(&changed[i]) == 9) changed[i + 2] = 7;
  }
  const testsupport::ScopedSwap<std::uint8_t*> changed_list(AWLSTbuf, changed.data());
  key("Alt-A");
  type("sap");
  key("F3");
  key("Enter");
  EXPECT_EQ(num_f_works, 0);
  EXPECT_EQ(value(work_entry), "");
  EXPECT_EQ(items(work_entry), Names{});
  EXPECT_EQ(work_is_set, 0);
  EXPECT_TRUE(NoticeShows(keyWithNotice("F4"), "     No work selected yet     ", 1));

  // All matches in all text: Sappho first, then Homer.
  key("Alt-P");
  type("zeus");
  key("Alt-F");
  choose(2);
  EXPECT_EQ(value(author_entry), "Homerus");
  EXPECT_EQ(cit(), "1.128");
}

// A list of more authors than the name list holds: the first 849 names,
// and the Author entry of a later author from the author table.
TEST_F(TextCommands, MoreAuthorsThanTheNameListHolds) {
  std::vector<std::uint8_t> many(kAwlstSize, 0);
  for (std::size_t a = 0; a < 900; ++a) {
    const std::size_t author = a + 1;
    many[3 * a] = static_cast<std::uint8_t>(author >> 6);
    many[3 * a + 1] = static_cast<std::uint8_t>((author & 0x3F) << 2);
    many[3 * a + 2] = 1;
  }
  const testsupport::ScopedSwap<std::uint8_t*> many_list(AWLSTbuf, many.data());
  CreateFullAWList();
  ASSERT_EQ(AWSize(), 900);
  EXPECT_EQ(createAuthorNameList(author_list), kMaxAuthorNames);
  EXPECT_EQ(author_list[kMaxAuthorNames], nullptr);
  // Author 9 is Sappho in the author table; entry 8 of the list.
  EXPECT_STREQ(author_list[8], "Sappho");
  SetAWIndex(859);
  auth_index = 859;
  EXPECT_STREQ(CurrentAuthorName(), author_list[0]);  // no such author: entry 0's name
  SetAWIndex(11);
  auth_index = 11;
  EXPECT_STREQ(CurrentAuthorName(), "Homerus");
  freeNameList(author_list);
  author_list[0] = nullptr;
  FreeAWList();
}

}  // namespace
