// The commands tlgbuild and tlgsynth, as functions that tests can call.
// Exit codes: 0 done, 1 a fault of the source or of the corpus, 2 usage.
#pragma once

#include <ostream>

namespace tlgbuild {

int TlgbuildMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int TlgsynthMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tlgbuild
