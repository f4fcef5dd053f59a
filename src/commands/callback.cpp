// CALLBACK: the Find menu.
#include "commands/callback.h"

#include "base/services.h"
#include "commands/mainscreen.h"
#include "commands/search.h"
#include "pattern/strsrch.h"
#include "ui/button.h"
#include "ui/list.h"

namespace {

constexpr const char* kModule = "callback";

// Source line reported for a Find menu item that does not exist (the
// menu has five; no input reaches it). Users and tests read the number,
// so it stays as it was when the line was first reported.
constexpr int kLineUnknownFindItem = 64;

}  // namespace

const char* const smlist[2] = {"Ignore Diacriticals", "Include Diacriticals"};

void GetWordList(std::int16_t selection_num, const char* /*selection*/) {
  switch (selection_num) {
    case WORKS:
      FindWorksWithPattern();
      break;
    case WORDLIST:
      WordListOption();
      break;
    case ALLTEXT:
      FindAllMatchesInText();
      break;
    case AUTHORS:
      FindApproxAuthors();
      break;
    case DIGNORE: {
      const int type = ChangeIgnoreSet();
      ChangeListItem(ButtonListHandle(HandleRecord<Button>(search_button)), DIGNORE,
                     smlist[type == 1 ? 1 : 0]);
      break;
    }
    default:
      FatalError(99, kModule, kLineUnknownFindItem);
  }
}
