#pragma once

#include <string>

#include "platform/host.h"

namespace plat::detail {

// Opens the window and runs the program on a thread of its own while this
// thread runs the window's event loop; does not return then. Returns, with
// the reason in `reason`, only when no window can be opened.
void runSdl(int argc, char** argv, ProgramMain program, std::string& reason);

}  // namespace plat::detail
