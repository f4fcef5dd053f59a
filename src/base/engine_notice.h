// ENGINE_NOTICE: how the engine (the corpus and search rooms) shows its
// progress and asks its questions without knowing the screen. The command
// layer installs the screen's notices (ui/notice.h, kScreenNotices) when it
// brings up the main screen; the engine calls the functions below.
//
// Until notices are installed, and after setEngineNotices(nullptr), nothing
// is shown, a question is answered no (0) and no key is waited for: a
// program that never installs them cannot be asked, so the engine does the
// cautious thing.
#pragma once

#include <cstdint>

struct EngineNotices {
  // As makeNotice: the first line of a notice of `lines` lines; wait 0
  // returns at once, 1 waits for any key, 2 asks yes or no and answers 1
  // for yes.
  std::uint8_t (*show)(const char* text, int lines, int wait);
  // The next line of the notice that is up.
  void (*add)(const char* line);
  // Takes the notice down.
  void (*down)();
  // Waits for any key.
  void (*wait_for_key)();
};

// Installs `notices` (which must live as long as they are installed); null
// removes them.
void setEngineNotices(const EngineNotices* notices);

std::uint8_t EngineNotice(const char* text, int lines, int wait);
void EngineNoticeLine(const char* line);
void EngineNoticeDown();
void EngineWaitForKey();
