// The author table: reading AUTHTAB.DIR, the author-name search, numbers
// to names; and the current author's two files.
#include "corpus/atab.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/tlgmem.h"
#include "corpus/author.h"
#include "corpus/wcnts_fixture.h"

namespace {

struct AtabEntry {
  std::string file_name;
  std::string author_name;
  Bytes rest = {};  // after the name's terminator, before the separator
};

// One entry: the 8-byte file name field (blank padded), the author name,
// a byte with bit 7 set, the rest, and the 0xFF separator.
Bytes EntryBytes(const AtabEntry& e) {
  Bytes b(e.file_name.begin(), e.file_name.end());
  b.resize(8, ' ');
  b.insert(b.end(), e.author_name.begin(), e.author_name.end());
  b.push_back(0x80);
  b.insert(b.end(), e.rest.begin(), e.rest.end());
  b.push_back(0xFF);
  return b;
}

class AuthorTableTest : public CdromTest {
 protected:
  // Writes AUTHTAB.DIR with the entries, *END, and padding to kAtabBytes.
  void WriteTable(const std::vector<AtabEntry>& entries, bool with_end = true) {
    Bytes table;
    for (const AtabEntry& e : entries) {
      const Bytes b = EntryBytes(e);
      table.insert(table.end(), b.begin(), b.end());
    }
    if (with_end) {
      const Bytes end = EntryBytes({"*END", ""});
      table.insert(table.end(), end.begin(), end.end());
    }
    table.resize(std::max(table.size(), kAtabBytes), 0);
    WriteFile("AUTHTAB.DIR", table);
  }

  static std::string NameOf(int number) {
    std::array<char, kAtabNameCopy + 1> name{};
    EXPECT_EQ(ATABNumbertoName(number, name.data()), 1);
    return name.data();
  }

