// The word index: the word list TLGWLIST.INX with its two-letter index
// TLGWLINX.INX, and the counts of every word per work TLGWCNTS.INX with
// their block index TLGWCINX.INX.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tlgbuild/idrun.h"

namespace tlgbuild {

inline constexpr std::uint32_t kWordListBlocks = 1204;
inline constexpr std::size_t kPairIndexSize = 701;
inline constexpr std::size_t kCountsIndexEntries = 1536;
inline constexpr std::size_t kMaxWordLength = 39;

// Occurrences of every word form, work by work.
class WordStats {
 public:
  struct Entry {
    std::string word;
    std::uint64_t total = 0;
    std::uint32_t last_serial = 0;
    // serial << 19 | count, one or more pieces per work, in serial order.
    std::vector<std::uint32_t> pieces;
  };
  static constexpr unsigned kCountBits = 19;

  // Words added from now on belong to the work with this serial number
  // (1..4778, increasing from call to call).
  void BeginWork(std::uint32_t serial) { serial_ = serial; }
  void Add(const std::string& word);

  const std::vector<Entry>& entries() const { return entries_; }
  std::uint64_t tokens() const { return tokens_; }

 private:
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::vector<Entry> entries_;
  std::uint32_t serial_ = 0;
  std::uint64_t tokens_ = 0;
};

struct WordIndexReport {
  std::uint32_t blocks_used = 0;
  std::uint64_t counts_bytes = 0;
};

// Writes the four files of the word index into `dir`.
WordIndexReport WriteWordIndex(const WordStats& stats, const std::filesystem::path& dir,
                               FormChooser& chooser);

// The counts entry of one word (exposed for tests of the count forms).
Bytes EncodeCountsEntry(const std::vector<std::uint32_t>& pieces, FormChooser& chooser);

}  // namespace tlgbuild
