// The machine a benchmark runs on: a program directory with its
// configuration (drive C) beside a corpus (drive D), on the headless screen,
// as the workstation finds them at start-up.
#pragma once

#include <filesystem>
#include <fstream>

#include "base/config.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace bench {

// Writes pelmar.cfg into `prog` (made if missing), makes it the current
// directory, and maps it as drive C and `corpus` (taken from where the
// benchmark was started, before the directory changes) as drive D.
inline void SetUpMachine(const std::filesystem::path& prog, const std::filesystem::path& corpus) {
  namespace fs = std::filesystem;
  const fs::path corpus_dir = fs::absolute(corpus);
  fs::create_directories(prog);
  CFG cfg{};
  cfg.default_drive = 2;
  cfg.cdrom_drive = 3;
  cfg.printer_port_id = -1;
  const auto raw = EncodeConfig(cfg);
  std::ofstream(prog / "pelmar.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  fs::current_path(prog);
  plat::machine::loadFromText(
      "drive C = " + prog.string() + "\ndrive D = " + corpus_dir.string() + "\n", prog.string());
  plat::headless::reset();
  plat::gfx::open();
}

}  // namespace bench
