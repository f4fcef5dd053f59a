#include "tlgbuild/textfile.h"

#include <stdexcept>

namespace tlgbuild {

TextFileWriter::TextFileWriter(std::ostream& out, int max_lines_per_block, FormChooser& chooser)
    : out_(out), max_lines_(max_lines_per_block), chooser_(chooser) {
  block_.reserve(kBlockSize);
}

void TextFileWriter::BeginWork(int top_level) {
  top_level_ = top_level;
  new_work_ = true;
}

Bytes TextFileWriter::RunFor(const CitationValues& values, CitationValues& view,
                             bool block_start) const {
  Bytes run;
  RunWriter writer(view, chooser_, run);
  if (block_start) {
    view = CitationValues{};
    writer.Set(kLevelA, values[kLevelA], Relative::kForbidden);
    writer.Set(kLevelB, values[kLevelB], Relative::kForbidden);
    writer.SetFrom(top_level_, values, Relative::kForbidden);
  } else if (new_work_) {
    writer.Set(kLevelB, values[kLevelB], Relative::kForbidden);
    writer.SetFrom(top_level_, values, Relative::kForbidden);
  } else {
    int first = top_level_;
    while (first < kLevelCount && view[first] == values[first]) ++first;
    if (first == kLevelCount) throw std::logic_error("a line repeats the citation of the line before");
    writer.SetFrom(first, values, Relative::kAllowed);
  }
  return run;
}

std::uint32_t TextFileWriter::AddLine(const CitationValues& values, std::string_view text) {
  // A reader ends a line's ID bytes at its first text byte: without one,
  // the next line's ID bytes would run on from this line's and the two
  // lines would read as one.
  if (text.empty()) text = " ";
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool block_start = lines_in_block_ == 0;
    CitationValues view = view_;
    const Bytes run = RunFor(values, view, block_start);
    // The block keeps room for its end-of-block byte and at least one NUL.
    const bool fits = block_.size() + run.size() + text.size() + 2 <= kBlockSize &&
                      lines_in_block_ + 2 <= max_lines_;
    if (!fits) {
      if (block_start) throw std::logic_error("a line longer than a block");
      CloseBlock();
      continue;
    }
    block_.insert(block_.end(), run.begin(), run.end());
    block_.insert(block_.end(), text.begin(), text.end());
    ++lines_in_block_;
    view_ = view;
    new_work_ = false;
    return blocks_;
  }
  throw std::logic_error("a line that fits no block");
}

void TextFileWriter::CloseBlock() {
  block_.push_back(kEndOfBlock);
  block_.resize(kBlockSize, 0);
  out_.write(reinterpret_cast<const char*>(block_.data()), static_cast<std::streamsize>(block_.size()));
  block_.clear();
  lines_in_block_ = 0;
  ++blocks_;
}

std::uint32_t TextFileWriter::Finish() {
  if (lines_in_block_ > 0) CloseBlock();
  return blocks_;
}

}  // namespace tlgbuild
