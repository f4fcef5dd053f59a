// Notices: framed boxes of centred text lines in the middle of the screen.
#pragma once

#include <cstdint>

#include "base/engine_notice.h"

// wait: 0 return at once, 1 add "Type any key to continue" and wait for a
// key, 2 add "Press Y for yes, N for no" and answer 1 for y or Y.
std::uint8_t makeNotice(const char* Notice, int lines, int wait);
void addToNotice(const char* notice);
void noticeDown();
void WaitForKey();

// An observer of the notices shown: told the first line of each notice
// (as drawn, cut to the box's widest line) and its wait argument, before
// the notice waits for an answer. Null (the start) tells no one. The
// notices behave the same with or without an observer.
using NoticeObserver = void (*)(const char* text, int wait);
void setNoticeObserver(NoticeObserver observer);

// These notices in the shape the engine asks for (base/engine_notice.h);
// the command layer installs them.
extern const EngineNotices kScreenNotices;
