// SAVETEXT: citations of the open work saved to a text file.
#include "output/savetext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "citation/citation.h"
#include "platform/dosfile.h"
#include "search/text.h"
#include "search/work.h"

char save_filename[kSaveFilenameSize] = {};

namespace {

constexpr const char* kSeparator = "--------------------------";

// 1 while a change of name waits for the next save to open the file.
std::uint16_t new_file = 0;
std::unique_ptr<plat::dos::File> sfp;

// Opens the save file afresh: created, or emptied if it exists.
void OpenSaveFile() {
  sfp = plat::dos::File::open(save_filename, plat::dos::Mode::WriteText);
  new_file = 0;
}

bool WorkTextLoaded() {
  return Work.num_blocks_loaded > 0 && WorkTextLine(Work.line_index) != nullptr;
}

}  // namespace

void SetSaveFile(char* filename) {
  if (filename[0] == '\0') {
    // The caller's buffer holds at least the default name and its end.
    std::memcpy(filename, kDefaultSaveFile, std::strlen(kDefaultSaveFile) + 1);
  }
  if (std::strncmp(filename, save_filename, kSaveFilenameSize) != 0) {
    new_file = 1;
    std::strncpy(save_filename, filename, kSaveFilenameSize - 1);
    save_filename[kSaveFilenameSize - 1] = '\0';
  }
}

bool PrepareSaveFile() {
  if (sfp == nullptr || new_file == 1) {
    sfp.reset();
    OpenSaveFile();
  }
  return sfp != nullptr;
}

int SaveCurrentCit() {
  if (!WorkTextLoaded()) {
    return 0;
  }
  if (!PrepareSaveFile()) {
    return 0;
  }
  // Another stream may have appended to the file since the last record.
  sfp->seek(0, plat::dos::Whence::End);

  std::array<char, kCitStrSize> cit{};
  CitStrfromStruc(WorkCitStruct(), cit.data(), cit.size());
  sfp->write(cit.data(), std::strlen(cit.data()));
  sfp->write("\n");

  // The context is cut at the work's first and last lines in the window:
  // a line of the work before or after, in a shared block, is not saved.
  const int first = std::max(Work.line_index - Work.context, std::max(Work.line_min, 0));
  const int last = std::min(Work.line_index + Work.context, Work.line_max);
  for (int line = first; line <= last; ++line) {
    const std::uint8_t* text = WorkTextLine(line);
    if (text == nullptr) {
      continue;
    }
    sfp->write(text, static_cast<std::size_t>(TextLineEnd(text) - text));
    sfp->write("\n");
  }
  sfp->write(kSeparator);
  sfp->write("\n");
  sfp->flush();
  return 1;
}

void CloseSaveFile() {
  sfp.reset();
  new_file = 0;
  save_filename[0] = '\0';
}
