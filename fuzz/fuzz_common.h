// What every fuzz target shares: fatal errors turned into a return, a
// scratch directory that is the CD-ROM drive and the current directory,
// and input files written there.
//
// A fatal error of the convention (FatalError, ReadError, ExitProgram) is a
// correct outcome for a damaged input: the exit hook throws Fatal, which
// Guarded() catches. The operation's blocks that the process would have
// left behind are then given back, after the target's own reset has put
// every module that might still point at them back into a known state.
// A crash, a sanitizer report, a leak on a path that returns, a hang, or
// the executor's stop on a corrupt compiled program are faults.
//
// libFuzzer opens its corpus folders and writes its inputs after Setup()
// has changed the working directory, so a target must be handed absolute
// paths (scripts/fuzz does); a relative folder no longer exists for it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/fuzzhook.h"
#include "corpus/file.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "ui/notice.h"

namespace fuzz {

// Thrown by the exit hook in place of ending the process.
struct Fatal {
  int code;
};

inline void ThrowFatal(int code) { throw Fatal{code}; }

// The scratch directory of this process: drive D (the CD-ROM) and the
// current directory (drive C), kept on a memory file system when there is
// one.
inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    std::filesystem::path d = base / ("pelmar_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// Once per process: the hook, the drives, headless graphics.
inline void Setup() {
  fuzzhook::SetExitHook(ThrowFatal);
  const std::string dir = ScratchDir().string();
  std::filesystem::current_path(dir);
  plat::machine::loadFromText("drive C = " + dir + "\ndrive D = " + dir + "\ncurrent_drive = C\n",
                              dir);
  plat::headless::reset();
  plat::gfx::open();
  // The engine's notices are drawn as in the program.
  setEngineNotices(&kScreenNotices);
  SetCDROMLetter(3);
  // The directory goes with the process.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ScratchDir(), ec);
  });
}

inline void WriteFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(ScratchDir() / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteFile(std::string_view name, std::string_view bytes) {
  WriteFile(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Runs op; a fatal error ends it. After a fatal error reset() runs (it puts
// the modules' state the operation may have left pointing at its blocks
// back through their own operations), then the blocks the operation took
// and did not give back are released. Answers the exit code of the fatal
// error, or -1 when op returned.
template <typename Op, typename Reset>
int Guarded(Op&& op, Reset&& reset) {
  const std::uint64_t mark = fuzzhook::MemoryMark();
  try {
    op();
    return -1;
  } catch (const Fatal& fatal) {
    reset();
    fuzzhook::FreeBlocksSince(mark);
    return fatal.code;
  }
}

template <typename Op>
int Guarded(Op&& op) {
  return Guarded(op, [] {});
}

}  // namespace fuzz
