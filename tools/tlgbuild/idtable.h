// Writing an ID table (TLGnnnn.IDT, DOCCAN1.IDT): one author section with
// its work sections, closed by a type byte 0.
//
// Layout of a work section: the work record (type 2: length, first block,
// run setting b), the title (type 16, level b), the names of the lower
// levels (type 17), then one section per value of the work's top level
// (all lines in one section for a work cited by one level): new section
// (type 3: the block of the section's first line), section start (type 8:
// the first line's citation), one block-end record (type 10) for every
// block the section's lines touch, holding the citation of the section's
// last line in that block, and section end (type 9: the last line's
// citation). Every run in the table states the lower levels from the work's
// top level down, so that a reader walking from the work record finds the
// same values whatever it met before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tlgbuild/citation.h"
#include "tlgbuild/idrun.h"

namespace tlgbuild {

class IdTableWriter {
 public:
  explicit IdTableWriter(FormChooser& chooser) : chooser_(chooser) {}

  void BeginAuthor(const std::string& a_value, const std::string& name);
  void BeginWork(const std::string& b_value, const std::string& title,
                 const std::vector<std::string>& level_names, int top_level,
                 std::uint32_t first_block, bool section_per_top_value = true);
  // Called for every line of the work in order, with the block that holds it.
  void AddLine(std::uint32_t block, const CitationValues& values);
  void EndWork();
  // The whole table, closing type byte included.
  Bytes Finish();

 private:
  void OpenSection(std::uint32_t block, const CitationValues& values);
  void CloseSection();
  void AppendRun(std::uint8_t type, const CitationValues& values);
  void AppendDescription(std::uint8_t type, int level_byte, const std::string& text);
  static void Put16(Bytes& bytes, std::size_t at, std::size_t value);

  FormChooser& chooser_;
  Bytes table_;
  std::size_t author_at_ = 0;
  std::size_t work_at_ = 0;
  bool in_work_ = false;
  bool in_section_ = false;
  int top_level_ = kLevelZ;
  bool split_sections_ = true;
  std::uint32_t block_ = 0;
  CitationValues last_{};
};

}  // namespace tlgbuild
