// Pattern expressions evaluated against the word index of a built corpus:
// the works that contain them and how often, through the serial-number
// lists and the author/work list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "corpus/atab.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/snlist.h"
#include "corpus/wcnts.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/machine.h"
#include "search/ptree.h"
#include "shell/config.h"
#include "shell/tlgmem.h"
#include "tlgbuild/fixture.h"

namespace {

namespace fs = std::filesystem;

using Works = std::map<std::pair<int, int>, int>;  // (author, work) -> occurrences

// Loads the corpus in `corpus_dir` as start-up does, from drive D:.
class LoadedCorpus {
 public:
  LoadedCorpus(const fs::path& corpus_dir, const std::vector<tlgbuild::WorkLayout>& layout)
      : prog_(tlgbuild::MakeTempDir("pelmar_prog")), layout_(layout) {
    CFG cfg{};
    cfg.default_drive = 2;
    cfg.cdrom_drive = 3;
    cfg.printer_port_id = -1;
    std::strcpy(cfg.def_printer_type.data(), "NONE");
    const auto raw = EncodeConfig(cfg);
    std::ofstream(prog_ / "pelmar.cfg", std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    old_dir_ = fs::current_path();
    fs::current_path(prog_);
    plat::machine::loadFromText("drive C = " + prog_.string() +
                                    "\ndrive D = " + corpus_dir.string() + "\ncurrent_drive = C\n",
                                "/");
    plat::headless::reset();
    plat::gfx::open();
    Initialize();
    MakeAtabIndex();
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
    for (const tlgbuild::WorkLayout& w : layout_) {
      if (slist[w.serial - 1] != 0) {
        works[{w.author, w.work}] = slist[w.serial - 1];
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

 private:
  fs::path prog_;
  fs::path old_dir_;
  std::vector<tlgbuild::WorkLayout> layout_;
};

// Work 7.1 holds KAI 5 times and DE twice, 7.2 KAI 5 times, 12.1 DE 3 times.
constexpr const char* kSource =
    "author 7 Testus\n"
    "work 1 Opus\n"
    "level line\n"
    "1\tKAI\\ LO/GOS KAI\\ DE\\ KAI/\n"
    "2\tKAI\\ E)/RGON KAI\\ DE\\ LO/GON\n"
    "work 2 Alterum\n"
    "level line\n"
    "1\tKAI\\ KAI\\ KAI\\ KAI\\ KAI\\ LO/GOU\n";
constexpr const char* kSource2 =
    "author 12 Alius\n"
    "work 1 Tertium\n"
    "level line\n"
    "1\tDE\\ DE\\ E)/RGA DE\\\n";

class ExpressionWorksTest : public ::testing::Test {
 protected:
  ExpressionWorksTest() : corpus_(TwoAuthors()), loaded_(corpus_.dir(), corpus_.report().layout) {}
  static tlgbuild::Corpus TwoAuthors() {
    tlgbuild::Corpus corpus;
    tlgbuild::ParseSource(kSource, "7.txt", corpus);
    tlgbuild::ParseSource(kSource2, "12.txt", corpus);
    return corpus;
  }
  tlgbuild::TempCorpus corpus_;
  LoadedCorpus loaded_;
};

TEST_F(ExpressionWorksTest, AndOrNotCombineTheWorksOfTheirPatterns) {
  const Works kai_de = {{{7, 1}, 7}};
  EXPECT_EQ(loaded_.Evaluate("KAI"), (Works{{{7, 1}, 5}, {{7, 2}, 5}}));
  EXPECT_EQ(loaded_.Evaluate("KAI & DE"), kai_de);
  EXPECT_EQ(loaded_.Evaluate("kai % de"), (Works{{{7, 1}, 7}, {{7, 2}, 5}, {{12, 1}, 3}}));
  EXPECT_EQ(loaded_.Evaluate("KAI ~ DE"), (Works{{{7, 2}, 5}}));
  EXPECT_EQ(loaded_.Evaluate("DE ~ KAI"), (Works{{{12, 1}, 3}}));
  EXPECT_EQ(loaded_.Evaluate("{KAI ~ DE} % E)/RGA"), (Works{{{7, 2}, 5}, {{12, 1}, 1}}));
}

TEST_F(ExpressionWorksTest, EveryMatchingWordOfAPatternCounts) {
  // LO/GOS, LO/GON and LO/GOU.
  EXPECT_EQ(loaded_.Evaluate("LOGO."), (Works{{{7, 1}, 2}, {{7, 2}, 1}}));
  EXPECT_EQ(loaded_.Evaluate("E)/RGON & LOGO."), (Works{{{7, 1}, 3}}));
  EXPECT_EQ(loaded_.Evaluate("E)/RG.."), (Works{{{7, 1}, 1}}));  // one letter each
}

TEST_F(ExpressionWorksTest, APatternWithoutWordsCountsAsNoWorks) {
  EXPECT_EQ(loaded_.Evaluate("ZZZ"), std::nullopt);
  EXPECT_EQ(loaded_.Evaluate("ZZZ % QQQ"), std::nullopt);
  EXPECT_EQ(loaded_.Evaluate("KAI & ZZZ"), Works{});
  EXPECT_EQ(loaded_.Evaluate("ZZZ & KAI"), Works{});
  EXPECT_EQ(loaded_.Evaluate("ZZZ % DE"), (Works{{{7, 1}, 2}, {{12, 1}, 3}}));
  EXPECT_EQ(loaded_.Evaluate("KAI ~ ZZZ"), (Works{{{7, 1}, 5}, {{7, 2}, 5}}));
  EXPECT_EQ(loaded_.Evaluate("ZZZ ~ KAI"), Works{});
  EXPECT_EQ(loaded_.Evaluate("& KAI"), Works{});
}

TEST_F(ExpressionWorksTest, TheRightHandPatternIsSearchedFirst) {
  // An Escape waiting stops the first search only: that side gives no list.
  plat::headless::pushKey(plat::key::kEscape);
  EXPECT_EQ(loaded_.Evaluate("KAI % DE"), (Works{{{7, 1}, 5}, {{7, 2}, 5}}));
  plat::headless::pushKey(plat::key::kEscape);
  EXPECT_EQ(loaded_.Evaluate("DE % KAI"), (Works{{{7, 1}, 2}, {{12, 1}, 3}}));
}

}  // namespace
