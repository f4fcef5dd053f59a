// The search commands on the sample corpus, through the keys of the main
// screen: the word list and the choice of a word, an author and a work;
// works that hold a pattern or a combination; authors by name; every text
// searched; the author and work name lists they build.
#include "commands/search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/services.h"
#include "base/tlgmem.h"
#include "commands/makelist.h"
#include "commands/selection.h"
#include "commands/workstation_fixture.h"
#include "corpus/awlst.h"
#include "corpus/snlist.h"
#include "corpus/wcnts.h"
#include "corpus/wlist.h"
#include "search/work.h"
#include "support/scoped_swap.h"

namespace {

using workstation::Workstation;
using Names = std::vector<std::string>;

// The sample corpus holds *ZEU/S (and *ZEU\S) 17 times: Iliad 1 eleven
// times, Odyssey 1 once, Theogony once, Works and Days four times.
const Names kZeusWalk = {"1.128", "1.175", "1.279", "1.354", "1.423", "1.495",
                         "1.511", "1.517", "1.533", "1.560", "1.609", "1.63",
                         "56",    "8",     "47",    "53",    "104"};
const Names kZeusWorks = {
    "Ilias",     "Ilias",         "Ilias",         "Ilias",         "Ilias",        "Ilias",
    "Ilias",     "Ilias",         "Ilias",         "Ilias",         "Ilias",        "Odyssea",
    "Theogonia", "Opera et Dies", "Opera et Dies", "Opera et Dies", "Opera et Dies"};

TEST_F(Workstation, AWordItsAuthorAndWorkThenEveryMatchToTheEnd) {
  type("zeus");
  key("F1");
  // The words drop down in Greek under the Pattern entry.
  EXPECT_TRUE(listShown(word_entry));
  EXPECT_EQ(pickList(word_entry).Type, 0);
  EXPECT_EQ(items(word_entry), Names{"ZEU/S"});
  EXPECT_EQ(word_is_set, 1);
  EXPECT_EQ(text_search, 1);

  key("Enter");
  EXPECT_EQ(value(word_entry), "ZEU/S");
  EXPECT_TRUE(listShown(author_entry));
  EXPECT_EQ(items(author_entry), (Names{"Homerus", "Hesiodus"}));
  EXPECT_EQ(value(author_entry), "Homerus");
  EXPECT_EQ(AWSize(), 4);
  EXPECT_EQ(work_is_set, 0);

  key("Enter");
  EXPECT_EQ(auth_index, 0);
  EXPECT_TRUE(listShown(work_entry));
  EXPECT_EQ(items(work_entry), (Names{"Ilias", "Odyssea"}));
  EXPECT_EQ(value(work_entry), "Ilias");
  EXPECT_EQ(work_is_set, 1);
  EXPECT_EQ(work_is_open, 0);

  choose(1);
  EXPECT_EQ(value(work_entry), "Odyssea");
  EXPECT_EQ(work_index, 1);
  EXPECT_EQ(AWWork(static_cast<std::uint16_t>(CurrentAWIndex())), 2);
  // Back to the Iliad through the list again.
  key("Alt-W");
  key("Enter");
  key("Up");
  key("Enter");
  EXPECT_EQ(value(work_entry), "Ilias");

  key("F4");
  EXPECT_EQ(work_is_open, 1);
  EXPECT_EQ(cit(), "1.128");
  EXPECT_EQ(focus(), txtwin);
  EXPECT_TRUE(golden::ScreenMatches(mainscreen::kGolden, "zeus_iliad_first_match"));
  // Scrolling moves the citation with the current line.
  key("Down");
  EXPECT_EQ(cit(), "1.129");
  key("PgDn");
  EXPECT_EQ(cit(), "1.134");
  key("Up");
  EXPECT_EQ(cit(), "1.133");

  // F6 walks on from the current match, into the next work and author.
  Names walk = {cit()};
  Names works = {value(work_entry)};
  walk.clear();
  works.clear();
  // Back at the first match: reopen.
  key("F4");
  walk.push_back(cit());
  works.push_back(value(work_entry));
  for (std::size_t i = 1; i < kZeusWalk.size(); ++i) {
    key("F6");
    walk.push_back(cit());
    works.push_back(value(work_entry));
  }
  EXPECT_EQ(walk, kZeusWalk);
  EXPECT_EQ(works, kZeusWorks);
  EXPECT_EQ(value(author_entry), "Hesiodus");
  EXPECT_EQ(items(work_entry), (Names{"Theogonia", "Opera et Dies"}));
  EXPECT_TRUE(NoticeShows(keyWithNotice("F6"), "       No More Matches       ", 2));
  EXPECT_EQ(cit(), "104");
  EXPECT_EQ(work_is_open, 1);
}

TEST_F(Workstation, TheWordListRefusesCombinationsAndStopsAtEscape) {
  type("zeus%dios");
  word_is_set = 1;
  EXPECT_TRUE(NoticeShows(keyWithNotice("F1"), "Can not search for combinations in word list", 2));
  EXPECT_EQ(word_is_set, 0);
  EXPECT_EQ(match_count, 0);
  EXPECT_EQ(pickList(word_entry).ListSize, 0);

  // Escape waiting when the search looks at its first block.
  EntrySetValue(word_entry, "zeus");
  const std::string shot = (shots_ / "escape.png").string();
  ASSERT_TRUE(plat::headless::addScript("F1\nEsc\nidle\nshot " + shot + "\nSpace\n"));
  keyLoopStep();
  EXPECT_EQ(plat::headless::pendingItems(), 0u);
  EXPECT_TRUE(NoticeShows(shot, " <Escape> pressed. Word list search aborted ", 2));
  EXPECT_EQ(pickList(word_entry).ListSize, 0);
  EXPECT_FALSE(listShown(word_entry));
  EXPECT_EQ(word_is_set, 0);

  EntrySetValue(word_entry, "qqqq");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F1"), "   No matches found in word list   ", 2));
}

TEST_F(Workstation, WorksWithACombinationShowTheirTotalAndAuthors) {
  // Both words, every form of them with its marks: 17 and 32 in the texts.
  type("zeus%dios");
  const auto pictures = keyAnswering("F2", 1);
  EXPECT_TRUE(NoticeShows(pictures[0], "         Total = 49        ", 2));
  EXPECT_EQ(MatchTotal(), 49u);
  EXPECT_EQ(items(author_entry), (Names{"Sappho", "Homerus", "Hesiodus"}));
  EXPECT_EQ(value(author_entry), "Sappho");
  EXPECT_TRUE(listShown(author_entry));
  EXPECT_EQ(word_is_set, 1);
  EXPECT_EQ(text_search, 1);
  EXPECT_EQ(work_is_set, 0);
  EXPECT_EQ(value(word_entry), "zeus%dios");

  key("Esc");
  // Nothing of the words, and a pattern that does not parse.
  EntrySetValue(word_entry, "qqqq");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F2"), "No matches found for pattern qqqq", 2));
  EXPECT_EQ(items(author_entry), Names{});
  EXPECT_EQ(value(author_entry), "");
  EntrySetValue(word_entry, "zeus <>");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F2"), "     Pattern is incorrect     ", 2));
  // Words that each occur, never in one work: no works.
  EntrySetValue(word_entry, "zeus&fw=s");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F2"), "     No matches found    ", 2));
  EXPECT_EQ(word_is_set, 0);
}

TEST_F(Workstation, AuthorsByTheBeginningOfTheirNames) {
  type("zeus");
  key("Alt-A");
  type("he");
  key("F3");
  EXPECT_EQ(items(author_entry), (Names{"Herodotus", "Hesiodus"}));
  EXPECT_EQ(value(author_entry), "Herodotus");
  EXPECT_TRUE(listShown(author_entry));
  EXPECT_EQ(text_search, 0);
  EXPECT_EQ(work_is_set, 0);
  EXPECT_EQ(AWSize(), 3);  // Herodotus' one work and Hesiod's two
  choose(1);
  EXPECT_EQ(value(work_entry), "Theogonia");
  EXPECT_EQ(items(work_entry), (Names{"Theogonia", "Opera et Dies"}));
  // The work lists end where the next work starts; the last work at -1.
  EXPECT_EQ(filter_elist[0], filter_blist[1]);
  EXPECT_EQ(filter_elist[1], -1);
  EXPECT_EQ(filter_wnums[1], 2);
  // Without a search the work opens at its beginning.
  key("F4");
  EXPECT_EQ(cit(), "1");
  EXPECT_EQ(value(word_entry), "zeus");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F6"), "    No pattern specified yet     ", 2));

  // A name is read before the names of the search before are released.
  key("Alt-A");
  EntrySetValue(author_entry, "hom");
  key("F3");
  EXPECT_EQ(items(author_entry), Names{"Homerus"});

  EntrySetValue(author_entry, "");
  EXPECT_TRUE(NoticeShows(keyWithNotice("F3"), "No matching author names found", 2));
}

// F2, All Matches and the Text menu's search begin alike: the pattern
// read and parsed in one place, one that does not parse refused with the
// one notice, and F2 and All Matches naming themselves in the debug log.
TEST_F(Workstation, ThePatternCommandsReadAndRefuseAPatternAlike) {
  ASSERT_TRUE(OpenDebugLog());
  {
    const testsupport::ScopedSwap<std::uint16_t> debug(debug_pelmar, 1);
    EntrySetValue(word_entry, "zeus <>");
    EXPECT_TRUE(NoticeShows(keyWithNotice("F2"), "     Pattern is incorrect     ", 2));
    key("Alt-F");
    key("Down");
    key("Down");
    EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"), "     Pattern is incorrect     ", 2));
    key("Alt-T");
    key("Down");
    key("Down");
    EXPECT_TRUE(NoticeShows(keyWithNotice("Enter"), "     Pattern is incorrect     ", 2));
  }
  std::ifstream log("pelmar.dbg");
  std::stringstream lines;
  lines << log.rdbuf();
  EXPECT_EQ(lines.str(),
            "GetWordList: match_pattern zeus <>FindAllMatchesInText: match_pattern zeus <>");
  EXPECT_EQ(word_is_set, 0);
  EXPECT_EQ(text_search, 0);
}

TEST_F(Workstation, AllMatchesInAllTextStartsAtTheFirstWorkWithAMatch) {
  type("zeus");
  key("Alt-F");
  choose(2);
  // Sappho, the first author, holds no such word.
  EXPECT_EQ(value(author_entry), "Homerus");
  EXPECT_EQ(value(work_entry), "Ilias");
  EXPECT_EQ(cit(), "1.128");
  EXPECT_EQ(work_is_open, 1);
  EXPECT_EQ(word_is_set, 1);
  EXPECT_EQ(items(author_entry).front(), "Sappho");
  EXPECT_EQ(items(author_entry).size(), 6u);
  EXPECT_EQ(auth_index, 1);
  key("F6");
  EXPECT_EQ(cit(), "1.175");
}

TEST_F(Workstation, ChoosingAnotherWordReplacesTheAuthorWorkList) {
  type("dios");
  key("F1");
  const Names words = items(word_entry);
  ASSERT_GE(words.size(), 2u);
  key("Enter");
  const std::uint16_t first = AWSize();
  // The same word list, a second word: the list made for the first is
  // given back, and the new one holds the second word's works alone.
  key("Alt-P");
  key("Enter");
  choose(1);
  EXPECT_EQ(value(word_entry), words[1]);
  std::uint16_t* counts = CreateSNList(&match_words[1], 1);
  std::uint16_t works = 0;
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < kSerialCount; ++i) {
    works += counts[i] != 0 ? 1 : 0;
    total += counts[i];
  }
  TLGfree(counts);
  EXPECT_EQ(AWSize(), works);
  EXPECT_EQ(MatchTotal(), total);
  EXPECT_NE(MatchTotal(), 0u);
  (void)first;
}

}  // namespace
