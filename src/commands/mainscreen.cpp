// The main screen.
#include "commands/mainscreen.h"

#include <array>

#include "base/services.h"
#include "commands/callback.h"
#include "commands/info.h"
#include "commands/output.h"
#include "commands/search.h"
#include "commands/selection.h"
#include "commands/textcmd.h"
#include "commands/walk.h"
#include "output/savetext.h"
#include "ui/button.h"
#include "ui/entry.h"
#include "ui/notice.h"
#include "ui/txtwin.h"

Handle help_button = nullptr;
Handle search_button = nullptr;
Handle text_button = nullptr;
Handle info_button = nullptr;
Handle print_button = nullptr;
Handle quit_button = nullptr;
Handle word_entry = nullptr;
Handle author_entry = nullptr;
Handle work_entry = nullptr;
Handle cit_entry = nullptr;
Handle context_entry = nullptr;
Handle sfile_entry = nullptr;
Handle txtwin = nullptr;
Handle version_label = nullptr;

namespace {

// The commands of F1 to F9, in key order. F9 saves the current citation at
// once, under the current save file name.
constexpr std::array<FuncKeyProc, 9> kFunctionKeyCommands = {
    WordListOption, FindWorksWithPattern, FindApproxAuthors, GetTextForWord,  SetNextWork,
    GotoNextMatch,  GoToCitation,         PrintThisCit,      SaveCitationKey,
};

constexpr ItemProc kHelpCallback = HelpCallback;
constexpr ItemProc kTextListCallback = TextListCallback;
// The Info menu's procedure answers a value that the list does not use.
constexpr ItemProc kInformation = [](std::int16_t item, const char* text) {
  Information(item, text);
};
constexpr ItemProc kOutputCallback = OutputCallback;
constexpr ItemProc kSetWord = SetWord;
constexpr ItemProc kSetAuthor = SetAuthor;
constexpr ItemProc kSetWork = SetWork;
constexpr TriggerProc kSetNewContext = SetNewContext;
constexpr TriggerProc kSaveTextTrigger = SaveTextTrigger;

}  // namespace

void BindFunctionKeys() {
  for (std::size_t key = 0; key < kFunctionKeyCommands.size(); ++key) {
    if (kFunctionKeyCommands[key] != nullptr) {
      BindFuncKey(static_cast<int>(key), kFunctionKeyCommands[key]);
    }
  }
}

