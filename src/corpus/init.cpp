// INIT: start-up loading of the corpus index.
#include "corpus/init.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "base/engine_notice.h"
#include "base/intr.h"
#include "base/services.h"
#include "base/tlgmem.h"
#include "corpus/atab.h"
#include "corpus/file.h"

CFG* pelmar_cfg = nullptr;

std::unique_ptr<plat::dos::File> TLGwlist;
std::unique_ptr<plat::dos::File> TLGwcnts;
std::unique_ptr<plat::dos::File> TLGcantxt;

std::uint8_t* LINXbuf = nullptr;
std::uint32_t* CINXbuf = nullptr;
std::uint8_t* AWLSTbuf = nullptr;
std::uint8_t* CANIDTbuf = nullptr;

namespace {

constexpr const char* kModule = "init";

// Source lines reported by the start-up checks.
constexpr int kLineOpen = 139;
constexpr int kLineReadLinx = 102;
constexpr int kLineReadCinx = 103;
constexpr int kLineReadAwlst = 104;
constexpr int kLineReadCanIdt = 105;
// The counts index checked against its counts file (fatal error 240).
constexpr int kLineCountsDecrease = 80;
constexpr int kLineCountsPastFile = 84;
constexpr int kLineCountsNone = 85;

// Start-up runs once in the program; a second run (as in tests) gives the
// earlier blocks back instead of losing them.
template <typename T>
T* Allocate(T*& slot, std::size_t bytes) {
  if (slot != nullptr) {
    TLGfree(slot);
  }
  slot = static_cast<T*>(TLGmalloc(bytes));
  return slot;
}

// Reads `bytes` from the start of fp into `into`; fewer is fatal.
void ReadTable(plat::dos::File* fp, void* into, std::size_t bytes, int line) {
  fp->seek(0, plat::dos::Whence::Begin);
  if (fp->read(into, bytes) != bytes) {
    ReadError(static_cast<long>(bytes), kModule, line);
  }
}

// Opens the corpus files on the configured CD-ROM drive and loads the
// index tables under the progress notice.
void LoadCorpusIndex();

}  // namespace

std::unique_ptr<plat::dos::File> InitOpenTLG(const char* file_name, const char* notice) {
  std::array<char, 100> line{};
  std::snprintf(line.data(), line.size(), "Opening %s", notice);
  EngineNoticeLine(line.data());
  auto file = OpenTLG(file_name);
  if (!file) {
    FatalError(2, kModule, kLineOpen);
  }
  return file;
}

void CheckCINX(long counts_bytes) {
  // Block b's counts run from value b to value b + 1: the values never
  // decrease, and the last, where the last block's counts end, lies inside
  // the counts file. An index that points at none of a counts file that
  // holds counts (all zero) gives every word no works. Each would answer a
  // search "no matches" where the word list lists the word.
  for (std::size_t i = 0; i + 1 < kCinxCount; ++i) {
    if (CINXbuf[i + 1] < CINXbuf[i]) FatalError(240, kModule, kLineCountsDecrease);
  }
  const std::uint32_t last = CINXbuf[kCinxCount - 1];
  if (counts_bytes < 0 || last > static_cast<unsigned long>(counts_bytes))
    FatalError(240, kModule, kLineCountsPastFile);
  if (counts_bytes > 0 && last == 0) FatalError(240, kModule, kLineCountsNone);
}

void SwapCINX() {
  for (std::size_t i = 0; i < kCinxCount; ++i) {
    std::array<std::uint8_t, 4> b{};
    std::memcpy(b.data(), &CINXbuf[i], b.size());
    CINXbuf[i] = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                 (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
  }
}

void Initialize() {
  Allocate(pelmar_cfg, sizeof(CFG));
  if (ReadConfig(pelmar_cfg) == 0) {
    EngineNotice("Can not find PELMAR configuration file", 3, 0);
    EngineNoticeLine("Press any key to exit PELMAR");
    EngineWaitForKey();
    EngineNoticeDown();
    ExitProgram(1);  // leaves graphics mode and stops the busy clock
  }
  LoadCorpusIndex();
}

void InitializeCorpus(const CFG& config) {
  Allocate(pelmar_cfg, sizeof(CFG));
  *pelmar_cfg = config;
  LoadCorpusIndex();
}

namespace {

void LoadCorpusIndex() {
  SetCDROMLetter(pelmar_cfg->cdrom_drive);

  Allocate(LINXbuf, kLinxSize);
  Allocate(CINXbuf, kCinxCount * sizeof(std::uint32_t));
  Allocate(AWLSTbuf, kAwlstSize);
  Allocate(CANIDTbuf, kCanIdtSize + kCanIdtGuard);

  EngineNotice("      Initializing...Please Wait      ", 9, 0);
  TLGwlist = InitOpenTLG("TLGWLIST.INX", "Word List File");
  TLGwcnts = InitOpenTLG("TLGWCNTS.INX", "Word Counts File");
  auto linx = InitOpenTLG("TLGWLINX.INX", "Word List Index File");
  auto cinx = InitOpenTLG("TLGWCINX.INX", "Word Counts Index File");
  auto awlst = InitOpenTLG("TLGAWLST.INX", "Author/Work Index File");
  auto canidt = InitOpenTLG("DOCCAN1.IDT", "Canon ID Table File");
  TLGcantxt = InitOpenTLG("DOCCAN1.TXT", "Canon Text File");

  ReadTable(linx.get(), LINXbuf, kLinxSize, kLineReadLinx);
  ReadTable(cinx.get(), CINXbuf, kCinxCount * sizeof(std::uint32_t), kLineReadCinx);
  ReadTable(awlst.get(), AWLSTbuf, kAwlstSize, kLineReadAwlst);
  ReadTable(canidt.get(), CANIDTbuf, kCanIdtSize, kLineReadCanIdt);
  linx.reset();
  cinx.reset();
  awlst.reset();
  canidt.reset();

  SwapCINX();
  CheckCINX(TLGwcnts->size());
  MakeAtabIndex();
  // The printer set-up (SelectPrinter, PingPrinter, InitializePrinter) comes here with printing.
  EngineNoticeDown();
}

}  // namespace
