// Writing a TLG text file (an author's TLGnnnn.TXT, or the canon DOCCAN1.TXT):
// 8192-byte blocks of lines, each line a run of ID bytes and its text, each
// block closed by an end-of-block ID byte and NUL padding.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "tlgbuild/citation.h"
#include "tlgbuild/idrun.h"

namespace tlgbuild {

inline constexpr std::size_t kBlockSize = 8192;
// A window of three text blocks indexes at most 1700 lines; 566 lines a
// block (the end-of-block line counted) keeps every window within that.
inline constexpr int kMaxTextLinesPerBlock = 566;
// The canon indexes a block in 500 places.
inline constexpr int kMaxCanonLinesPerBlock = 499;

class TextFileWriter {
 public:
  TextFileWriter(std::ostream& out, int max_lines_per_block, FormChooser& chooser);

  // The next line starts a new work: its run sets level b again.
  void BeginWork(int top_level);
  // Appends one line whose citation is `values` (levels a and b set, the
  // levels from the work's top level down to z set, the others empty).
  // Returns the block that holds it. Every block's first line states the
  // whole citation, so that a reader can decode any block on its own. An
  // empty text is written as one blank, so that the line stays a line.
  std::uint32_t AddLine(const CitationValues& values, std::string_view text);
  // Closes the last block; returns the number of blocks written.
  std::uint32_t Finish();

  std::uint32_t blocks() const { return blocks_; }

 private:
  Bytes RunFor(const CitationValues& values, CitationValues& view, bool block_start) const;
  void CloseBlock();

  std::ostream& out_;
  int max_lines_;
  FormChooser& chooser_;
  Bytes block_;
  int lines_in_block_ = 0;
  std::uint32_t blocks_ = 0;
  CitationValues view_{};
  int top_level_ = kLevelZ;
  bool new_work_ = true;
};

}  // namespace tlgbuild