  // GetAuths' names and numbers; checks the null after the last name.
  static std::vector<std::pair<std::string, int>> Search(const char* key, int max_count) {
    std::array<char*, kMaxAtabEntries + 1> names{};
    names.fill(reinterpret_cast<char*>(&names));  // not null, to see the terminator
    std::array<int, kMaxAtabEntries> numbers{};
    const int found = GetAuths(key, names.data(), numbers.data(), max_count);
    EXPECT_EQ(names[static_cast<std::size_t>(found)], nullptr);
    std::vector<std::pair<std::string, int>> got;
    for (int i = 0; i < found; ++i) {
      got.emplace_back(names[static_cast<std::size_t>(i)], numbers[static_cast<std::size_t>(i)]);
      TLGfree(names[static_cast<std::size_t>(i)]);
    }
    return got;
  }
};

using Found = std::vector<std::pair<std::string, int>>;

TEST_F(AuthorTableTest, NamesLoseTheirFormatCodes) {
  WriteTable({
      {"TLG0012", "$1HOM&12ER%US", {0x81, 'E', 'P', 0xFF}},  // two separators
      {"TLG0007", "A$B&C%D\"E@F[G]H<I>J{K#L^M}N"},
      {"TLG0020", "&A&12B&"},
  });
  EXPECT_EQ(MakeAtabIndex(), 2);
  EXPECT_EQ(ATAB_AUTH_COUNT, 2);
  EXPECT_EQ(NameOf(12), "HOMERUS");
  EXPECT_EQ(NameOf(7), "ABCDEFGHIJKLMN");
  EXPECT_EQ(NameOf(20), "AB");
  EXPECT_EQ(FileNametoNumber("TLG0012"), 12);
  EXPECT_EQ(FileNametoNumber("DOC"), 0);
  EXPECT_EQ(FileNametoNumber("X12Y34"), 12);
}

TEST_F(AuthorTableTest, NamesOfAtMost100CharactersAndCopiesOf80) {
  const std::string hundred(100, 'B');
  WriteTable({{"TLG0001", "A"}, {"TLG0002", "$1" + hundred}});
  MakeAtabIndex();
  EXPECT_EQ(NameOf(2), std::string(80, 'B'));
  EXPECT_EQ(NameOf(1), "A");
}

TEST_F(AuthorTableTest, AName101CharactersLongIsFatal) {
  WriteTable({{"TLG0001", std::string(101, 'B')}});
  EXPECT_EXIT(MakeAtabIndex(), ::testing::ExitedWithCode(221),
              "Fatal error number 221 in atab at line 82");
  WriteTable({{"TLG0001", std::string(100, 'B') + "$"}});  // a format code past the limit
  EXPECT_EXIT(MakeAtabIndex(), ::testing::ExitedWithCode(221),
              "Fatal error number 221 in atab at line 82");
}

TEST_F(AuthorTableTest, CanonAndStarEntriesStayOutOfTheMap) {
  WriteTable({
      {"TLG0001", "FIRST"},
      {"DOCCAN1", "CANON"},
      {"DocCan2", "CANON TOO"},
      {"*X3", "STAR"},
      {"TLG0004", "FOURTH"},
  });
  EXPECT_EQ(MakeAtabIndex(), 4);
  EXPECT_EQ(NameOf(1), "FIRST");
  EXPECT_EQ(NameOf(2), "FIRST");  // no author 2: entry 0
  EXPECT_EQ(NameOf(3), "FIRST");
  EXPECT_EQ(NameOf(4), "FOURTH");
  // They are still listed, and searched.
  EXPECT_EQ(Search("can", 10), (Found{{"CANON", 1}, {"CANON TOO", 2}}));
  EXPECT_EQ(Search("STAR", 10), (Found{{"STAR", 3}}));
  // The list of every entry gives author numbers to the author files alone.
  std::vector<std::pair<int, std::string>> entries;
  for (int i = -1; i <= 5; ++i) {
    const char* name = ATABEntryName(i);
    entries.emplace_back(ATABEntryNumber(i), name != nullptr ? name : "(none)");
  }
  EXPECT_EQ(entries, (std::vector<std::pair<int, std::string>>{{0, "(none)"},
                                                               {1, "FIRST"},
                                                               {0, "CANON"},
                                                               {0, "CANON TOO"},
                                                               {0, "STAR"},
                                                               {4, "FOURTH"},
                                                               {0, "(none)"}}));
}

TEST_F(AuthorTableTest, AuthorNumbersOutsideTheMapGiveEntry0) {
  WriteTable({{"TLG0100", "FIRST"}, {"TLG9215", "LAST"}});
  EXPECT_EQ(MakeAtabIndex(), 1);
  EXPECT_EQ(NameOf(9215), "LAST");
  EXPECT_EQ(NameOf(9216), "FIRST");
  EXPECT_EQ(NameOf(16383), "FIRST");
  EXPECT_EQ(NameOf(-1), "FIRST");
}

TEST_F(AuthorTableTest, FileNumbersOutside1To9215AreFatal) {
  for (const char* bad : {"TLG9216", "TLG0000", "TLGABCD", "AUTHOR"}) {
    SCOPED_TRACE(bad);
    WriteTable({{"TLG0001", "A"}, {bad, "B"}});
    EXPECT_EXIT(MakeAtabIndex(), ::testing::ExitedWithCode(220),
                "Fatal error number 220 in atab at line 190");
  }
}

TEST_F(AuthorTableTest, AtMost850Entries) {
  std::vector<AtabEntry> entries;
  for (int i = 1; i <= 850; ++i) {
    std::array<char, 9> name{};
    std::snprintf(name.data(), name.size(), "TLG%04d", i);
    entries.push_back({name.data(), "N"});
  }
  WriteTable(entries);
  EXPECT_EQ(MakeAtabIndex(), 849);
  entries.push_back({"TLG0851", "N"});
  WriteTable(entries);
  EXPECT_EXIT(MakeAtabIndex(), ::testing::ExitedWithCode(222),
              "Fatal error number 222 in atab at line 183");
}

TEST_F(AuthorTableTest, ATableWithoutEndStopsAtTheBytesRead) {
  // The last entry's rest runs to the end of the bytes read: no separator.
  WriteTable({{"TLG0001", "ONE"}, {"TLG0002", "TWO", Bytes(kAtabBytes, 'x')}}, false);
  EXPECT_EQ(MakeAtabIndex(), 1);
  EXPECT_EQ(NameOf(2), "TWO");

  // The last name runs to the end of the bytes read.
  Bytes table = EntryBytes({"TLG0001", "ONE"});
  table.resize(kAtabBytes - 11, 0xFF);         // more separators
  const std::string last = "TLG0002 TWOZZZZ";  // ZZZZ lies beyond the bytes read
  table.insert(table.end(), last.begin(), last.end());
  WriteFile("AUTHTAB.DIR", table);
  EXPECT_EQ(MakeAtabIndex(), 1);
  EXPECT_EQ(NameOf(2), "TWO");
}

TEST_F(AuthorTableTest, AMissingOrShortTableIsFatal) {
  EXPECT_EXIT(MakeAtabIndex(), ::testing::ExitedWithCode(2),
              "Fatal error number 2 in atab at line 172");
  WriteFile("AUTHTAB.DIR", Bytes(kAtabBytes - 1, 0xFF));
  EXPECT_EXIT(MakeAtabIndex(), ::testing::ExitedWithCode(1),
              "Could not read 26624 bytes in atab at line 173");
}

TEST_F(AuthorTableTest, GetAuthsFindsNamesByTheirBeginning) {
  WriteTable({
      {"TLG0012", "HOMERUS"},
      {"TLG0001", "APOLLONIUS"},
      {"TLG0013", "Homerica"},
      {"TLG0014", "HOM"},
      {"TLG0015", "HO"},
      {"TLG0016", "HOMERI VITAE"},
  });
  MakeAtabIndex();
  EXPECT_EQ(Search("  hom", 10),
            (Found{{"HOMERUS", 12}, {"Homerica", 13}, {"HOM", 14}, {"HOMERI VITAE", 16}}));
  EXPECT_EQ(Search("  hom", 2), (Found{{"HOMERUS", 12}, {"Homerica", 13}}));
  EXPECT_EQ(Search("HOMERI ", 10), (Found{{"HOMERI VITAE", 16}}));
  EXPECT_EQ(Search("   ", 10), Found{});
  EXPECT_EQ(Search("", 10), Found{});
  EXPECT_EQ(Search("X", 10), Found{});
}

class CurrentAuthorTest : public CdromTest {
 protected:
  void TearDown() override {
    CloseAuthor();
    CdromTest::TearDown();
  }
};

TEST_F(CurrentAuthorTest, AMissingTextFileLeavesTheIdTableOpen) {
  WriteFile("TLG0007.IDT", Bytes{1, 2, 3});
  ::testing::internal::CaptureStderr();
  NewAuthor(7);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors, "Can't open text file TLG0007.TXT");
  ASSERT_NE(IdtFile(), nullptr);
  EXPECT_EQ(TextFile(), nullptr);
  std::array<std::uint8_t, 3> got{};
  EXPECT_EQ(IdtFile()->read(got.data(), got.size()), 3u);
  EXPECT_EQ(got[2], 3);
}

TEST_F(CurrentAuthorTest, NewAuthorReplacesTheFilesAndCloseAuthorClosesThem) {
  WriteFile("TLG0007.IDT", Bytes{1});
  WriteFile("TLG0007.TXT", Bytes{2});
  WriteFile("TLG0012.TXT", Bytes{3});
  NewAuthor(7);
  EXPECT_NE(IdtFile(), nullptr);
  EXPECT_NE(TextFile(), nullptr);
  ::testing::internal::CaptureStderr();
  NewAuthor(12);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Can't open idt file TLG0012.IDT");
  EXPECT_EQ(IdtFile(), nullptr);
  ASSERT_NE(TextFile(), nullptr);
  std::uint8_t byte = 0;
  EXPECT_EQ(TextFile()->read(&byte, 1), 1u);
  EXPECT_EQ(byte, 3);
  CloseAuthor();
  EXPECT_EQ(IdtFile(), nullptr);
  EXPECT_EQ(TextFile(), nullptr);
}

}  // namespace
