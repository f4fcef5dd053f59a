// The output commands.
#include "commands/output.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/intr.h"
#include "canon/canon.h"
#include "commands/mainscreen.h"
#include "commands/selection.h"
#include "commands/walk.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "output/print.h"
#include "output/savetext.h"
#include "platform/printer.h"
#include "search/work.h"
#include "ui/entry.h"
#include "ui/notice.h"
#include "ui/win.h"

namespace {

// The Output menu's items.
enum OutputItem {
  kPrintCurrent = 0,
  kPrintAll = 1,
  kPrintCanon = 2,
  kSaveCurrent = 3,
  kSaveAll = 4,
  kSaveCanon = 5,
};

constexpr const char* kOffline = "Printer Offline -- Unable to print";
constexpr const char* kNoSearch = "     No search performed yet     ";
constexpr const char* kEscapeToStop = "Press <Escape> to Stop";

// The passage around the open work's current line, in Greek. False once
// the printer output took a byte no more: the walk stops there.
bool PrintPassage() {
  InitializePrinter(greek);
  // The passage is cut at the work's first and last lines in the window: the
  // line table is handed over from the work's first line on.
  const int first = std::clamp(Work.line_min, 0, std::max(Work.line_index, 0));
  PrintContext(Work.linestart.data() + first, static_cast<std::int16_t>(Work.line_max - first),
               static_cast<std::int16_t>(Work.line_index - first),
               static_cast<std::int16_t>(Work.context));
  return !plat::printer::writeFailed();
}

// Lets go of the printer and tells what went wrong with the printing, if
// anything: a printer that took no byte is offline, as before printing; a
// command that failed or never ended is named with what it did.
void ReleasePrinter() {
  const plat::printer::Outcome outcome = plat::printer::release();
  switch (outcome.fault) {
    case plat::printer::Fault::None:
      return;
    case plat::printer::Fault::Offline:
      ShowNotice(kOffline, 2);
      return;
    case plat::printer::Fault::Command:
    case plat::printer::Fault::Pages: {
      const std::string notice = "  Unable to print: " + outcome.reason + "  ";
      ShowNotice(notice.c_str(), 2);
      return;
    }
  }
}

// A save that failed stops the walk; its notice comes once the walk's
// notice is down.
bool save_failed = false;

bool SaveMatch() {
  if (SaveCurrentCit() >= 0) return true;
  save_failed = true;
  return false;
}

// Print All and Save All walk the author/work list from its first entry: it
// must still be there, with the work lists the walk rebuilds from it.
bool MatchesToWalk() {
  if (word_is_set != 0 && WorkListsHeld() != 0) return true;
  ShowNotice(kNoSearch, 2);
  return false;
}

// After a walk the Author and Work entries and the text window show the
// same match, as F6 shows a match: the one an Escape stopped the walk at,
// or, when the walk ran to the list's end, the last match put out (from),
// its match highlighted. A walk that found no match empties the window.
void ShowWhereTheWalkStands(std::uint16_t found, const WalkPlace& from) {
  if (found == 1 && WorkIsOpen() != 0 && work_is_open != 0) {
    ShowMatch(1);
    return;
  }
  ShowWalkEnd(from);
}

void RaiseWalkNotice(const char* notice) {
  makeNotice(notice, 3, 0);
  addToNotice(kEscapeToStop);
}

void PrintCanonInformation() {
  if (PrinterReady() == 0) {
    ShowNotice(kOffline, 2);
    return;
  }
  InitializePrinter(latin);
  const int printed = PrintCanon();
  if (printed == 0) {
    plat::printer::release();
    ShowNotice("   Error Printing Cannon  ", 2);
    return;
  }
  ReleasePrinter();
}

}  // namespace

int PrinterReady() {
  if (pelmar_cfg == nullptr) return 0;
  return PingPrinter(pelmar_cfg->printer_port_id);
}

void SetUpPrinter() {
  SelectPrinter(epson_fx);
  if (PrinterReady() != 0) {
    InitializePrinter(greek);
    plat::printer::release();
  }
}

