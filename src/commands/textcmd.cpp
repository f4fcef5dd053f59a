// The text commands.
#include "commands/textcmd.h"

#include <array>
#include <cstdlib>

#include "commands/mainscreen.h"
#include "commands/selection.h"
#include "commands/walk.h"
#include "corpus/awlst.h"
#include "search/work.h"
#include "ui/entry.h"
#include "ui/notice.h"
#include "ui/txtwin.h"

namespace {

// Characters of a citation and of a context read from their entries.
constexpr std::size_t kCitChars = 79;
constexpr std::size_t kContextChars = 19;

bool WorkChosen() { return work_is_set != 0 && WorkListsHeld() != 0; }

}  // namespace

void GetTextForWord() {
  if (!WorkChosen()) {
    ShowNotice("     No work selected yet     ", 1);
    return;
  }
  if (OpenCurrentWork() == 1) {
    ShowText();
  } else {
    ShowNotice("Can not find match or open work", 1);
  }
}

void SetNextWork() {
  if (WorkListsHeld() == 0) {
    ShowNotice("     No more works or authors    ", 2);
    return;
  }
  const int before = CurrentAWIndex();
  const std::uint16_t opened = WalkToNextMatch();
  if (CurrentAWIndex() != before) ShowSelection();
  if (opened == 1) {
    // The entries name the new work: the window shows it at once.
    ShowText();
  } else {
    // A walk that left the open work for works without a match opened none
    // to show: the window is emptied, as the entries name the list's end.
    if (CurrentAWIndex() != before) blankText(txtwin);
    ShowNotice("     No more works or authors    ", 2);
  }
}

void GotoNextMatch() {
  if (!WorkChosen()) {
    ShowNotice("    No work specified yet     ", 2);
    return;
  }
  if (text_search == 0) {
    ShowNotice("    No pattern specified yet     ", 2);
    return;
  }
  if (work_is_open == 0) {
    // The chosen work was never opened: its first match is the next one.
    const std::uint16_t found = OpenCurrentWork() == 1 ? 1 : WalkToNextMatch();
    if (found == 0) ShowWalkEnd(WalkPlace{});
    ShowMatch(found);
    return;
  }
  const WalkPlace here = CurrentWalkPlace();
  const std::uint16_t found = GoToNextMatchCitation();
  if (found == 0) ShowWalkEnd(here);
  ShowMatch(found);
}

void GoToCitation() {
  if (!WorkChosen()) {
    ShowNotice("     No work specified yet     ", 2);
    return;
  }
  const bool opened_here = work_is_open == 0;
  if (work_is_open == 0 && OpenCurrentWork() == 0 && text_search != 0) {
    // A work without a match still has citations to go to.
    const std::uint16_t search = text_search;
    text_search = 0;
    OpenCurrentWork();
    text_search = search;
  }
  std::array<char, kCitChars + 1> cit{};
  ReadEntry(cit_entry, cit, kCitChars);
  makeNotice("  Looking for citation  ", 2, 0);
  const unsigned int found = work_is_open != 0 ? WorkGotoCit(cit.data()) : 0;
  noticeDown();
  if (found == 1) {
    ShowText();
  } else {
    // A work opened for the go-to is shown where it opened.
    if (opened_here && work_is_open != 0) ShowText();
    ShowNotice("  Can not find this citation  ", 2);
  }
}

void TextListCallback(std::int16_t selection_num, const char* /*selection*/) {
  switch (selection_num) {
    case OPENCURR:
      GetTextForWord();
      break;
    case OPENNEXT:
      SetNextWork();
      break;
    case SEARCHCURR: {
      Pattern pattern{};
      if (!ReadParsedPattern(pattern, nullptr)) break;
      text_search = 1;
      word_is_set = 1;
      GetTextForWord();
      text_search = 0;
      break;
    }
    case GOTOCIT:
      GoToCitation();
      break;
    case SETCONTEXT:
      SetAttributes(context_entry, {E_VISIBLE, 1, END_LIST});
      break;
    default:
      break;
  }
}

void SetNewContext() {
  std::array<char, kContextChars + 1> text{};
  ReadEntry(context_entry, text, kContextChars);
  // A number of at most 19 characters read as a decimal and kept as a
  // signed 16-bit value, as a 16-bit conversion would.
  const long number = std::strtol(text.data(), nullptr, 10);
  const auto context = static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFF));
  if (context != 0) WorkChangeContext(context);
}

void TextWindowKey(Handle handle, std::uint16_t key, std::uint16_t mod) {
  getEditKey(handle, key, mod);
}
