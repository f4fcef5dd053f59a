// The word-list search on a synthetic corpus whose word list fills its
// 1204 blocks (some 835 000 word forms): the whole list with a wildcard
// pattern, the blocks of one letter, and the blocks of one letter pair with
// the skip-table and the short-pattern search. Each iteration is one
// CreateWordList call, the way the word-list command makes it; every
// pattern finds fewer than 100 words, so no notice waits for a key.
//
// The corpus is built once at start into a temporary directory (about 8 s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_machine.h"
#include "corpus/init.h"
#include "corpus/inxfile.h"
#include "corpus/wlist.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tlgbuild/fixture.h"
#include "tlgbuild/synth.h"
#include "ui/notice.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kKeyY = 0x1579;

// The blocks a pattern's search reads.
int BlocksOf(const char* pattern, bool asks) {
  WORDTEXT text{};
  std::strncpy(text.text.data(), pattern, text.text.size() - 1);
  MassageWord(text.text.data(), text.m_text.data());
  WORD word{};
  word.word_text = &text;
  if (asks) plat::headless::pushKey(kKeyY);
  if (BlockExtent(&word) == 0) return 0;
  return word.word_loc.end_wlblock - word.word_loc.start_wlblock + 1;
}

void BM_CreateWordList(benchmark::State& state, const char* pattern, bool asks) {
  plat::headless::reset();
  const int blocks = BlocksOf(pattern, asks);
  std::int32_t found = 0;
  for (auto _ : state) {
    // Yes to the whole-list question; elsewhere a key that the first
    // Escape poll throws away, since the headless keyboard ends a program
    // that polls a million times with no key ever coming.
    plat::headless::pushKey(kKeyY);
    found = CreateWordList(pattern, 1);
    benchmark::DoNotOptimize(found);
    FreeWordList();
  }
  state.counters["words"] = static_cast<double>(found);
  state.counters["blocks"] = blocks;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(blocks) * 8192);
}

BENCHMARK_CAPTURE(BM_CreateWordList, whole_list_regex, ".OGOS", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateWordList, one_letter_regex, "K.#OGOS", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateWordList, letter_pair_skip_table, "KABAIS", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateWordList, letter_pair_short, "KA", false)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path corpus = tlgbuild::MakeTempDir("wordlist_bench_corpus");
  const fs::path prog = tlgbuild::MakeTempDir("wordlist_bench_prog");
  tlgbuild::SynthOptions options;
  options.authors = 20;
  options.works = 60;
  options.mean_lines = 2500;
  options.vocabulary = 0;  // as many word forms as fill the word list
  const tlgbuild::BuildReport report = tlgbuild::BuildSyntheticCorpus(options, corpus);
  std::fprintf(stderr, "corpus: %llu word forms in %u word-list blocks\n",
               static_cast<unsigned long long>(report.words), report.word_list_blocks_used);

  bench::SetUpMachine(prog, corpus);
  // The notices are drawn and the question asked as in the program.
  setEngineNotices(&kScreenNotices);
  Initialize();

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(corpus);
  fs::remove_all(prog);
  return 0;
}
