#include "tlgbuild/idtable.h"

#include <stdexcept>

namespace tlgbuild {
namespace {
constexpr std::uint8_t kNewAuthor = 1;
constexpr std::uint8_t kNewWork = 2;
constexpr std::uint8_t kNewSection = 3;
constexpr std::uint8_t kSectionStart = 8;
constexpr std::uint8_t kSectionEnd = 9;
constexpr std::uint8_t kBlockEnd = 10;
constexpr std::uint8_t kAuthWorkDesc = 16;
constexpr std::uint8_t kLowLevDesc = 17;
}  // namespace

void IdTableWriter::Put16(Bytes& bytes, std::size_t at, std::size_t value) {
  if (value > 0xFFFF) throw std::length_error("a field of more than 16 bits");
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

void IdTableWriter::AppendDescription(std::uint8_t type, int level_byte, const std::string& text) {
  if (text.size() > 149) throw std::length_error("a description of more than 149 bytes");
  table_.push_back(type);
  table_.push_back(static_cast<std::uint8_t>(level_byte));
  table_.push_back(static_cast<std::uint8_t>(text.size()));
  table_.insert(table_.end(), text.begin(), text.end());
}

void IdTableWriter::BeginAuthor(const std::string& a_value, const std::string& name) {
  author_at_ = table_.size();
  table_.insert(table_.end(), {kNewAuthor, 0, 0, 0, 0});
  CitationValues view{};
  RunWriter(view, chooser_, table_).Set(kLevelA, a_value, Relative::kForbidden);
  AppendDescription(kAuthWorkDesc, kLevelA, name);
}

void IdTableWriter::BeginWork(const std::string& b_value, const std::string& title,
                              const std::vector<std::string>& level_names, int top_level,
                              std::uint32_t first_block, bool section_per_top_value) {
  work_at_ = table_.size();
  table_.insert(table_.end(), {kNewWork, 0, 0, 0, 0});
  Put16(table_, work_at_ + 3, first_block);
  CitationValues view{};
  RunWriter(view, chooser_, table_).Set(kLevelB, b_value, Relative::kForbidden);
  AppendDescription(kAuthWorkDesc, kLevelB, title);
  for (std::size_t i = 0; i < level_names.size(); ++i) {
    const int level = top_level + static_cast<int>(i);
    AppendDescription(kLowLevDesc, kLevelZ - level, level_names[i]);
  }
  top_level_ = top_level;
  split_sections_ = section_per_top_value && top_level != kLevelZ;
  in_work_ = true;
  in_section_ = false;
}

void IdTableWriter::AppendRun(std::uint8_t type, const CitationValues& values) {
  table_.push_back(type);
  CitationValues view{};
  RunWriter(view, chooser_, table_).SetFrom(top_level_, values, Relative::kForbidden);
}

void IdTableWriter::OpenSection(std::uint32_t block, const CitationValues& values) {
  table_.insert(table_.end(), {kNewSection, 0, 0});
  Put16(table_, table_.size() - 2, block);
  AppendRun(kSectionStart, values);
  in_section_ = true;
  block_ = block;
}

void IdTableWriter::CloseSection() {
  AppendRun(kBlockEnd, last_);
  AppendRun(kSectionEnd, last_);
  in_section_ = false;
}

void IdTableWriter::AddLine(std::uint32_t block, const CitationValues& values) {
  if (!in_work_) throw std::logic_error("a line outside a work");
  if (in_section_ && split_sections_ && values[top_level_] != last_[top_level_]) {
    CloseSection();
  }
  if (!in_section_) {
    OpenSection(block, values);
  } else if (block != block_) {
    if (block != block_ + 1) throw std::logic_error("a section skips a block");
    // The section goes on in the next block: the citation at the end of
    // the block it leaves.
    AppendRun(kBlockEnd, last_);
    block_ = block;
  }
  last_ = values;
}

void IdTableWriter::EndWork() {
  if (in_section_) CloseSection();
  Put16(table_, work_at_ + 1, table_.size() - work_at_);
  in_work_ = false;
}

Bytes IdTableWriter::Finish() {
  if (in_work_) EndWork();
  Put16(table_, author_at_ + 1, table_.size() - author_at_);
  table_.push_back(0);
  return std::move(table_);
}

}  // namespace tlgbuild
