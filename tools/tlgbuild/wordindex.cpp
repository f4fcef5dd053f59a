#include "tlgbuild/wordindex.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "tlgbuild/betacode.h"
#include "tlgbuild/textfile.h"
#include "tlgbuild/source.h"

namespace tlgbuild {
namespace {

constexpr std::uint32_t kPieceCountMask = (1u << WordStats::kCountBits) - 1;
constexpr std::size_t kMaxBlockCounts = 0xFFFF;
constexpr std::size_t kMaxEntryData = 0x7FFF;
constexpr std::uint8_t kRecordEnd = 0x80;

// Every way to write one item (a serial-number step and a count), shortest first.
std::vector<Bytes> ItemForms(std::uint32_t step, std::uint32_t count) {
  std::vector<Bytes> counts;  // the count field after a small count of 0
  if (count <= 127) counts.push_back({static_cast<std::uint8_t>(count)});
  if (count <= 0x7FFF) {
    counts.push_back({static_cast<std::uint8_t>(0x80 | (count >> 8)),
                      static_cast<std::uint8_t>(count & 0xFF)});
  }
  counts.push_back({0x00, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count & 0xFF)});

  std::vector<Bytes> forms;
  auto add = [&](const Bytes& head, const Bytes* tail) {
    Bytes b = head;
    if (tail != nullptr) b.insert(b.end(), tail->begin(), tail->end());
    forms.push_back(std::move(b));
  };
  const std::uint8_t small = count <= 3 ? static_cast<std::uint8_t>(count) : 0;
  if (step <= 31) {
    const auto one = [&](std::uint8_t c) { return Bytes{static_cast<std::uint8_t>((step << 2) | c)}; };
    if (small) add(one(small), nullptr);
    for (const Bytes& c : counts) add(one(0), &c);
  }
  const auto two = [&](std::uint8_t c) {
    return Bytes{static_cast<std::uint8_t>(0x80 | ((step >> 8) << 2) | c),
                 static_cast<std::uint8_t>(step & 0xFF)};
  };
  if (small) add(two(small), nullptr);
  for (const Bytes& c : counts) add(two(0), &c);
  std::stable_sort(forms.begin(), forms.end(),
                   [](const Bytes& x, const Bytes& y) { return x.size() < y.size(); });
  return forms;
}

void AppendFrequency(Bytes& out, std::uint64_t total) {
  std::array<std::uint8_t, 5> groups{};
  int n = 0;
  do {
    groups[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(0x80 | (total & 0x7F));
    total >>= 7;
  } while (total != 0);
  while (n > 0) out.push_back(groups[static_cast<std::size_t>(--n)]);
}

std::size_t FrequencySize(std::uint64_t total) {
  std::size_t n = 1;
  while (total >= 128) {
    total >>= 7;
    ++n;
  }
  return n;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw BuildError(path.string() + ": cannot be written");
}

}  // namespace

void WordStats::Add(const std::string& word) {
  auto [it, inserted] = ids_.try_emplace(word, static_cast<std::uint32_t>(entries_.size()));
  if (inserted) entries_.push_back(Entry{word, 0, 0, {}});
  Entry& e = entries_[it->second];
  ++e.total;
  ++tokens_;
  if (e.last_serial != serial_ || (e.pieces.back() & kPieceCountMask) == kPieceCountMask) {
    e.pieces.push_back(serial_ << kCountBits);
    e.last_serial = serial_;
  }
  ++e.pieces.back();
}

Bytes EncodeCountsEntry(const std::vector<std::uint32_t>& pieces, FormChooser& chooser) {
  Bytes data;
  std::uint32_t serial = 0;
  for (const std::uint32_t piece : pieces) {
    const std::uint32_t s = piece >> WordStats::kCountBits;
    std::uint32_t count = piece & kPieceCountMask;
    // A counter holds 16 bits; a larger count goes as several items, the
    // later ones with a step of 0.
    while (count > 0) {
      const std::uint32_t part = std::min<std::uint32_t>(count, 0xFFFF);
      const std::vector<Bytes> forms = ItemForms(s - serial, part);
      const Bytes& form = forms[chooser.Pick(forms.size(), 0x20000u | static_cast<std::uint32_t>(forms.size()))];
      data.insert(data.end(), form.begin(), form.end());
      serial = s;
      count -= part;
    }
  }
  if (data.size() > kMaxEntryData) throw BuildError("a word's counts take more than 32767 bytes");
  Bytes entry{0};
  const bool wide = data.size() > 127 || chooser.Pick(2, 0x30000u) == 1;
  if (wide) {
    entry.push_back(static_cast<std::uint8_t>(0x80 | (data.size() >> 8)));
    entry.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
  } else {
    entry.push_back(static_cast<std::uint8_t>(data.size()));
  }
  entry.insert(entry.end(), data.begin(), data.end());
  return entry;
}

WordIndexReport WriteWordIndex(const WordStats& stats, const std::filesystem::path& dir,
                               FormChooser& chooser) {
  const auto& entries = stats.entries();
  std::vector<std::string> keys(entries.size());
  std::vector<std::uint32_t> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    keys[i] = WordSortKey(entries[i].word);
    order[i] = static_cast<std::uint32_t>(i);
  }
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return keys[x] < keys[y]; });
  keys.clear();
  keys.shrink_to_fit();

  const std::filesystem::path list_path = dir / "TLGWLIST.INX";
  const std::filesystem::path counts_path = dir / "TLGWCNTS.INX";
  std::ofstream list(list_path, std::ios::binary | std::ios::trunc);
  std::ofstream counts(counts_path, std::ios::binary | std::ios::trunc);
  if (!list || !counts) throw BuildError(dir.string() + ": the word index cannot be written");

  std::vector<std::uint32_t> pair_block(kPairIndexSize + 1, UINT32_MAX);
  std::vector<std::uint64_t> block_offsets;
  Bytes block;
  Bytes block_counts;
  block.reserve(kBlockSize);
  std::uint64_t counts_offset = 0;
  std::uint32_t block_number = 0;
  std::uint32_t last_used = 0;

  // Past the last block the words are still laid out, unwritten, so that
  // the message can say how many blocks the list would need.
  std::uint32_t blocks_over = 0;
  auto close_block = [&]() {
    if (block_number >= kWordListBlocks) {
      ++blocks_over;
      block.clear();
      block_counts.clear();
      return;
    }
    if (!block.empty()) {
      block.push_back(kRecordEnd);
      last_used = block_number;
    }
    block.resize(kBlockSize, 0);
    list.write(reinterpret_cast<const char*>(block.data()), kBlockSize);
    block_offsets.push_back(counts_offset);
    counts.write(reinterpret_cast<const char*>(block_counts.data()),
                 static_cast<std::streamsize>(block_counts.size()));
    counts_offset += block_counts.size();
    block.clear();
    block_counts.clear();
    ++block_number;
  };

  for (const std::uint32_t id : order) {
    const WordStats::Entry& e = entries[id];
    if (e.total > 0xFFFFFFFFull) throw BuildError("word " + e.word + " occurs more than 2^32 - 1 times");
    const Bytes entry = EncodeCountsEntry(e.pieces, chooser);
    const std::size_t record = FrequencySize(e.total) + e.word.size();
    // Room for the record, the byte with bit 7 set after the block's last
    // word, and the NUL that ends the block's text for the matcher.
    if (!block.empty() && (block.size() + record + 2 > kBlockSize ||
                           block_counts.size() + entry.size() > kMaxBlockCounts)) {
      close_block();
    }
    const std::size_t pair = static_cast<std::size_t>(WordPairValue(e.word));
    if (pair_block[pair] == UINT32_MAX) pair_block[pair] = block_number;
    AppendFrequency(block, e.total);
    block.insert(block.end(), e.word.begin(), e.word.end());
    block_counts.insert(block_counts.end(), entry.begin(), entry.end());
  }
  if (block_number >= kWordListBlocks && !block.empty()) close_block();
  if (blocks_over > 0) {
    throw BuildError("the word list needs " + std::to_string(kWordListBlocks + blocks_over) + " blocks, " +
                     std::to_string(blocks_over) + " more than the " + std::to_string(kWordListBlocks) +
                     " TLGWLIST.INX holds");
  }
  while (block_number < kWordListBlocks) close_block();
  list.close();
  counts.close();
  if (!list || !counts) throw BuildError(dir.string() + ": the word index cannot be written");

  // The two-letter index. The reader searches the pair v from block
  // S(v) = L[0] + ... + L[v] to S(v) + L[v + j], the next nonzero entry
  // after v. So L[v] is the distance from the block where the previous
  // pair with words begins to the block where v's words begin; a pair that
  // begins in the same block as the one before gets 0, which stretches the
  // range of that pair over it.
  Bytes pair_index(kPairIndexSize, 0);
  std::uint32_t previous = 0;
  int last_pair = -1;
  for (std::size_t v = 0; v < kPairIndexSize; ++v) {
    if (pair_block[v] == UINT32_MAX) continue;
    const std::uint32_t step = pair_block[v] - previous;
    if (step > 255) {
      throw BuildError("the words before pair " + std::to_string(v) +
                       " take more than 255 word-list blocks");
    }
    pair_index[v] = static_cast<std::uint8_t>(step);
    previous = pair_block[v];
    last_pair = static_cast<int>(v);
  }
  // The last pair's range ends at the next nonzero entry; without one the
  // reader would search to its own bound. An entry in the last place ends
  // it at the last block that holds words.
  if (last_pair >= 0 && last_pair < static_cast<int>(kPairIndexSize) - 1) {
    std::uint32_t step = last_used - previous;
    if (step == 0 && previous + 1 < kWordListBlocks) step = 1;
    if (step > 255) throw BuildError("the last pair of letters takes more than 255 word-list blocks");
    pair_index[kPairIndexSize - 1] = static_cast<std::uint8_t>(step);
  }
  WriteFile(dir / "TLGWLINX.INX", pair_index);

  Bytes counts_index;
  counts_index.reserve(kCountsIndexEntries * 4);
  for (std::size_t b = 0; b < kCountsIndexEntries; ++b) {
    const std::uint64_t v = b < block_offsets.size() ? block_offsets[b] : counts_offset;
    if (v > 0xFFFFFFFFull) throw BuildError("the word counts take more than 4 GB");
    for (int shift = 24; shift >= 0; shift -= 8) {
      counts_index.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
  }
  WriteFile(dir / "TLGWCINX.INX", counts_index);

  WordIndexReport report;
  report.blocks_used = entries.empty() ? 0 : last_used + 1;
  report.counts_bytes = counts_offset;
  return report;
}

}  // namespace tlgbuild
