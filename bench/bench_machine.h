// The machine a benchmark runs on: a program directory with its
// configuration (drive C) beside a corpus (drive D), on the headless screen,
// as the workstation finds them at start-up.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "base/config.h"
#include "base/tlgmem.h"
#include "citation/citation.h"
#include "citation/citlow.h"
#include "corpus/author.h"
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

// The works of the current author's ID table in table order: each work's
// number and start block. Empty when the author has no ID table.
inline std::vector<std::pair<int, int>> TableWorks() {
  std::vector<std::pair<int, int>> works;
  std::uint8_t* table = CitationLoadFromIdt(IdtFile());
  if (table == nullptr) return works;
  const std::uint8_t* rec = FindNextTypeCodeinBuf(table, kRecNewWork);
  while (rec != nullptr && *rec != kRecNewAuthor && *rec != kRecEnd) {
    std::uint16_t len = 0;
    std::uint16_t loc = 0;
    citation_t cit{};
    DecodeNewAuthWork(rec, &len, &loc, &cit);
    if (len == 0) break;
    works.emplace_back(std::atoi(cit[kLevelB].level_val), loc);
    rec += len;
  }
  TLGfree(table);
  return works;
}

}  // namespace bench
