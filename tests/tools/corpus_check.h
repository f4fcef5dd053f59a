// An independent reader of the corpus files, written from the reading rules
// and sharing no code with the builder, so that the builder's tests check
// its output against the readers' view rather than against itself.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tlgbuild/source.h"

namespace check {

using Bytes = std::vector<std::uint8_t>;
Bytes ReadFile(const std::filesystem::path& path);

struct Cit {
  std::array<std::string, 8> val;
  std::array<std::string, 8> desc;
};

// The ID-byte forms met while decoding: right nibbles 0..15 by left nibble
// 8..15, and the forms of the word counts.
struct FormsSeen {
  std::set<std::pair<int, int>> id_bytes;  // (left nibble, right nibble)
  std::set<std::string> counts;            // "item1", "item2", "small", "count1", "count15", "count16", "len1", "len2"
};

// Decodes the run at `pos`; returns the position after it. `special` gets
// the decode result (0, or the special code 8, 9, 10 of the last byte).
// Throws std::runtime_error on bytes the reader would refuse.
std::size_t DecodeRun(const Bytes& b, std::size_t pos, Cit& cit, FormsSeen* seen = nullptr,
                      int* special = nullptr);
int LvlCmp(const std::string& a, const std::string& b);
int CompareCit(const Cit& a, const Cit& b);

struct TextLine {
  std::uint32_t block = 0;
  std::size_t index_in_block = 0;
  Cit cit;
  std::string text;
};

// The lines of a text file, each block decoded from its own first line, and
// without the end-of-block line of each block. Checks the block layout.
std::vector<TextLine> ReadText(const std::filesystem::path& path, FormsSeen* seen,
                               std::vector<std::string>& problems);

struct IdtWork {
  int number = 0;
  std::uint16_t loc = 0;
  std::string title;
};
// Walks the ID table the way the work list does; checks lengths.
std::vector<IdtWork> ReadWorks(const Bytes& table, std::vector<std::string>& problems);

// The block that the citation lookup answers, or nothing.
std::optional<std::uint16_t> WhereisCit(const Bytes& table, const Cit& searched);

struct Word {
  std::uint32_t block = 0;
  int ordinal = 0;
  std::uint32_t frequency = 0;
  std::string text;
};
std::vector<Word> ReadWordList(const Bytes& list, std::vector<std::string>& problems);
int WordVal(const std::string& word);
// The blocks the word-list search reads for a two-letter value, and for a
// one-letter pattern.
std::pair<std::uint32_t, std::uint32_t> PairRange(const Bytes& linx, int v);
std::pair<std::uint32_t, std::uint32_t> LetterRange(const Bytes& linx, int letter_value);

// (serial, count) items of a word's counts entry.
std::vector<std::pair<int, std::uint32_t>> WordCounts(const Bytes& counts, const Bytes& cinx,
                                                     const Word& word, FormsSeen* seen);

struct Report {
  std::vector<std::string> problems;
  FormsSeen seen;
  std::map<int, std::uint32_t> blocks_by_author;  // text blocks of each author file
  std::map<std::pair<int, int>, std::pair<std::uint32_t, std::uint32_t>> work_blocks;  // first, last
  std::size_t words = 0;
  std::size_t lines = 0;
};

// Reads every file of the corpus in `dir` and checks what the readers rely
// on: file sizes, tables, the word list's order and index, that the counts
// of every word add up to its frequency, that every line's citation decodes
// the same from its block's start and across a three-block window, that
// the citation lookup and the scan of go-to-citation find every line, that
// opening every work finds its first line, and the canon of every work.
// With a source, also that every line's citation and text are the source's.
Report CheckCorpus(const std::filesystem::path& dir, const tlgbuild::Corpus* source = nullptr);

}  // namespace check
