// The sample corpus damaged in many ways, run through start-up and through
// the engine's operations: each damage ends the program with its one line
// and exit code, or the program goes on working.
#include "damaged_corpus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "base/tlgmem.h"
#include "citation/citation.h"
#include "citation/citlow.h"
#include "commands/makelist.h"
#include "corpus/atab.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/snlist.h"
#include "corpus/wcnts.h"
#include "corpus/wlist.h"
#include "pattern/ptree.h"
#include "search/work.h"

namespace reliability {
namespace {

using ::testing::ExitedWithCode;

// Homer: the Iliad (work 1) from block 0, the Odyssey (work 2) after it.
constexpr int kHomer = 12;
constexpr const char* kHomerIdt = "TLG0012.IDT";
constexpr const char* kHomerTxt = "TLG0012.TXT";

// The works of an author as the work list reads them.
struct WorkList {
  int count = 0;
  std::array<std::int16_t, 403> blocks{};
  std::array<std::int16_t, 403> numbers{};
};

WorkList ReadWorks(int author) {
  NewAuthor(author);
  std::array<char*, 404> names{};
  WorkList list;
  list.count = GetWorks(IdtFile(), names, list.blocks, list.numbers);
  freeNameList(names);
  return list;
}

// Opens a work as the text commands do: its start block, and the next
// work's start block as its end (-1 for the author's last work).
unsigned int OpenWork(int author, int work) {
  const WorkList list = ReadWorks(author);
  for (int i = 0; i < list.count; ++i) {
    if (list.numbers[static_cast<std::size_t>(i)] == work) {
      const int end = i + 1 < list.count ? list.blocks[static_cast<std::size_t>(i) + 1] : -1;
      return NewWork(TextFile(), "work", author, work, list.blocks[static_cast<std::size_t>(i)],
                     end, 0);
    }
  }
  return NewWork(TextFile(), "work", author, work, 0, -1, 0);
}

// The number of works in which the words of a pattern occur, or -1 when
// the pattern finds no word.
int WorksWithWord(const char* pattern) {
  FreeWordList();
  const std::int32_t words = CreateWordList(pattern, 1);
  if (words <= 0) return -1;
  std::uint16_t* serials = CreateSNList(match_words.data(), static_cast<int>(words));
  FreeWordList();
  FreeAWList();
  const int works = CreateAWList(serials);
  FreeAWList();
  return works;
}

// The position of the first record of the type in an ID table's bytes,
// found the way the lookups walk the table.
std::size_t RecordAt(const Bytes& idt, int type, std::size_t from = 0) {
  Bytes table = idt;
  table.resize(idt.size() + 65536, 0);
  const std::uint8_t* found = FindNextTypeCodeinBuf(table.data() + from, type);
  EXPECT_NE(found, nullptr) << "no record of type " << type;
  return found == nullptr ? 0 : static_cast<std::size_t>(found - table.data());
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t GetBigEndian(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// An author table entry: the 8-byte file name field, the name, 0xFF.
Bytes Entry(const std::string& file, const std::string& name) {
  std::string field = file;
  field.resize(8, ' ');
  Bytes entry(field.begin(), field.end());
  entry.insert(entry.end(), name.begin(), name.end());
  entry.push_back(0xFF);
  return entry;
}

Bytes AuthorTable(const std::vector<Bytes>& entries, bool with_end = true) {
  Bytes table;
  for (const Bytes& e : entries) table.insert(table.end(), e.begin(), e.end());
  if (with_end) {
    const Bytes end = Entry("*END", "");
    table.insert(table.end(), end.begin(), end.end());
  }
  table.resize(std::max<std::size_t>(table.size(), kAtabBytes), 0);
  return table;
}

std::vector<Bytes> SampleAuthors() {
  return {Entry("TLG0009", "Sappho"),
          Entry("TLG0012", "Homerus"),
          Entry("TLG0016", "Herodotus"),
          Entry("TLG0020", "Hesiodus"),
          Entry("TLG0031", "Novum Testamentum"),
          Entry("TLG0059", "Plato")};
}

// ---------------------------------------------------------------- start-up

struct StartCase {
  const char* what;
  std::function<void()> damage;
  int code;
  const char* line;
};

class StartUp : public DamagedCorpus {};

TEST_F(StartUp, EachDamagedCorpusFileEndsStartUpWithItsLine) {
  const StartCase cases[] = {
      {"word list missing", [this] { Remove("TLGWLIST.INX"); }, 2,
       "^Fatal error number 2 in init at line 139\n$"},
      {"canon text missing", [this] { Remove("DOCCAN1.TXT"); }, 2,
       "^Fatal error number 2 in init at line 139\n$"},
      {"word-list index cut", [this] { Truncate("TLGWLINX.INX", 700); }, 1,
       "^Could not read 701 bytes in init at line 102\n$"},
      {"counts index cut", [this] { Truncate("TLGWCINX.INX", 6000); }, 1,
       "^Could not read 6144 bytes in init at line 103\n$"},
      {"author/work index cut", [this] { Truncate("TLGAWLST.INX", 14000); }, 1,
       "^Could not read 14334 bytes in init at line 104\n$"},
      {"canon ID table cut", [this] { Truncate("DOCCAN1.IDT", 100); }, 1,
       "^Could not read 2048 bytes in init at line 105\n$"},
      {"author table missing", [this] { Remove("AUTHTAB.DIR"); }, 2,
       "^Fatal error number 2 in atab at line 172\n$"},
      {"author table cut", [this] { Truncate("AUTHTAB.DIR", 26623); }, 1,
       "^Could not read 26624 bytes in atab at line 173\n$"},
      {"author name of 101 characters",
       [this] {
         auto entries = SampleAuthors();
         entries[1] = Entry("TLG0012", std::string(101, 'H'));
         Put("AUTHTAB.DIR", AuthorTable(entries));
       },
       221, "^Fatal error number 221 in atab at line 82\n$"},
      {"851 entries",
       [this] {
         std::vector<Bytes> entries;
         for (int n = 1; n <= 851; ++n) {
           char file[16];
           std::snprintf(file, sizeof file, "TLG%04d", n);
           entries.push_back(Entry(file, "A"));
         }
         Put("AUTHTAB.DIR", AuthorTable(entries));
       },
       222, "^Fatal error number 222 in atab at line 183\n$"},
      {"author number 9216",
       [this] {
         auto entries = SampleAuthors();
         entries[5] = Entry("TLG9216", "Plato");
         Put("AUTHTAB.DIR", AuthorTable(entries));
       },
       220, "^Fatal error number 220 in atab at line 190\n$"},
      {"author file name without a number",
       [this] {
         auto entries = SampleAuthors();
         entries[0] = Entry("TLGXXXX", "Sappho");
         Put("AUTHTAB.DIR", AuthorTable(entries));
       },
       220, "^Fatal error number 220 in atab at line 190\n$"},
      {"no *END, zeros after the last entry",
       [this] { Put("AUTHTAB.DIR", AuthorTable(SampleAuthors(), false)); }, 220,
       "^Fatal error number 220 in atab at line 190\n$"},
  };
  for (const StartCase& c : cases) {
    const Bytes saved_wlist = Get("TLGWLIST.INX");
    const Bytes saved[] = {Get("DOCCAN1.TXT"),  Get("TLGWLINX.INX"), Get("TLGWCINX.INX"),
                           Get("TLGAWLST.INX"), Get("DOCCAN1.IDT"),  Get("AUTHTAB.DIR")};
    c.damage();
    EXPECT_EXIT(Initialize(), ExitedWithCode(c.code), c.line) << c.what;
    Put("TLGWLIST.INX", saved_wlist);
    const char* names[] = {"DOCCAN1.TXT",  "TLGWLINX.INX", "TLGWCINX.INX",
                           "TLGAWLST.INX", "DOCCAN1.IDT",  "AUTHTAB.DIR"};
    for (std::size_t i = 0; i < std::size(names); ++i) Put(names[i], saved[i]);
  }
}

TEST_F(StartUp, ANamedPipeInPlaceOfAFileIsAFileThatCannotBeOpened) {
  // None of them waits for a writer.
  Remove("TLGWLIST.INX");
  ASSERT_EQ(::mkfifo(Cd("TLGWLIST.INX").c_str(), 0600), 0);
  EXPECT_EXIT(Initialize(), ExitedWithCode(2), "^Fatal error number 2 in init at line 139\n$");
  Remove("TLGWLIST.INX");
  fs::copy_file(SampleDir() / "TLGWLIST.INX", Cd("TLGWLIST.INX"));
  fs::rename(root_ / "prog" / "pelmar.cfg", root_ / "prog" / "cfg.away");
  ASSERT_EQ(::mkfifo((root_ / "prog" / "pelmar.cfg").c_str(), 0600), 0);
  ASSERT_TRUE(plat::headless::addScript("Enter\n"));
  EXPECT_EXIT(Initialize(), ExitedWithCode(1), "^$");
  fs::remove(root_ / "prog" / "pelmar.cfg");
  fs::rename(root_ / "prog" / "cfg.away", root_ / "prog" / "pelmar.cfg");
  Remove(kHomerTxt);
  ASSERT_EQ(::mkfifo(Cd(kHomerTxt).c_str(), 0600), 0);
  Initialize();
  ::testing::internal::CaptureStderr();
  NewAuthor(kHomer);
  EXPECT_EQ(TextFile(), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Can't open text file TLG0012.TXT");
  CloseAuthor();
}

TEST_F(StartUp, AMissingOrShortConfigurationEndsWith1AndNoLine) {
  fs::remove(root_ / "prog" / "pelmar.cfg");
  ASSERT_TRUE(plat::headless::addScript("Enter\n"));
  EXPECT_EXIT(Initialize(), ExitedWithCode(1), "^$");
  WriteBytes(root_ / "prog" / "pelmar.cfg", Bytes(433, 0));
  EXPECT_EXIT(Initialize(), ExitedWithCode(1), "^$");
}

TEST_F(StartUp, ACdromDriveWithoutTheCorpusIsFatalError2) {
  WriteConfig(25);
  EXPECT_EXIT(Initialize(), ExitedWithCode(2), "^Fatal error number 2 in init at line 139\n$");
}

TEST_F(StartUp, AuthorTableFullOfEntriesWithoutEndLoadsWhatItHolds) {
  std::vector<Bytes> entries;
  for (int n = 1; n <= 400; ++n) {
    char file[16];
    std::snprintf(file, sizeof file, "TLG%04d", n);
    entries.push_back(Entry(file, std::string(60, 'N')));
  }
  Put("AUTHTAB.DIR", AuthorTable(entries, false));  // 400 entries of 69 bytes: the last is cut
  Initialize();
  EXPECT_EQ(ATAB_AUTH_COUNT + 1, static_cast<int>(kAtabBytes / 69) + 1);
  std::array<char, kAtabNameCopy + 1> name{};
  ATABNumbertoName(12, name.data());
  EXPECT_EQ(std::string(name.data()), std::string(60, 'N'));
}

TEST_F(StartUp, FlippedBitsInTheWordListLeaveSearchesWorking) {
  Bytes list = Get("TLGWLIST.INX");
  for (std::size_t i = 5; i < list.size(); i += 37) list[i] ^= 0x80;
  Put("TLGWLIST.INX", list);
  Initialize();
  for (const char* pattern : {"KAI", "A", "LOGO.", "QE#", "O(", "W", "E)N"}) {
    FreeWordList();
    const std::int32_t found = CreateWordList(pattern, 1);
    EXPECT_GE(found, 0) << pattern;
    EXPECT_LE(found, 100) << pattern;
    for (std::int32_t i = 0; i < found; ++i) {
      EXPECT_LT(std::strlen(match_words[static_cast<std::size_t>(i)]->word_text->text.data()),
                kWordTextSize);
    }
  }
  FreeWordList();
}

// ------------------------------------------------------ word list and counts

class WordLists : public DamagedCorpus {};

TEST_F(WordLists, AWordListCutInsideABlockIsAShortReadWhenTheBlockIsSearched) {
  Initialize();
  FreeWordList();
  ASSERT_GT(CreateWordList("KAI", 1), 0);
  const std::uint16_t block = match_words[0]->word_loc.start_wlblock;
  FreeWordList();
  Truncate("TLGWLIST.INX", block * kBlockSize + kBlockSize / 2);
  EXPECT_EXIT(
      {
        Initialize();
        CreateWordList("KAI", 1);
      },
      ExitedWithCode(1), "^Could not read 8192 bytes in wlist at line 254\n$");
}

TEST_F(WordLists, ACountsIndexThatDoesNotFitItsCountsFileIsFatal240AtStartUp) {
  Initialize();
  FreeWordList();
  ASSERT_GT(CreateWordList("KAI", 1), 0);
  const std::uint16_t block = match_words[0]->word_loc.start_wlblock;
  FreeWordList();
  const Bytes sound = Get("TLGWCINX.INX");
  const auto past = static_cast<std::uint32_t>(Get("TLGWCNTS.INX").size() + 1000);
  struct Case {
    const char* what;
    Bytes index;
  };
  Bytes decreasing = sound;
  PutBigEndian(decreasing, 4u * block + 4, GetBigEndian(sound, 4u * block) - 1);
  Bytes pointing_past = sound;
  for (std::size_t b = block + 1u; b < kCinxCount; ++b) PutBigEndian(pointing_past, 4 * b, past);
  const Case cases[] = {
      {"KAI's block ends before it begins", decreasing},
      {"KAI's block and all after it end past the counts file", pointing_past},
      {"all zero", Bytes(sound.size(), 0)},
      {"all 0xFF", Bytes(sound.size(), 0xFF)},
  };
  for (const Case& c : cases) {
    Put("TLGWCINX.INX", c.index);
    EXPECT_EXIT(Initialize(), ExitedWithCode(240),
                "^Fatal error number 240 in init at line [0-9]+\n$")
        << c.what;
  }
  Put("TLGWCINX.INX", sound);
}

TEST_F(WordLists, CountsThatCannotSayWhereAWordOccursAreFatal241) {
  Initialize();
  ASSERT_GT(WorksWithWord("KAI"), 1);
  FreeWordList();
  ASSERT_GT(CreateWordList("KAI", 1), 0);
  const std::uint16_t block = match_words[0]->word_loc.start_wlblock;
  ASSERT_GT(match_words[0]->word_loc.WordNum, 1);  // an entry before KAI's
  FreeWordList();
  const Bytes cinx = Get("TLGWCINX.INX");
  const std::uint32_t begin = GetBigEndian(cinx, 4u * block);
  const Bytes sound = Get("TLGWCNTS.INX");
  struct Case {
    const char* what;
    Bytes counts;
  };
  // (A first entry that claims a length inside the block, 127 bytes say,
  // leads the walk onto other bytes read as entries: that is not told from
  // sound counts.)
  Case cases[] = {
      {"the block's first entry claims 32767 bytes", sound},
      {"every byte 0xFF", Bytes(sound.size(), 0xFF)},
  };
  cases[0].counts[begin + 1] = 0xFF;
  cases[0].counts[begin + 2] = 0xFF;
  for (const Case& c : cases) {
    Put("TLGWCNTS.INX", c.counts);
    EXPECT_EXIT(
        {
          Initialize();
          WorksWithWord("KAI");
        },
        ExitedWithCode(241), "^Fatal error number 241 in wcnts at line [0-9]+\n$")
        << c.what;
  }
  Put("TLGWCNTS.INX", sound);
}

// ------------------------------------------------------------- ID tables

class IdTables : public DamagedCorpus {};

// Each damage of Homer's ID table (most to its first work record, the
// Iliad's) with the line and exit code it ends the program with: when the
// work list is read, or, for what only a citation's lookup reads, when the
// Iliad is opened and the citation gone to.
TEST_F(IdTables, EachDamageOfATableIsFatalWithItsLine) {
  struct Case {
    const char* what;
    void (*change)(Bytes&);
    const char* go_to;  // null: the work list is read
    int code;           // -1: either of the line's codes
    const char* line;
  };
  const Case cases[] = {
      {"a new-work record of type 5", [](Bytes& idt) { idt[RecordAt(idt, kRecNewWork)] = 5; },
       nullptr, 210, "^Fatal error number 210 in citlow at line 914\n$"},
      {"a work record of length 0",
       [](Bytes& idt) {
         const std::size_t work = RecordAt(idt, kRecNewWork);
         idt[work + 1] = 0;
         idt[work + 2] = 0;
       },
       nullptr, 211, "^Fatal error number 211 in makelist at line 77\n$"},
      {"a work title of 150 bytes",
       [](Bytes& idt) {
         idt[RecordAt(idt, kRecAuthWorkDesc, RecordAt(idt, kRecNewWork)) + 2] = 150;
       },
       nullptr, 208, "^Fatal error number 208 in citlow at line 619\n$"},
      {"a level name of 150 bytes",
       [](Bytes& idt) { idt[RecordAt(idt, kRecLowLevDesc, RecordAt(idt, kRecNewWork)) + 2] = 150; },
       "1.50", 209, "^Fatal error number 209 in citlow at line 658\n$"},
      {"a block-end record among the sections of type 4",
       [](Bytes& idt) { idt[RecordAt(idt, kRecBlockEnd, RecordAt(idt, kRecNewWork))] = 4; },
       "1.600", 210, "^Fatal error number 210 in citation at line 455\n$"},
      {"a table of 65537 bytes", [](Bytes& idt) { idt.resize(65537, 0); }, nullptr, 218,
       "^Fatal error number 218 in citation at line 569\n$"},
      // The damages that would lose a work from the list.
      {"no bytes", [](Bytes& idt) { idt.clear(); }, nullptr, 206,
       "^Fatal error number 206 in makelist at line 77\n$"},
      {"random bytes",
       [](Bytes& idt) {
         std::uint32_t x = 12345;
         for (std::uint8_t& b : idt) {
           x = x * 1103515245u + 12345u;
           b = static_cast<std::uint8_t>(x >> 24);
         }
       },
       nullptr, -1, "^Fatal error number (206|210) in (makelist|citlow) at line [0-9]+\n$"},
      {"a work record of length 1",
       [](Bytes& idt) {
         const std::size_t work = RecordAt(idt, kRecNewWork);
         idt[work + 1] = 0x00;
         idt[work + 2] = 0x01;
       },
       nullptr, 213, "^Fatal error number 213 in makelist at line 92\n$"},
      {"a work record of length 0xFFFF",
       [](Bytes& idt) {
         const std::size_t work = RecordAt(idt, kRecNewWork);
         idt[work + 1] = 0xFF;
         idt[work + 2] = 0xFF;
       },
       nullptr, 213, "^Fatal error number 213 in makelist at line 92\n$"},
      {"a start block 0xFFFF",
       [](Bytes& idt) {
         const std::size_t work = RecordAt(idt, kRecNewWork);
         idt[work + 3] = 0xFF;
         idt[work + 4] = 0xFF;
       },
       nullptr, 214, "^Fatal error number 214 in makelist at line 100\n$"},
      {"the Odyssey before the Iliad",
       [](Bytes& idt) {
         const std::size_t iliad = RecordAt(idt, kRecNewWork);
         const std::size_t odyssey = iliad + (idt[iliad + 1] << 8 | idt[iliad + 2]);
         ASSERT_EQ(idt[odyssey], kRecNewWork);
         // The Iliad made to start a block after the Odyssey.
         const int block = (idt[odyssey + 3] << 8 | idt[odyssey + 4]) + 1;
         idt[iliad + 3] = static_cast<std::uint8_t>(block >> 8);
         idt[iliad + 4] = static_cast<std::uint8_t>(block);
       },
       nullptr, 214, "^Fatal error number 214 in makelist at line 100\n$"},
  };
  const Bytes sound = Get(kHomerIdt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes idt = sound;
    c.change(idt);
    Put(kHomerIdt, idt);
    const auto reach = [&c] {
      Initialize();
      if (c.go_to == nullptr) {
        ReadWorks(kHomer);
      } else {
        ASSERT_EQ(OpenWork(kHomer, 1), 1u);
        WorkGotoCit(c.go_to);
      }
    };
    if (c.code < 0) {
      EXPECT_DEATH(reach(), c.line);
    } else {
      EXPECT_EXIT(reach(), ExitedWithCode(c.code), c.line);
    }
  }
  Put(kHomerIdt, sound);
}

TEST_F(IdTables, AMissingIdTableLeavesNoWorksAndNoCitations) {
  Remove(kHomerIdt);
  Initialize();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ReadWorks(kHomer).count, 0);
  EXPECT_EQ(NewWork(TextFile(), "work", kHomer, 1, 0, 4, 0), 1u);
  EXPECT_EQ(WorkGotoCit("1.5"), 0u);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Can't open idt file TLG0012.IDT"),
            std::string::npos);
  CloseAuthor();
}

// ------------------------------------------------------------------ texts

class Texts : public DamagedCorpus {
 protected:
  // Changes the first byte of the author's text for which `pick` answers
  // true (the byte and the one after it given).
  template <typename Pick>
  void ChangeText(Pick pick, std::uint8_t to) {
    Bytes txt = Get(kHomerTxt);
    for (std::size_t i = 0; i + 1 < txt.size(); ++i) {
      if (pick(txt[i], txt[i + 1])) {
        txt[i] = to;
        Put(kHomerTxt, txt);
        return;
      }
    }
    ADD_FAILURE() << "no byte to change";
  }
};

TEST_F(Texts, FlippedIdBytesEndTheReadingOfTheWorkWithTheirError) {
  struct Case {
    const char* what;
    bool (*pick)(std::uint8_t, std::uint8_t);
    std::uint8_t to;
    int code;
    const char* line;
  };
  const Case cases[] = {
      // The level byte after left nibble 14 names level 5.
      {"level byte", [](std::uint8_t prev, std::uint8_t) { return prev == 0x81; }, 0x85, 203,
       "^Fatal error number 203 in citlow at line 217\n$"},
      // A line's ID byte becomes left nibble 15 with right nibble 3.
      {"special code",
       [](std::uint8_t b, std::uint8_t next) { return b >= 0x80 && next >= 0x80 && b == 0x91; },
       0xF3, 204, "^Fatal error number 204 in citlow at line 228\n$"},
      // A line's z byte number (right nibble 8) becomes right nibble 14,
      // a letter for a value of digits only.
      {"letter for digits",
       [](std::uint8_t b, std::uint8_t next) { return b == 0x88 && next >= 0x80; }, 0x8E, 205,
       "^Fatal error number 205 in citlow at line 324\n$"},
      // A byte of the author's number string loses bit 7.
      {"string byte", [](std::uint8_t b, std::uint8_t) { return b == 0xB0; }, 0x30, 212,
       "^Fatal error number 212 in citlow at line 240\n$"},
  };
  for (const Case& c : cases) {
    const Bytes saved = Get(kHomerTxt);
    if (c.code == 203) {
      // The first level byte that follows 0xEF.
      Bytes txt = Get(kHomerTxt);
      for (std::size_t i = 0; i + 1 < txt.size(); ++i) {
        if (txt[i] == 0xEF && txt[i + 1] == 0x81) {
          txt[i + 1] = c.to;
          break;
        }
      }
      Put(kHomerTxt, txt);
    } else {
      ChangeText(c.pick, c.to);
    }
    EXPECT_EXIT(
        {
          Initialize();
          OpenWork(kHomer, 1);
          // The damage stands in the work's first lines.
          WorkMoveLineIndex(1);
          WorkMoveLineIndex(1);
        },
        ExitedWithCode(c.code), c.line)
        << c.what;
    Put(kHomerTxt, saved);
  }
}

TEST_F(Texts, AnIdStringOf150CharactersIsFatal207) {
  Bytes txt = Get(kHomerTxt);
  ASSERT_EQ(txt[0], 0xDF);  // the author's number as a string
  for (std::size_t i = 1; i <= 150; ++i) txt[i] = 0xB1;
  Put(kHomerTxt, txt);
  EXPECT_EXIT(
      {
        Initialize();
        OpenWork(kHomer, 1);
      },
      ExitedWithCode(207), "^Fatal error number 207 in citlow at line 331\n$");
}

TEST_F(Texts, AWindowOfMoreThan1700LinesIsFatal99) {
  Bytes txt = Get(kHomerTxt);
  ASSERT_GE(txt.size(), 2 * kBlockSize);
  // Block 1 cut into lines of one letter each: 4095 lines.
  for (std::size_t i = kBlockSize; i + 1 < 2 * kBlockSize; i += 2) {
    txt[i] = 0x81;
    txt[i + 1] = 'A';
  }
  txt[2 * kBlockSize - 1] = 0;
  Put(kHomerTxt, txt);
  EXPECT_EXIT(
      {
        Initialize();
        OpenWork(kHomer, 1);
      },
      ExitedWithCode(99), "^Fatal error number 99 in work at line 512\n$");
}

TEST_F(Texts, ATextCutInsideTheWindowIsAShortRead) {
  Truncate(kHomerTxt, 2 * kBlockSize + 100);
  EXPECT_EXIT(
      {
        Initialize();
        OpenWork(kHomer, 1);
      },
      ExitedWithCode(1), "^Could not read 8192 bytes in work at line 489\n$");
}

TEST_F(Texts, AMissingTextFileLeavesTheWorkClosedAndTheProgramWorking) {
  Remove(kHomerTxt);
  Initialize();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(OpenWork(kHomer, 1), 0u);
  EXPECT_EQ(WorkMoveLineIndex(1), 0u);
  EXPECT_EQ(WorkGotoCit("1.5"), 0u);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Can't open text file TLG0012.TXT"),
            std::string::npos);
  // Another author still opens.
  EXPECT_EQ(OpenWork(9, 1), 1u);
  CloseAuthor();
}

TEST_F(Texts, OverLongCitationsAndPatternsAreRefusedAndTheWorkStays) {
  Initialize();
  ASSERT_EQ(OpenWork(kHomer, 1), 1u);
  ASSERT_EQ(WorkGotoCit("1.20"), 1u);
  const int line = WorkLineIndex();
  for (const std::string& cit : {std::string("1.2.3.4.5.6.7.8.9"), std::string(20, '1'),
                                 std::string("1.") + std::string(40, '5'), std::string(200, '.')}) {
    EXPECT_EQ(WorkGotoCit(cit.c_str()), 0u) << cit;
    EXPECT_EQ(WorkLineIndex(), line);
  }
  EXPECT_EQ(Parse(std::string(50, 'A').c_str()), 0u);
  EXPECT_EQ(Parse("A & B & C & D & E & F"), 0u);
  FreeWordList();
  EXPECT_EQ(CreateWordList(std::string(40, 'A').c_str(), 1), 0);
  CloseAuthor();
}

}  // namespace
}  // namespace reliability
