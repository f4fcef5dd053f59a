// The hardware survey of the installer (module HARDWARE): the machine's
// DOS version, memory, drives, diskettes, ports, CD-ROM extensions and
// display, checked against the minimum configuration of pelmar.
#pragma once

#include <array>

// The survey result.
struct HW {
  int equip;    // the BIOS equipment word
  long dosmem;  // conventional memory in KB
  int currdrv;  // the current drive, 0 for A
  int osmajor;
  int osminor;
  long disk_total;              // bytes on the current drive
  long disk_free;               // free bytes on the current drive; later the destination's
  int lastdrv;                  // drive letters DOS provides
  int drivecount;               // valid drives
  std::array<char, 30> drives;  // their letters, terminated
  int diskette;
  int parallel;
  std::array<int, 10> p_status;
  int serial;
  int MSext;  // 1 when the CD-ROM extensions are installed
  int CD_ROM_count;
  std::array<char, 30> CD_ROM_drives;
  int graphdriver;  // 1 for every CGA-compatible adapter, else the driver
  std::array<char, 80> cwd;
};

// The minimum configuration.
struct MC {
  long dosmem;
  int osmajor;
  int osminor;
  int drivecount;
  int diskette;
  int graphdriver;
  int graphmode;
  long diskfree;  // bytes needed on the destination drive
};

extern HW hardware;
extern const MC min_config;

// The graphics driver names by number, 0 to 10.
inline constexpr int kDriverNameCount = 11;
extern const char* const driver_names[kDriverNameCount];
// The name of a driver number; a number outside the table (a failed
// detection) is named as driver 0, "ILLEGAL".
const char* DriverName(int driver);

// Runs every probe, in order, into `hardware`; also sets the graphics
// fields of the installer's configuration record.
void GetHardware();
// 1 when the machine meets the minimum; otherwise prints the shortcomings
// and answers 0.
int CheckHardware();
void HardwareFail(const int def[6]);
// The diagnostic listing of the switch -S.
void Print_hardware();

// The free bytes of a drive (0 for A): bytes per cluster times available
// clusters, without overflow for any cluster size; 0 for a drive that does
// not answer.
long DriveFreeBytes(int drive);
