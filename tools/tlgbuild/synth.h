// A synthetic corpus of any size up to the disc's: pseudo-Greek words with
// breathings, accents and iota subscripts, drawn with a Zipf-like frequency
// distribution, in works of one to five citation levels. The same seed and
// options give the same files, byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>

#include "tlgbuild/writer.h"

namespace tlgbuild {

struct SynthOptions {
  std::uint64_t seed = 1;
  int authors = 8;
  int works = 0;              // in the whole corpus; 0 means 3 per author
  int mean_lines = 200;       // per work
  std::uint32_t vocabulary = 5000;  // 0: as many word forms as fill the word list
  BuildOptions build;
};

// The size of the disc: 820 authors, 4778 works, a word list that fills its
// 1204 blocks and some 300 MB of text.
SynthOptions FullSizeOptions(std::uint64_t seed);

BuildReport BuildSyntheticCorpus(const SynthOptions& options, const std::filesystem::path& out_dir);

}  // namespace tlgbuild
