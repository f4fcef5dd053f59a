// Citation lookup over ID tables and texts written by the corpus builder:
// every work's first block, and the block of every line of every work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/tlgmem.h"
#include "citation/citation.h"
#include "corpus/file.h"
#include "platform/dosfile.h"
#include "platform/machine.h"
#include "tlgbuild/fixture.h"

namespace {

namespace fs = std::filesystem;

struct Line {
  citation_t cit;
  std::uint16_t block;
};

// Every line of a TLG text file with the citation in force there, read
// block by block as the work text does: each block is decoded on its own
// and ends at its end-of-block code or at its NUL padding.
std::vector<Line> ReadLines(plat::dos::File* txt) {
  std::vector<Line> lines;
  std::vector<std::uint8_t> block(kBlockSize + 1, 0);
  for (std::uint16_t n = 0;; ++n) {
    MoveToBlock(txt, n);
    if (txt->read(block.data(), kBlockSize) != kBlockSize) {
      break;
    }
    citation_t cit{};
    const std::uint8_t* p = block.data();
    while (*p != 0) {
      p = DecodeBinCitBuf(p, &cit);
      if (DecodeResult() != 0) {
        break;
      }
      lines.push_back(Line{cit, n});
      while (*p != 0 && *p < 0x80) {
        ++p;
      }
    }
  }
  return lines;
}

std::string Dotted(const citation_t& cit) {
  char text[kCitStrSize];
  CitStrfromStruc(&cit, text, sizeof text);
  return text;
}

// A table loaded from a corpus drive, given back at the end.
struct LoadedTable {
  explicit LoadedTable(const std::string& dos_name) {
    auto file = plat::dos::File::open(dos_name, plat::dos::Mode::ReadBinary);
    table = CitationLoadFromIdt(file.get());
  }
  ~LoadedTable() {
    if (table != nullptr) TLGfree(table);
  }
  LoadedTable(const LoadedTable&) = delete;
  LoadedTable& operator=(const LoadedTable&) = delete;
  std::uint8_t* table = nullptr;
};

// The works of an author's ID table as the work list reads them: number,
// first block and title.
struct WorkRecord {
  std::uint16_t number;
  std::uint16_t block;
  std::string title;
};

std::vector<WorkRecord> WalkWorks(const std::uint8_t* table) {
  std::vector<WorkRecord> works;
  citation_t cit{};
  const std::uint8_t* p = FindNextTypeCodeinBuf(table, kRecNewWork);
  while (p != nullptr) {
    std::uint16_t len = 0;
    std::uint16_t loc = 0;
    const std::uint8_t* next = DecodeNewAuthWork(p, &len, &loc, &cit);
    if (next != nullptr && *next == kRecAuthWorkDesc) {
      DecodeAuthWorkDesc(next, &cit);
    }
    int number = 0;
    const char* rest = nullptr;
    ParseLevelValue(cit[kLevelB].level_val, &number, &rest);
    works.push_back(WorkRecord{static_cast<std::uint16_t>(number), loc, cit[kLevelB].level_desc});
    p = FindNextTypeCodeinBuf(p + len, kRecNewWork);
  }
  return works;
}

// Checks one author of the corpus on drive D: the block of every work and
// of every line; answers the works found.
std::vector<WorkRecord> CheckAuthor(int author) {
  char name[16];
  std::snprintf(name, sizeof name, "D:TLG%04d.IDT", author);
  LoadedTable idt(name);
  EXPECT_NE(idt.table, nullptr) << name;
  if (idt.table == nullptr) return {};
  std::snprintf(name, sizeof name, "D:TLG%04d.TXT", author);
  auto txt = plat::dos::File::open(name, plat::dos::Mode::ReadBinary);
  EXPECT_NE(txt, nullptr) << name;
  if (txt == nullptr) return {};

  const std::vector<Line> lines = ReadLines(txt.get());
  EXPECT_FALSE(lines.empty()) << name;
  std::map<int, std::uint16_t> first_block;  // work number -> block of its first line
  for (const Line& line : lines) {
    int work = 0;
    const char* rest = nullptr;
    ParseLevelValue(line.cit[kLevelB].level_val, &work, &rest);
    first_block.emplace(work, line.block);
    std::uint16_t block = 0;
    EXPECT_NE(WhereisCit(idt.table, &line.cit, &block), nullptr) << Dotted(line.cit);
    EXPECT_EQ(block, line.block) << name << " " << Dotted(line.cit);
  }

  const std::vector<WorkRecord> works = WalkWorks(idt.table);
  EXPECT_EQ(works.size(), first_block.size()) << name;
  for (const WorkRecord& work : works) {
    citation_t cit{};
    std::snprintf(cit[kLevelA].level_val, kCitLevLen, "%04d", author);
    std::snprintf(cit[kLevelB].level_val, kCitLevLen, "%03d", work.number);
    std::uint16_t block = 0;
    EXPECT_NE(WhereisCit(idt.table, &cit, &block), nullptr) << Dotted(cit);
    EXPECT_EQ(block, work.block) << Dotted(cit);
    EXPECT_EQ(block, first_block[work.number]) << Dotted(cit);
  }
  return works;
}

// Maps drive D to a corpus directory for the test's lifetime.
class CorpusDrive {
 public:
  explicit CorpusDrive(const fs::path& dir) {
    plat::machine::loadFromText("drive D = " + dir.string() + "\n", "/");
  }
  ~CorpusDrive() { plat::machine::reset(); }
  CorpusDrive(const CorpusDrive&) = delete;
  CorpusDrive& operator=(const CorpusDrive&) = delete;
};

std::string Words(int n) {
  static const char* const kWords[] = {"KAI\\",      "LO/GOS", "E)GE/NETO", "TOU=", "QEOU=",
                                       "A)/NQRWPOS", "E)N",    "A)RXH=|",   "H)=N", "O("};
  std::string text;
  for (int i = 0; i < 7; ++i) {
    text += kWords[(n * 7 + i * 3) % 10];
    text += ' ';
  }
  return text;
}

// Author 7: a work of three books of 300 lines (some lines with a letter
// after the number) over several blocks, a short work sharing its block, a
// work of three levels; author 12: one short work.
tlgbuild::Corpus MakeCorpus() {
  tlgbuild::Corpus corpus;
  tlgbuild::SourceAuthor seven;
  seven.number = 7;
  seven.name = "Testus";
  tlgbuild::SourceWork books;
  books.number = 1;
  books.title = "Opus magnum";
  books.levels = {"book", "line"};
  int n = 0;
  for (int book = 1; book <= 3; ++book) {
    for (int line = 1; line <= 300; ++line) {
      books.lines.push_back({std::to_string(book) + "." + std::to_string(line), Words(n++), ""});
      if (line % 97 == 0) {
        books.lines.push_back(
            {std::to_string(book) + "." + std::to_string(line) + "a", Words(n++), ""});
      }
    }
  }
  tlgbuild::SourceWork fragments;
  fragments.number = 2;
  fragments.title = "Fragmenta";
  fragments.levels = {"fragment"};
  for (int line = 1; line <= 20; ++line) {
    fragments.lines.push_back({std::to_string(line), Words(n++), ""});
  }
  tlgbuild::SourceWork deep;
  deep.number = 3;
  deep.title = "Historiae";
  deep.levels = {"book", "chapter", "line"};
  for (int book = 1; book <= 2; ++book) {
    for (int chapter = 1; chapter <= 3; ++chapter) {
      for (int line = 1; line <= 90; ++line) {
        deep.lines.push_back(
            {std::to_string(book) + "." + std::to_string(chapter) + "." + std::to_string(line),
             Words(n++), ""});
      }
    }
  }
  seven.works = {books, fragments, deep};
  corpus.authors.push_back(seven);

  tlgbuild::SourceAuthor twelve;
  twelve.number = 12;
  twelve.name = "Alius";
  tlgbuild::SourceWork one;
  one.number = 1;
  one.title = "Epistula";
  one.levels = {"line"};
  for (int line = 1; line <= 50; ++line) {
    one.lines.push_back({std::to_string(line), Words(n++), ""});
  }
  twelve.works = {one};
  corpus.authors.push_back(twelve);
  return corpus;
}

TEST(BuiltCorpus, EveryWorkAndEveryLineIsFoundInItsBlock) {
  const tlgbuild::TempCorpus corpus(MakeCorpus());
  const CorpusDrive drive(corpus.dir());
  std::map<std::pair<int, int>, WorkRecord> found;
  for (int author : {7, 12}) {
    for (const WorkRecord& work : CheckAuthor(author)) {
      found.emplace(std::make_pair(author, work.number), work);
    }
  }
  const auto& layout = corpus.report().layout;
  ASSERT_EQ(found.size(), layout.size());
  for (const tlgbuild::WorkLayout& work : layout) {
    const auto it = found.find({work.author, work.work});
    ASSERT_NE(it, found.end()) << work.author << "." << work.work;
    EXPECT_EQ(it->second.block, work.start_block) << work.author << "." << work.work;
  }
  EXPECT_EQ(found.at({7, 1}).title, "Opus magnum");
  EXPECT_EQ(found.at({7, 3}).title, "Historiae");
  // The big work spans several blocks, and the next work begins in its
  // last one.
  auto layout_of = [&layout](int author, int work) {
    return *std::find_if(layout.begin(), layout.end(), [&](const tlgbuild::WorkLayout& w) {
      return w.author == author && w.work == work;
    });
  };
  EXPECT_GE(layout_of(7, 1).end_block, layout_of(7, 1).start_block + 2);
  EXPECT_EQ(layout_of(7, 2).start_block, layout_of(7, 1).end_block);
}

TEST(SampleCorpus, EveryWorkAndEveryLineIsFoundInItsBlock) {
  const fs::path dir = fs::path(PELMAR_BINARY_DIR) / "samples" / "corpus";
  if (!fs::is_directory(dir)) {
    GTEST_SKIP() << "no sample corpus at " << dir << " (target sample_corpus)";
  }
  const CorpusDrive drive(dir);
  int authors = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    int author = 0;
    char ext[4] = {};
    if (std::sscanf(file.c_str(), "%*1[Tt]%*1[Ll]%*1[Gg]%4d.%3s", &author, ext) == 2 &&
        (std::string(ext) == "IDT" || std::string(ext) == "idt")) {
      EXPECT_FALSE(CheckAuthor(author).empty()) << file;
      ++authors;
    }
  }
  EXPECT_GT(authors, 0);
}

}  // namespace