void CreateMainScreen() {
  help_button = createOb(nullptr, ButtonObject, {W_X,        1,
                                                 W_Y,        1,
                                                 B_LABEL,    "[H]elp",
                                                 W_ALTKEY,   'H',
                                                 B_PROC,     nullptr,
                                                 L_TYPE,     1,
                                                 L_ITEMS,    "Keyboard",
                                                 "Patterns", "Commands",
                                                 nullptr,  //
                                                 L_PROC,     kHelpCallback,
                                                 END_LIST});
  search_button = createOb(nullptr, ButtonObject,
                           {W_X,
                            60,
                            W_Y,
                            1,
                            B_LABEL,
                            "[F]ind",
                            W_ALTKEY,
                            'F',
                            B_PROC,
                            nullptr,
                            L_TYPE,
                            1,
                            L_ITEMS,  //
                            "Works that contain pattern [F2]",
                            "Pattern in word list       [F1]",
                            "All Matches in All Text",
                            "Authors                    [F3]",
                            smlist[0],
                            nullptr,  //
                            L_PROC,
                            GetWordList,
                            END_LIST});
  text_button = createOb(nullptr, ButtonObject,
                         {W_X,
                          119,
                          W_Y,
                          1,
                          B_LABEL,
                          "[T]ext",
                          W_ALTKEY,
                          'T',
                          B_PROC,
                          nullptr,
                          L_ITEMS,  //
                          "Get current work      [F4]",
                          "Get next work in list [F5]",
                          "Search",
                          "Go To Citation        [F7]",
                          "Set Context          Alt-N",
                          nullptr,  //
                          L_PROC,
                          kTextListCallback,
                          END_LIST});
  info_button = createOb(nullptr, ButtonObject,
                         {W_X, 178, W_Y, 1, B_LABEL, "[I]nfo", W_ALTKEY, 'I', B_PROC, nullptr,
                          L_TYPE, 1, L_ITEMS, "Canon Info", "Citation Info", nullptr,  //
                          L_PROC, kInformation, END_LIST});
  print_button = createOb(nullptr, ButtonObject,
                          {W_X,
                           237,
                           W_Y,
                           1,
                           B_LABEL,
                           "[O]utput",
                           W_ALTKEY,
                           'O',
                           B_PROC,
                           nullptr,
                           L_TYPE,
                           1,
                           L_ITEMS,  //
                           "Print Current Citation [F8]",
                           "Print All Matches",
                           "Print Canon Information",
                           "Save Current Citation  [F9]",
                           "Save All Matches",
                           "Save Canon Info",
                           nullptr,  //
                           L_PROC,
                           kOutputCallback,
                           END_LIST});
  quit_button =
      createOb(nullptr, ButtonObject,
               {W_X, 312, W_Y, 1, B_LABEL, "[Q]uit", W_ALTKEY, 'Q', B_PROC, ExitProc, END_LIST});
  version_label =
      createOb(nullptr, ButtonObject,
               {W_X, 371, W_Y, 1, B_LABEL, "[      Pelmar Version 1.1       ]", END_LIST});
  word_entry = createOb(nullptr, EntryObject,
                        {W_X, 1, W_Y, 15, B_LABEL, "[P]attern", W_ALTKEY, 'P', B_PROC, nullptr,
                         L_PROC, kSetWord, L_TYPE, 0, E_WIDTH, 25, E_TYPE, 0, END_LIST});
  author_entry = createOb(nullptr, EntryObject,
                          {W_X, 312, W_Y, 15, B_LABEL, "[A]uthor", W_ALTKEY, 'A', B_PROC, nullptr,
                           L_PROC, kSetAuthor, E_WIDTH, 27, E_TYPE, 1, END_LIST});
  work_entry = createOb(nullptr, EntryObject,
                        {W_X, 1, W_Y, 33, B_LABEL, "[W]ork", W_ALTKEY, 'W', B_PROC, nullptr, L_PROC,
                         kSetWork, E_WIDTH, 36, E_TYPE, 1, END_LIST});
  cit_entry = createOb(nullptr, EntryObject,
                       {W_X, 389, W_Y, 33, B_LABEL, "[C]it.", W_ALTKEY, 'C', B_PROC, nullptr,
                        L_PROC, nullptr, E_WIDTH, 20, E_TYPE, 1, END_LIST});
  context_entry =
      createOb(nullptr, EntryObject,
               {W_X,       200,     W_Y,     80,     B_LABEL,   "Co[n]text",    W_ALTKEY,
                'N',       B_PROC,  nullptr, L_PROC, nullptr,   E_WIDTH,        15,
                E_VISIBLE, 0,       E_FIXED, 0,      E_TRIGGER, kSetNewContext, E_TYPE,
                2,         END_LIST});
  sfile_entry =
      createOb(nullptr, EntryObject,
               {W_X,       100,     W_Y,     80,     B_LABEL,   "[S]ave Filename", W_ALTKEY,
                'S',       B_PROC,  nullptr, L_PROC, nullptr,   E_WIDTH,           30,
                E_VISIBLE, 0,       E_FIXED, 0,      E_TRIGGER, kSaveTextTrigger,  E_TYPE,
                1,         END_LIST});
  txtwin = createOb(nullptr, TxtWinObject, {W_X, 1, W_Y, 51, T_COLUMNS, 70, T_ROWS, 11, END_LIST});
  // The window's keys first bring it up to a work opened since it was
  // drawn; every key it takes shows the current line's citation.
  (**txtwin).keyproc = TextWindowKey;
  TxtWinSetCitationProc(SetNewCit);
}

void BringUpMainScreen() {
  initWin();
  // The engine's progress and questions appear as notices on this screen.
  setEngineNotices(&kScreenNotices);
  BindFunctionKeys();
  CreateMainScreen();
  EntrySetValue(context_entry, "1");
  SetNewContext();
  EntrySetValue(sfile_entry, "plmrsave.btx");
  {
    // SetSaveFile may write the default name into its buffer.
    std::array<char, kSaveFilenameSize> name{};
    ReadEntry(sfile_entry, name, kSaveFilenameSize - 1);
    SetSaveFile(name.data());
  }
  EntrySelect(word_entry);
}

int ExitProc() {
  const bool yes = makeNotice("Do you really want to quit", 1, 2) != 0;
  noticeDown();
  if (!yes) return 1;
  FreeAll();
  ExitProgram(0);
}
