// The pattern matcher over blocks shaped like the corpus: 8 KB of Beta Code
// lines with diacritical marks, ID bytes between the lines, NUL at the end.
// Each iteration scans a whole block the way the text search does: from
// the block start, again and again from the end of the last occurrence.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/strsrch.h"

namespace {

constexpr std::size_t kBlockSize = 8192;
constexpr int kBlocks = 16;

// Common words and forms with breathings, accents, iota subscripts and
// capitals, and rarer ones, in Beta Code.
const char* const kWords[] = {
    "KAI\\",     "DE\\",     "TO\\N",     "TH=S",        "TOU=",       "E)N",        "O(",
    "H(",        "TO\\",     "GA\\R",     "MH\\",        "OU)K",       "E)STI",      "PRO\\S",
    "AU)TO\\S",  "E)PI\\",   "TW=|",      "TH=|",        "LO/GOS",     "LO/GOU",     "LO/GW|",
    "LO/GON",    "QEO/S",    "QEOU=",     "*)/ANQRWPOS", "A)NQRW/POU", "*(/ELLHNES", "PO/LIN",
    "E)GE/NETO", "LE/GEI",   "DIALO/GOU", "E)PILO/GOU",  "YUXH/",      "SW=MA",      "*SWKRA/THS",
    "PA/NTA",    "OU)DE\\N", "A)LLA\\",   "W(S",         "GE",         "MEN",        "EI)=NAI",
    "KATA\\",    "PERI\\",   "U(PO\\",    "A)PO\\",
};

std::vector<std::uint8_t> MakeBlock(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
  std::uniform_int_distribution<int> line_length(40, 75);
  std::uniform_int_distribution<int> id_bytes(1, 4);
  std::uniform_int_distribution<int> id_value(0x80, 0xFF);
  std::uniform_int_distribution<int> punct(0, 9);
  std::string text;
  while (text.size() < kBlockSize - 100) {
    for (int n = id_bytes(rng); n > 0; --n) text += static_cast<char>(id_value(rng));
    const std::size_t line_start = text.size();
    const int length = line_length(rng);
    while (text.size() - line_start < static_cast<std::size_t>(length)) {
      text += kWords[word(rng)];
      const int p = punct(rng);
      text += p == 0 ? ", " : p == 1 ? ". " : " ";
    }
  }
  std::vector<std::uint8_t> block(text.begin(), text.end());
  block.resize(kBlockSize + 1, 0);  // the NUL padding of a block, and the NUL after it
  return block;
}

const std::vector<std::vector<std::uint8_t>>& Blocks() {
  static const std::vector<std::vector<std::uint8_t>> blocks = [] {
    std::vector<std::vector<std::uint8_t>> made;
    made.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) made.push_back(MakeBlock(1000 + static_cast<unsigned>(i)));
    return made;
  }();
  return blocks;
}

// All occurrences in a block, as the text search walks them.
int ScanBlock(const std::uint8_t* pattern, const std::vector<std::uint8_t>& block) {
  int count = 0;
  const std::uint8_t* start = block.data();
  const std::uint8_t* const end = block.data() + kBlockSize;
  while (start < end) {
    if (MatchPattern(pattern, start, static_cast<int>(end - start)) == nullptr) break;
    ++count;
    start = end_of_patt;
  }
  return count;
}

void BM_MatchPattern(benchmark::State& state, const char* pattern, int type) {
  searchtype = type;
  const auto* p = reinterpret_cast<const std::uint8_t*>(pattern);
  const auto& blocks = Blocks();
  std::size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    found += ScanBlock(p, blocks[i]);
    i = (i + 1) % blocks.size();
  }
  benchmark::DoNotOptimize(found);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBlockSize);
  state.counters["matches/block"] =
      benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
  searchtype = 0;
}

// A byte-by-byte scan that tries every start, for scale: what the skip
// table saves.
void BM_ByteByByteScan(benchmark::State& state, const char* pattern) {
  const std::string work = [pattern] {
    std::string w;
    for (const char* c = pattern; *c != '\0'; ++c) {
      if (std::string_view(igset[0]).find(*c) == std::string_view::npos) w += *c;
    }
    return w;
  }();
  std::array<bool, 256> ignored{};
  for (const char* c = igset[0]; *c != '\0'; ++c) ignored[static_cast<std::uint8_t>(*c)] = true;
  const auto& blocks = Blocks();
  std::size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    const std::uint8_t* text = blocks[i].data();
    for (std::size_t first = 0; first < kBlockSize; ++first) {
      std::size_t q = first;
      std::size_t k = 0;
      while (text[q] == static_cast<std::uint8_t>(work[k])) {
        if (++k == work.size()) break;
        ++q;
        while (ignored[text[q]]) ++q;
      }
      if (k == work.size()) {
        ++found;
        first = q;
      }
    }
    i = (i + 1) % blocks.size();
  }
  benchmark::DoNotOptimize(found);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBlockSize);
}

// The skip-table search (three or more characters).
BENCHMARK_CAPTURE(BM_MatchPattern, skip_LOGOS, "LOGOS", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, skip_LO_GOS_typed_accent, "LO/GOS", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, skip_ANQRWPOS, "ANQRWPOS", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, skip_KAI, "KAI", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, skip_absent_XRUSOS, "XRUSOS", 0);
// A common pair (KA of KAI and KATA) that begins no occurrence.
BENCHMARK_CAPTURE(BM_MatchPattern, skip_absent_KAS_among_KAI, "KAS", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, skip_type1_E_breathing_N, "E)N", 1);
BENCHMARK_CAPTURE(BM_ByteByByteScan, LOGOS, "LOGOS");
BENCHMARK_CAPTURE(BM_ByteByByteScan, absent_XRUSOS, "XRUSOS");
// The short search (one or two characters).
BENCHMARK_CAPTURE(BM_MatchPattern, short_DE, "DE", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, short_W, "W", 0);
// The regular-expression engine.
BENCHMARK_CAPTURE(BM_MatchPattern, regex_LOG_dot_hash, "LOG.#", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, regex_dot_OGOS, ".OGOS", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, regex_capital_A_NQRWP_dot_hash, "A)NQRWP.#", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, regex_class_closure, "[KT]A#I", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, regex_two_closures_absent, "A.#Q.#Z", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, regex_three_closures_absent, "A.#B.#C.#Z", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, regex_six_closures_absent, ".#.#.#.#.#.#Q", 0);
BENCHMARK_CAPTURE(BM_MatchPattern, regex_five_closures_common_absent, "A.#E.#O.#S.#N.#Q", 0);

}  // namespace

BENCHMARK_MAIN();
