// The open work on a synthetic corpus: searching a whole long work for a
// word it does not hold (every window loaded, indexed and scanned), for its
// most frequent word with NextMatch to the work's end, for two words paired
// with and (the window moving one block at a time), and scrolling the whole
// work line by line.
//
// The corpus is built once at start into a temporary directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "corpus/author.h"
#include "corpus/file.h"
#include "pattern/ptree.h"
#include "pattern/strsrch.h"
#include "platform/machine.h"
#include "search/work.h"
#include "tlgbuild/fixture.h"
#include "tlgbuild/synth.h"

namespace {

namespace fs = std::filesystem;

tlgbuild::WorkLayout g_work;  // the longest work of author 1
int g_end_block = -1;         // its end block as the work list gives it
std::string g_common;         // its most frequent word, without marks
std::string g_second;         // its second most frequent word

int Blocks() { return static_cast<int>(g_work.end_block - g_work.start_block + 1); }

unsigned int Open(bool search) {
  return NewWork(TextFile(), "work", g_work.author, g_work.work,
                 static_cast<int>(g_work.start_block), g_end_block, search ? 1 : 0);
}

void BM_SearchWorkNoMatch(benchmark::State& state) {
  Parse("QQQQQ");
  for (auto _ : state) {
    benchmark::DoNotOptimize(Open(true));
  }
  state.counters["blocks"] = Blocks();
  state.SetBytesProcessed(state.iterations() * Blocks() * 8192);
}

void StepThrough(benchmark::State& state, const std::string& expression) {
  Parse(expression.c_str());
  int matches = 0;
  for (auto _ : state) {
    matches = 0;
    if (Open(true) != 0) {
      do {
        ++matches;
      } while (NextMatch() != 0);
    }
  }
  state.counters["matches"] = matches;
  state.counters["blocks"] = Blocks();
  state.SetBytesProcessed(state.iterations() * Blocks() * 8192);
}

void BM_NextMatchCommonWord(benchmark::State& state) { StepThrough(state, g_common); }

void BM_NextMatchAndPair(benchmark::State& state) {
  WorkChangeContext(2);
  StepThrough(state, g_common + " & " + g_second);
  WorkChangeContext(1);
}

void BM_ScrollWholeWork(benchmark::State& state) {
  int lines = 0;
  for (auto _ : state) {
    Open(false);
    lines = 1;
    while (WorkMoveLineIndex(1) != 0) ++lines;
  }
  state.counters["lines"] = lines;
  state.SetItemsProcessed(state.iterations() * lines);
}

BENCHMARK(BM_SearchWorkNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextMatchCommonWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextMatchAndPair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollWholeWork)->Unit(benchmark::kMillisecond);

// The words of the work's first blocks by frequency, marks dropped.
void PickWords(const fs::path& text_file) {
  std::map<std::string, int> counts;
  FILE* in = std::fopen(text_file.string().c_str(), "rb");
  if (in == nullptr) return;
  std::fseek(in, static_cast<long>(g_work.start_block) * 8192, SEEK_SET);
  std::string word;
  for (int c = std::fgetc(in), n = 0; c != EOF && n < 3 * 8192; c = std::fgetc(in), ++n) {
    if (c >= 'A' && c <= 'Z') {
      word += static_cast<char>(c);
    } else if (c == ' ' || c >= 0x80 || c == 0 || std::strchr(".,;:", c) != nullptr) {
      if (word.size() >= 3) ++counts[word];
      word.clear();
    }
  }
  std::fclose(in);
  std::pair<std::string, int> best{"KAI", 0};
  std::pair<std::string, int> next{"DE", 0};
  for (const auto& entry : counts) {
    if (entry.second > best.second) {
      next = best;
      best = entry;
    } else if (entry.second > next.second) {
      next = entry;
    }
  }
  g_common = best.first;
  g_second = next.first;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path corpus = tlgbuild::MakeTempDir("worksearch_bench_corpus");
  tlgbuild::SynthOptions options;
  options.authors = 2;
  options.works = 4;
  options.mean_lines = 6000;
  const tlgbuild::BuildReport report = tlgbuild::BuildSyntheticCorpus(options, corpus);
  // The longest work of the first author, and the block where the next
  // work of that author starts.
  const int author = report.layout.front().author;
  for (std::size_t i = 0; i < report.layout.size(); ++i) {
    const tlgbuild::WorkLayout& w = report.layout[i];
    if (w.author == author &&
        w.end_block - w.start_block >= g_work.end_block - g_work.start_block) {
      g_work = w;
      const bool next_same = i + 1 < report.layout.size() && report.layout[i + 1].author == author;
      g_end_block = next_same ? static_cast<int>(report.layout[i + 1].start_block) : -1;
    }
  }
  char name[16];
  std::snprintf(name, sizeof name, "TLG%04d.TXT", author);
  PickWords(corpus / name);
  std::fprintf(stderr, "work %d.%d: blocks %u to %u, %zu lines; words %s, %s\n", g_work.author,
               g_work.work, g_work.start_block, g_work.end_block, g_work.lines, g_common.c_str(),
               g_second.c_str());

  plat::machine::loadFromText("drive D = " + corpus.string() + "\n", corpus.string());
  SetCDROMLetter(3);
  NewAuthor(author);
  searchtype = 0;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseAuthor();
  plat::machine::reset();
  fs::remove_all(corpus);
  return 0;
}
