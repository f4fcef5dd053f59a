// Test corpora for the open work: a corpus built by the corpus builder on
// drive D, works opened as the text commands open them, and the current
// line read back as text and dotted citation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "corpus/author.h"
#include "corpus/file.h"
#include "platform/machine.h"
#include "search/text.h"
#include "search/work.h"
#include "tlgbuild/fixture.h"

namespace worktest {

inline tlgbuild::SourceWork MakeWork(
    int number, std::string title, std::vector<std::string> levels,
    const std::vector<std::pair<std::string, std::string>>& lines) {
  tlgbuild::SourceWork work;
  work.number = number;
  work.title = std::move(title);
  work.levels = std::move(levels);
  for (const auto& [cit, text] : lines) {
    work.lines.push_back({cit, text, ""});
  }
  return work;
}

inline tlgbuild::SourceAuthor MakeAuthor(int number, std::string name,
                                         std::vector<tlgbuild::SourceWork> works) {
  tlgbuild::SourceAuthor author;
  author.number = number;
  author.name = std::move(name);
  author.works = std::move(works);
  return author;
}

// A corpus built into a temporary directory that is drive D (the CD-ROM
// drive) while the object lives.
class WorkCorpus {
 public:
  explicit WorkCorpus(const tlgbuild::Corpus& corpus) : corpus_(corpus) { MapDrive(); }
  explicit WorkCorpus(const std::filesystem::path& dir) : dir_(dir) { MapDrive(); }
  ~WorkCorpus() {
    CloseAuthor();
    plat::machine::reset();
  }
  WorkCorpus(const WorkCorpus&) = delete;
  WorkCorpus& operator=(const WorkCorpus&) = delete;

  const std::filesystem::path& dir() const { return corpus_ ? corpus_->dir() : dir_; }

  // Every work of the built corpus, in serial order.
  const std::vector<tlgbuild::WorkLayout>& Layouts() const { return corpus_->report().layout; }

  const tlgbuild::WorkLayout& Layout(int author, int work) const {
    const auto& layout = corpus_->report().layout;
    const auto it = std::find_if(layout.begin(), layout.end(), [&](const tlgbuild::WorkLayout& w) {
      return w.author == author && w.work == work;
    });
    EXPECT_NE(it, layout.end()) << author << "." << work;
    return *it;
  }

  // The work's end block as the work list gives it: the block where the
  // author's next work starts, -1 for the author's last work.
  int EndBlock(int author, int work) const {
    const auto& layout = corpus_->report().layout;
    for (std::size_t i = 0; i + 1 < layout.size(); ++i) {
      if (layout[i].author == author && layout[i].work == work) {
        return layout[i + 1].author == author ? static_cast<int>(layout[i + 1].start_block) : -1;
      }
    }
    return -1;
  }

  // Makes the author current and opens the work, as opening the current
  // work does.
  unsigned int Open(int author, int work, bool search = false) const {
    NewAuthor(author);
    return NewWork(TextFile(), "work", author, work,
                   static_cast<int>(Layout(author, work).start_block), EndBlock(author, work),
                   search ? 1 : 0);
  }

 private:
  void MapDrive() {
    plat::machine::loadFromText("drive D = " + dir().string() + "\n", dir().string());
    SetCDROMLetter(3);
  }

  std::optional<tlgbuild::TempCorpus> corpus_;
  std::filesystem::path dir_;
};

inline std::string LineText(int index) {
  const std::uint8_t* text = WorkTextLine(index);
  if (text == nullptr) {
    return "<none>";
  }
  return std::string(reinterpret_cast<const char*>(text),
                     reinterpret_cast<const char*>(TextLineEnd(text)));
}

inline std::string CurrentText() { return LineText(WorkLineIndex()); }

// The levels below the work of the current citation, dotted ("2.15").
inline std::string CurrentCit() {
  const citation_t& cit = *WorkCitStruct();
  std::string dotted;
  for (int level = kLevelV; level <= kLevelZ; ++level) {
    const char* val = cit[static_cast<std::size_t>(level)].level_val;
    if (val[0] == '\0') {
      continue;
    }
    if (!dotted.empty()) {
      dotted += '.';
    }
    dotted += val;
  }
  return dotted;
}

// The first block of the window.
inline int WindowFirstBlock() { return Work.curr_block - Work.num_blocks_loaded; }

}  // namespace worktest
