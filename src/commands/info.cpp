// INFO: the Info menu and the Help menu.
#include "commands/info.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "canon/canon.h"
#include "citation/citlow.h"
#include "commands/selection.h"
#include "search/work.h"
#include "ui/help.h"
#include "ui/notice.h"

namespace {

constexpr const char* kNoWork = "         No work opened yet        ";
constexpr const char* kCanonTitle =
    "              TLG Canon Bibliography for Current Work                    ";
// The title and the canon lines under it.
constexpr int kCanonBoxLines = kCanonInfoLines + 1;
constexpr int kCitationBoxLines = 10;
constexpr std::array<char, kCitLevels> kLevelNames = {'a', 'b', 'c', 'v', 'w', 'x', 'y', 'z'};

// A canon line as the notice shows it: at most 199 characters, and never
// wider than the title, which sets the box's width.
using CanonLine = std::array<char, 200>;

bool NoWorkOpen() {
  if (WorkIsOpen() != 0) return false;
  ShowNotice(kNoWork, 2);
  return true;
}

}  // namespace

int Information(std::int16_t info_type, const char* /*info_string*/) {
  switch (info_type) {
    case 0:
      CanonInfo();
      break;
    case 1:
      CitationInfo();
      break;
    default:
      break;
  }
  return 1;
}

void CanonInfo() {
  CanBibInit();
  if (NoWorkOpen()) return;
  makeNotice(kCanonTitle, kCanonBoxLines, 0);
  char** biblio = CanBibGetBiblio(Work.author_num, Work.work_num);
  const std::size_t width = std::min(std::strlen(kCanonTitle), CanonLine{}.size() - 1);
  for (int i = 0; i < kCanonInfoLines && biblio[i] != nullptr; ++i) {
    CanonLine line{};
    std::snprintf(line.data(), width + 1, "%s", biblio[i]);
    addToNotice(line.data());
  }
  WaitForKey();
  noticeDown();
  CanBibFree();
}

void CitationInfo() {
  if (NoWorkOpen()) return;
  const citation_t& cit = *WorkCitStruct();
  std::array<std::array<char, kCitationInfoChars + 1>, kCitLevels> lines{};
  std::size_t widest = 0;
  for (std::size_t level = 0; level < lines.size(); ++level) {
    std::snprintf(lines[level].data(), lines[level].size(), "Level %c:  %-20s %-20s",
                  kLevelNames[level], cit[level].level_desc, cit[level].level_val);
    widest = std::max(widest, std::strlen(lines[level].data()));
  }
  // A line wider than the first would reach past the box, whose width the
  // first line sets: every line is padded to the widest.
  for (auto& line : lines) {
    const std::size_t len = std::strlen(line.data());
    std::fill(line.begin() + static_cast<std::ptrdiff_t>(len),
              line.begin() + static_cast<std::ptrdiff_t>(widest), ' ');
    line[widest] = '\0';
  }
  makeNotice(lines[0].data(), kCitationBoxLines, 0);
  for (std::size_t level = 1; level < lines.size(); ++level) addToNotice(lines[level].data());
  WaitForKey();
  noticeDown();
}

void HelpCallback(std::int16_t help_type, const char* /*help_selection*/) { help(help_type); }