std::uint16_t RewindToFirstMatch() {
  SetAWIndex(0);
  NewAuthor(AWAuthor(static_cast<std::uint16_t>(CurrentAWIndex())));
  // The Work entry takes the rebuilt lists, so that it never offers titles
  // that were released.
  WorksForAuthor();
  auth_index = 0;
  text_search = 1;
  work_is_set = 1;
  if (OpenCurrentWork() == 1) return 1;
  // A first work without a match, or a first author without any of its
  // listed works: the walk starts at the next work that holds one.
  return WalkToNextMatch();
}

int WalkMatches(std::uint16_t found, bool (*put_out)(), const char* notice) {
  RaiseWalkNotice(notice);
  int put = 0;
  WalkPlace last_put{};
  while (found == 1) {
    if (CheckForEscape() == 1) break;
    if (!put_out()) break;
    ++put;
    last_put = CurrentWalkPlace();
    const std::int16_t author = auth_index;
    found = GoToNextMatchCitation();
    // Crossing into the next author shows the work lists' notice in place
    // of this one.
    if (auth_index != author) RaiseWalkNotice(notice);
  }
  noticeDown();
  ShowWhereTheWalkStands(found, last_put);
  return put;
}

void OutputCallback(std::int16_t print_type, const char* /*print_selection*/) {
  if (work_is_open == 0) {
    ShowNotice("    No text retrieved yet    ", 2);
    return;
  }
  switch (print_type) {
    case kPrintCurrent:
      PrintThisCit();
      break;
    case kPrintAll:
      PrintAllCits();
      break;
    case kPrintCanon:
      PrintCanonInformation();
      break;
    case kSaveCurrent:
    case kSaveAll:
    case kSaveCanon:
      save_mode = static_cast<std::uint16_t>(print_type);
      SetAttributes(sfile_entry, {E_VISIBLE, 1, END_LIST});
      break;
    default:
      break;
  }
}

void PrintThisCit() {
  if (work_is_open == 0) {
    ShowNotice("     No text retrieved yet     ", 2);
    return;
  }
  if (PrinterReady() == 0) {
    ShowNotice(kOffline, 2);
    return;
  }
  makeNotice("     Printing current citation     ", 2, 0);
  PrintPassage();
  noticeDown();
  ReleasePrinter();
}

void PrintAllCits() {
  if (!MatchesToWalk()) return;
  const std::uint16_t found = RewindToFirstMatch();
  if (PrinterReady() == 0) {
    ShowNotice(kOffline, 2);
    ShowWhereTheWalkStands(found, WalkPlace{});
    return;
  }
  WalkMatches(found, PrintPassage, "     Printing ALL Citations     ");
  ReleasePrinter();
}

void SaveAllCits() {
  if (!MatchesToWalk()) return;
  save_failed = false;
  WalkMatches(RewindToFirstMatch(), SaveMatch, "     Saving ALL Citations     ");
  if (save_failed) ShowNotice(SaveFailure(), 2);
}

void SaveTextTrigger() {
  if (work_is_open == 0) {
    ShowNotice("No Text Retrieved Yet", 2);
    return;
  }
  std::array<char, kSaveFilenameSize> name{};
  ReadEntry(sfile_entry, name, kSaveFilenameSize - 1);
  SetSaveFile(name.data());
  switch (save_mode) {
    case kSaveCurrent:
      SaveCitationKey();
      break;
    case kSaveAll:
      SaveAllCits();
      break;
    case kSaveCanon:
      // The entry of the open work, which an author search since it was
      // opened may have taken out of the author/work list.
      // The file is started first if this is its first save, so that the
      // next citation saved does not empty it.
      if (!PrepareSaveFile()) {
        ShowNotice(SaveFailure(), 2);
        break;
      }
      CanBibGetBiblio(Work.author_num, Work.work_num);
      if (CanBibToDisk(name.data()) == 0) ShowNotice(SaveFailureNotice(name.data()).c_str(), 2);
      CanBibFree();
      break;
    default:
      break;
  }
  save_mode = kSaveCurrent;
}

void SaveCitationKey() {
  if (SaveCurrentCit() < 0) ShowNotice(SaveFailure(), 2);
}
