// SAVETEXT: citations of the open work saved to a text file.
#include "output/savetext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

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
std::string save_failure;

// Opens the save file afresh: created, or emptied if it exists.
void OpenSaveFile() {
  sfp = plat::dos::File::open(save_filename, plat::dos::Mode::WriteText);
  new_file = 0;
  if (sfp == nullptr) save_failure = SaveFailureNotice(save_filename);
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
    return -1;
  }
  // The record is made whole in memory and goes out in one write at the end
  // of the file (after anything another stream has appended meanwhile), so
  // that the file never ends inside a record: not when the disk is full, and
  // not when the program is ended in the middle of a walk.
  std::array<char, kCitStrSize> cit{};
  CitStrfromStruc(WorkCitStruct(), cit.data(), cit.size());
  std::string record(cit.data());
  record += '\n';

  // The context is cut at the work's first and last lines in the window:
  // a line of the work before or after, in a shared block, is not saved.
  const int first = std::max(Work.line_index - Work.context, std::max(Work.line_min, 0));
  const int last = std::min(Work.line_index + Work.context, Work.line_max);
  for (int line = first; line <= last; ++line) {
    const std::uint8_t* text = WorkTextLine(line);
    if (text == nullptr) {
      continue;
    }
    record.append(reinterpret_cast<const char*>(text),
                  static_cast<std::size_t>(TextLineEnd(text) - text));
    record += '\n';
  }
  record += kSeparator;
  record += '\n';
  if (!sfp->appendWhole(record)) {
    save_failure = SaveFailureNotice(save_filename);
    return -1;
  }
  return 1;
}

std::string SaveFailureNotice(const char* filename) {
  return std::string("  Could not write ") + filename + ": " + plat::dos::lastError() + "  ";
}

const char* SaveFailure() { return save_failure.c_str(); }

void CloseSaveFile() {
  sfp.reset();
  new_file = 0;
  save_filename[0] = '\0';
}
