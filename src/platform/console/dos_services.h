// The MS-DOS and BIOS services of the installer: the version, memory, the
// equipment word, drives and their current directories, free space, the
// list of lists, the CD-ROM extensions and the graphics adapter. Everything
// is answered from the machine profile (platform/machine.h); the defaults
// describe the machine the workstation needs, so an ordinary profile that
// maps a few drives passes the installer's survey.
//
// Drive numbers count from 0 for A:. The valid drives are the drive map's
// letters. DOS names are as in platform/dosfile.h; a name without a drive
// is on the current drive, and a name that does not begin with a backslash
// is relative to its drive's current directory. Every drive's current
// directory starts at its root; the current drive starts as the profile's.
//
// Machine profile keys (all optional):
//   dos_version = 5.00         the DOS version; the minor number is taken as
//                              DOS reports it, so 3.30 is 3 and 30, and 3.10
//                              is 3 and 10 (default 5.00)
//   memory_kb = 640            conventional memory in KB (default 640)
//   diskettes = 1              diskette drives, 0 to 4 (default 1)
//   parallel_ports = N         parallel ports, 0 to 3 (default: one more than
//                              the highest "printer N" port, at least 1)
//   serial_ports = 1           serial ports, 0 to 7 (default 1)
//   equipment = 0xHHHH         the whole BIOS equipment word; overrides the
//                              three keys above
//   lastdrive = X              the last drive letter DOS provides (default E,
//                              or the highest mapped letter if beyond E)
//   mscdex = yes|no            the CD-ROM extensions are installed (default yes)
//   cdrom = LETTERS            the drives they report as CD-ROM drives, for
//                              example "D" or "DE" (default none)
//   display = NAME|NUMBER      the graphics adapter the graphics library
//                              detects: DETECT, CGA, MCGA, EGA, EGA64, EGAMONO,
//                              IBM8514, HERCMONO, ATT400, VGA, PC3270 or a
//                              driver number (default CGA)
//   display_mode = N           the mode detected with it (default the
//                              adapter's highest mode, 4 for CGA)
//   disk X cluster = BYTES     the cluster size of drive X, a multiple of 512
//                              up to 65536 (default 4096)
//   disk X total = BYTES       the size of drive X (default: the host file
//                              system of the mapped directory)
//   disk X free = BYTES        the free bytes of drive X (default: the host's)
// Cluster counts are capped at 65535, as on a FAT disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::dossvc {

struct Version {
  int major;
  int minor;
};
Version version();

// Conventional memory in KB, as the BIOS reports it.
long memoryKB();
// The BIOS equipment word: bit 0 diskettes present, bits 7-6 diskettes - 1,
// bits 5-4 initial video mode (2 colour, 3 monochrome), bits 11-9 serial
// ports, bits 15-14 parallel ports.
std::uint16_t equipment();

// The current drive.
int currentDrive();
// Makes `drive` current if it is valid (otherwise nothing changes); answers
// the number of drive letters, as DOS function 0Eh does.
int selectDrive(int drive);
bool validDrive(int drive);

// The current directory of the current drive, with its drive: "C:\" or
// "C:\PELMAR".
std::string getcwd();
// The current directory of `drive` without drive: "\" or "\PELMAR".
std::string currentDirectory(int drive);
// Changes the current directory of the name's drive (the current drive when
// the name has none). False when the directory does not exist.
bool chdir(std::string_view path);
// Creates the directory. False when it cannot be created.
bool mkdir(std::string_view path);
// The absolute DOS name ("X:\DIR\NAME") of a name, resolved against the
// drives' current directories; nothing for an invalid drive or a name that
// leaves its drive.
std::optional<std::string> fullName(std::string_view name);
// True when the name is an existing file (not a directory).
bool findFile(std::string_view name);
// Copies a file byte for byte, with the host's permission bits; the
// destination is created or truncated. False when the source cannot be read
// or the destination not written (a destination written in part is
// removed), and for a file copied onto itself.
bool copyFile(std::string_view source, std::string_view destination);

// The DOS free-space query of a drive.
struct DiskFree {
  unsigned avail_clusters;
  unsigned total_clusters;
  unsigned bytes_per_sector;
  unsigned sectors_per_cluster;
};
std::optional<DiskFree> diskFree(int drive);

// The byte at offset 0x21 of the list of lists: the number of drive letters.
int lastDrive();

// The CD-ROM extensions' drive check, interrupt 2Fh with AX = 150Bh: BX
// answers 0xADAD when the extensions are installed; AX is nonzero when drive
// CX is a CD-ROM drive.
struct MultiplexRegs {
  std::uint16_t ax;
  std::uint16_t bx;
  std::uint16_t cx;
};
MultiplexRegs cdromDriveCheck(MultiplexRegs in);

// The graphics library's adapter detection: driver and mode numbers.
struct GraphicsAdapter {
  int driver;
  int mode;
};
GraphicsAdapter detectGraph();

// Forgets the current drive and directories (for tests, after a new
// machine profile).
void reset();

}  // namespace plat::dossvc
