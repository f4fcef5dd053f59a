// The engine's notices on the screen, installed for the whole test program
// as the workstation installs them when it brings up its main screen: the
// tests of programs that run the engine without the main screen see and
// answer the same notices.
#include "ui/notice.h"

namespace {

[[maybe_unused]] const bool installed = (setEngineNotices(&kScreenNotices), true);

}  // namespace
