// A corpus loaded as start-up loads it, from drive D:, and pattern
// expressions evaluated against its word index as F2 evaluates them: the
// works that contain them and how often.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "base/config_fixture.h"
#include "base/tlgmem.h"
#include "corpus/atab.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/snlist.h"
#include "corpus/wcnts.h"
#include "pattern/ptree.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "tlgbuild/fixture.h"

namespace corpustest {

namespace fs = std::filesystem;

using Works = std::map<std::pair<int, int>, int>;  // (author, work) -> occurrences

// Loads the corpus in `corpus_dir` as start-up does, from drive D:.
class LoadedCorpus {
 public:
  explicit LoadedCorpus(const fs::path& corpus_dir) : prog_(tlgbuild::MakeTempDir("pelmar_prog")) {
    config_fixture::WriteCdromConfig(prog_);
    old_dir_ = fs::current_path();
    fs::current_path(prog_);
    plat::machine::loadFromText("drive C = " + prog_.string() +
                                    "\ndrive D = " + corpus_dir.string() + "\ncurrent_drive = C\n",
                                "/");
    plat::headless::reset();
    plat::gfx::open();
    Initialize();
    MakeAtabIndex();
    for (std::size_t i = 0; i < kSerialCount; ++i) {
      const std::uint8_t* entry = AWLSTbuf + 3 * i;
      if (GetAuthNum(entry) != 0) {
        serials_[static_cast<int>(i + 1)] = {GetAuthNum(entry), GetWorkNum(entry)};
      }
    }
  }
  ~LoadedCorpus() {
    FreeAWList();
    fs::current_path(old_dir_);
    plat::machine::reset();
    std::error_code ec;
    fs::remove_all(prog_, ec);
  }
  LoadedCorpus(const LoadedCorpus&) = delete;
  LoadedCorpus& operator=(const LoadedCorpus&) = delete;

  // The works of the expression's serial-number list with their counters;
  // nothing when the expression gives no list.
  std::optional<Works> Evaluate(const char* expression) {
    EXPECT_GT(Parse(expression), 0u) << expression;
    std::uint16_t* slist = SNListFromPTree(ParseTree());
    if (slist == nullptr) {
      return std::nullopt;
    }
    Works works;
    for (const auto& [serial, work] : serials_) {
      if (slist[serial - 1] != 0) {
        works[work] = slist[serial - 1];
      }
    }
    // The author/work list made from it names the same works.
    std::uint32_t total = 0;
    for (const auto& [key, count] : works) {
      total += static_cast<std::uint32_t>(count);
    }
    FreeAWList();
    EXPECT_EQ(CreateAWList(slist), static_cast<int>(works.size()));
    EXPECT_EQ(MatchTotal(), total);
    auto it = works.begin();
    for (std::uint16_t i = 0; i < AWSize() && it != works.end(); ++i, ++it) {
      EXPECT_EQ(AWAuthor(i), it->first.first);
      EXPECT_EQ(AWWork(i), it->first.second);
    }
    return works;
  }

  const std::map<int, std::pair<int, int>>& serials() const { return serials_; }

 private:
  fs::path prog_;
  fs::path old_dir_;
  std::map<int, std::pair<int, int>> serials_;  // the used slots of the author/work index
};

}  // namespace corpustest
