#include "platform/sdl/sdl_backend.h"

namespace plat::detail {

void runSdl(int, char**, ProgramMain, std::string& reason) { reason = "the window backend is not built yet"; }

}  // namespace plat::detail
