// INIT: start-up loading of the corpus index.
//
// Initialize runs once, before the key loop; no corpus operation may run
// before it. The tables and open files below stay valid until the process
// ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/config.h"
#include "platform/dosfile.h"

// Sizes of the four tables read at start-up.
inline constexpr std::size_t kLinxSize = 701;     // TLGWLINX.INX, whole
inline constexpr std::size_t kCinxCount = 1536;   // TLGWCINX.INX, 4-byte values
inline constexpr std::size_t kAwlstSize = 14334;  // TLGAWLST.INX, 4778 entries of 3 bytes
inline constexpr std::size_t kCanIdtSize = 2048;  // DOCCAN1.IDT
// Zero bytes after the canon's table in CANIDTbuf. A lookup jumps at most
// 65535 bytes from a position inside a table and reads at most one record
// from there, so a walk over a damaged table meets an end record inside
// the block.
inline constexpr std::size_t kCanIdtGuard = 65536 + 512;

// The configuration record read at start-up.
extern CFG* pelmar_cfg;

// The corpus files that stay open for the run.
extern std::unique_ptr<plat::dos::File> TLGwlist;   // TLGWLIST.INX, the word list
extern std::unique_ptr<plat::dos::File> TLGwcnts;   // TLGWCNTS.INX, the word counts
extern std::unique_ptr<plat::dos::File> TLGcantxt;  // DOCCAN1.TXT, the canon text

// The index tables held in memory for the run.
extern std::uint8_t* LINXbuf;    // kLinxSize bytes: the word-list index
extern std::uint32_t* CINXbuf;   // kCinxCount values in the machine's order
extern std::uint8_t* AWLSTbuf;   // kAwlstSize bytes: the author/work entries
extern std::uint8_t* CANIDTbuf;  // kCanIdtSize bytes: the canon's ID table, then kCanIdtGuard zeros

// Reads the configuration, opens the corpus files on the configured CD-ROM
// drive and loads the index tables under a progress notice. A missing or
// short configuration shows its notice, waits for a key and ends the
// process with exit code 1; a corpus file that cannot be opened or read is
// fatal.
void Initialize();
// Initialize's loading without the configuration file: keeps a copy of
// `config` as the run's configuration and loads the corpus index from its
// CD-ROM drive, with the same notice and fatal errors.
void InitializeCorpus(const CFG& config);
// Adds "Opening <notice>" to the notice that is up and opens file_name
// with OpenTLG; never null (failure is fatal error 2).
std::unique_ptr<plat::dos::File> InitOpenTLG(const char* file_name, const char* notice);
// Turns the values of CINXbuf, stored most significant byte first, into
// the machine's order.
void SwapCINX();
// Checks CINXbuf (in the machine's order) against the counts file's size:
// values that never decrease, the last inside the file, and not all zero
// when the file holds counts. A violation is fatal error 240.
void CheckCINX(long counts_bytes);
