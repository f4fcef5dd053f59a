// Canon fixtures: a corpus built by the corpus builder on drive D, with
// DOCCAN1.TXT open and the first 2048 bytes of DOCCAN1.IDT loaded as
// start-up leaves them; the collected table read back as strings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/tlgmem.h"
#include "canon/canon.h"
#include "corpus/file.h"
#include "corpus/init.h"
#include "platform/machine.h"
#include "tlgbuild/fixture.h"

namespace canontest {

// An author whose canon record is `canon`, with one work per entry of
// `works` (work number, canon lines) and one text line each.
inline tlgbuild::SourceAuthor Author(
    int number, std::vector<std::string> canon,
    const std::vector<std::pair<int, std::vector<std::string>>>& works) {
  tlgbuild::SourceAuthor author;
  author.number = number;
  author.name = "AUCTOR" + std::to_string(number);
  author.canon = std::move(canon);
  for (const auto& [work_num, lines] : works) {
    tlgbuild::SourceWork work;
    work.number = work_num;
    work.title = "OPUS" + std::to_string(work_num);
    work.levels = {"line"};
    work.canon = lines;
    work.lines.push_back({"1", "KAI\\", ""});
    author.works.push_back(std::move(work));
  }
  return author;
}

// `count` canon lines "<prefix> 1 xxx...", each `width` characters long.
inline std::vector<std::string> Lines(const std::string& prefix, int count,
                                      std::size_t width = 20) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    std::string line = prefix + " " + std::to_string(i) + " ";
    line.resize(width, 'x');
    lines.push_back(line);
  }
  return lines;
}

class CanonCorpus {
 public:
  explicit CanonCorpus(const tlgbuild::Corpus& corpus) : corpus_(corpus) {
    plat::machine::loadFromText("drive D = " + dir().string() + "\n", dir().string());
    SetCDROMLetter(3);
  }
  ~CanonCorpus() {
    TLGcantxt.reset();
    if (CANIDTbuf != nullptr) {
      TLGfree(CANIDTbuf);
      CANIDTbuf = nullptr;
    }
    CanBibFree();
    plat::machine::reset();
  }
  CanonCorpus(const CanonCorpus&) = delete;
  CanonCorpus& operator=(const CanonCorpus&) = delete;

  const std::filesystem::path& dir() const { return corpus_.dir(); }

  // Opens the canon as start-up does.
  void Open() {
    TLGcantxt = OpenTLG("DOCCAN1.TXT");
    ASSERT_NE(TLGcantxt, nullptr);
    auto idt = OpenTLG("DOCCAN1.IDT");
    ASSERT_NE(idt, nullptr);
    CANIDTbuf = static_cast<std::uint8_t*>(TLGmalloc(kCanIdtSize));
    ASSERT_EQ(idt->read(CANIDTbuf, kCanIdtSize), kCanIdtSize);
  }

  // Replaces the first block of DOCCAN1.TXT by `bytes`, padded with NUL
  // bytes; the ID table still places every record in that block.
  void ReplaceFirstBlock(std::vector<std::uint8_t> bytes) const {
    bytes.resize(kBlockSize, 0);
    std::fstream f(dir() / "DOCCAN1.TXT", std::ios::in | std::ios::out | std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }

  std::uintmax_t CanonBytes() const { return std::filesystem::file_size(dir() / "DOCCAN1.TXT"); }

 private:
  tlgbuild::TempCorpus corpus_;
};

// The table's lines up to the first null entry.
inline std::vector<std::string> Collected(char** table) {
  std::vector<std::string> lines;
  for (int i = 0; i < kCanBibLines && table[i] != nullptr; ++i) {
    lines.emplace_back(table[i]);
  }
  return lines;
}

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace canontest
