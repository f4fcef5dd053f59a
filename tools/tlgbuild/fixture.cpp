#include "tlgbuild/fixture.h"

#include <atomic>
#include <random>

namespace tlgbuild {

std::filesystem::path MakeTempDir(std::string_view prefix) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir =
        base / (std::string(prefix) + "-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  throw BuildError("no temporary directory can be made");
}

TempCorpus::TempCorpus(std::string_view source_text, const BuildOptions& options)
    : TempCorpus(ParseSourceText(source_text), options) {}

TempCorpus::TempCorpus(const Corpus& corpus, const BuildOptions& options)
    : dir_(MakeTempDir("tlgcorpus")) {
  try {
    report_ = BuildCorpus(corpus, dir_, options);
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    throw;
  }
}

TempCorpus::~TempCorpus() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace tlgbuild
