// ENGINE_NOTICE: the engine's notices, shown by whoever installed them.
#include "base/engine_notice.h"

namespace {

const EngineNotices* installed = nullptr;

}  // namespace

void setEngineNotices(const EngineNotices* notices) { installed = notices; }

std::uint8_t EngineNotice(const char* text, int lines, int wait) {
  return installed != nullptr ? installed->show(text, lines, wait) : 0;
}

void EngineNoticeLine(const char* line) {
  if (installed != nullptr) installed->add(line);
}

void EngineNoticeDown() {
  if (installed != nullptr) installed->down();
}

void EngineWaitForKey() {
  if (installed != nullptr) installed->wait_for_key();
}
