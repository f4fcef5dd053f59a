// HARDWARE: the survey of the machine before the installer's first screen.
#include "install/hardware.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "install/install.h"
#include "platform/console/console.h"
#include "platform/console/dos_services.h"
#include "platform/printer.h"

HW hardware{};

const MC min_config = {640, 3, 3, 2, 1, 1, 4, 350000};

const char* const driver_names[kDriverNameCount] = {"ILLEGAL", "CGA",     "MCGA",    "EGA",
                                                    "EGA64",   "EGAMONO", "IBM8514", "HERCMONO",
                                                    "ATT400",  "VGA",     "PC3270"};

namespace {

namespace con = plat::con;
namespace dos = plat::dossvc;

template <std::size_t N>
void CopyText(std::array<char, N>& field, const std::string& text) {
  field.fill('\0');
  std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}

void DosVer() {
  const dos::Version v = dos::version();
  hardware.osmajor = v.major;
  hardware.osminor = v.minor;
}

void BasicInfo() {
  hardware.equip = dos::equipment();
  hardware.dosmem = dos::memoryKB();
  hardware.currdrv = dos::currentDrive();
  CopyText(hardware.cwd, dos::getcwd());
  hardware.disk_total = 0;
  hardware.disk_free = 0;
  if (const auto df = dos::diskFree(hardware.currdrv)) {
    const long long per_cluster =
        static_cast<long long>(df->bytes_per_sector) * df->sectors_per_cluster;
    hardware.disk_total = static_cast<long>(per_cluster * df->total_clusters);
    hardware.disk_free = static_cast<long>(per_cluster * df->avail_clusters);
  }
}

void Lastdrv() { hardware.lastdrv = dos::lastDrive(); }

void LogDrives() {
  hardware.drivecount = 0;
  hardware.drives.fill('\0');
  for (int drive = 0; drive < 26; ++drive) {
    dos::selectDrive(drive);
    if (dos::currentDrive() == drive)
      hardware.drives[hardware.drivecount++] = static_cast<char>('A' + drive);
  }
  dos::selectDrive(hardware.currdrv);
}

void Diskette() {
  hardware.diskette = (hardware.equip & 0x0001) != 0 ? ((hardware.equip >> 6) & 0x03) + 1 : 0;
}

void PrinterInfo() {
  hardware.parallel = (hardware.equip >> 14) & 0x03;
  hardware.p_status.fill(0);
  for (int port = 0; port < hardware.parallel; ++port)
    hardware.p_status[port] = plat::printer::status(port);
}

void SerialInfo() { hardware.serial = (hardware.equip >> 9) & 0x07; }

void Detcdrom() {
  hardware.CD_ROM_count = 0;
  hardware.MSext = 0;
  hardware.CD_ROM_drives.fill('\0');
  const dos::MultiplexRegs answer = dos::cdromDriveCheck({0x150B, 0, 0});
  if (answer.bx != 0xADAD) return;
  hardware.MSext = 1;
  for (int drive = 0; drive < hardware.drivecount; ++drive) {
    const dos::MultiplexRegs r =
        dos::cdromDriveCheck({0x150B, 0, static_cast<std::uint16_t>(drive)});
    if (r.ax != 0) hardware.CD_ROM_drives[hardware.CD_ROM_count++] = static_cast<char>('A' + drive);
  }
}

void GetVideo() {
  const dos::GraphicsAdapter adapter = dos::detectGraph();
  const int driver = adapter.driver;
  hardware.graphdriver = (driver == 1 || driver == 2 || driver == 3 || driver == 9) ? 1 : driver;
  config.max_graph_mode = static_cast<std::int16_t>(adapter.mode);
  config.max_graph_driver = static_cast<std::int16_t>(driver);
}

}  // namespace

const char* DriverName(int driver) {
  if (driver < 0 || driver >= kDriverNameCount) return driver_names[0];
  return driver_names[driver];
}

long DriveFreeBytes(int drive) {
  const auto df = dos::diskFree(drive);
  if (!df) return 0;
  const long long per_cluster =
      static_cast<long long>(df->bytes_per_sector) * df->sectors_per_cluster;
  return static_cast<long>(per_cluster * df->avail_clusters);
}

void GetHardware() {
  DosVer();
  BasicInfo();
  Lastdrv();
  LogDrives();
  Diskette();
  PrinterInfo();
  SerialInfo();
  Detcdrom();
  GetVideo();
}

int CheckHardware() {
  int def[6] = {0, 0, 0, 0, 0, 0};
  if (hardware.dosmem < min_config.dosmem) def[0] = 1;
  if (hardware.osmajor < min_config.osmajor ||
      (hardware.osmajor == min_config.osmajor && hardware.osminor < min_config.osminor)) {
    def[1] = 1;
  }
  if (hardware.drivecount < min_config.drivecount) def[2] = 1;
  if (hardware.diskette < min_config.diskette) def[3] = 1;
  if (hardware.graphdriver != min_config.graphdriver) def[4] = hardware.graphdriver;
  if (hardware.MSext == 0) def[5] = 1;
  if (def[0] != 0 || def[1] != 0 || def[2] != 0 || def[3] != 0 || def[4] != 0 || def[5] != 0) {
    HardwareFail(def);
    return 0;
  }
  return 1;
}

void HardwareFail(const int def[6]) {
  con::clrscr();
  con::stdPuts("\n");
  con::stdPuts("The PELMAR (c) installation program has determined");
  con::stdPuts("that this computer does not meet the minimum");
  con::stdPuts("configuration required by PELMAR (c)");
  con::stdPuts("\n\n");
  con::stdPuts("Current Config   ------      PELMAR requires");
  con::stdPuts("------------------------------------------------------");
  if (def[5] != 0) {
    con::stdPuts(" No Microsoft               Microsoft CD-ROM extensions");
    con::stdPuts(" Extensions");
  }
  if (def[0] != 0)
    con::stdPrintf(" RAM = %li                RAM > %li\n", hardware.dosmem, min_config.dosmem);
  if (def[1] != 0) {
    con::stdPrintf(" DOS %i.%i                DOS %i.%i or above\n", hardware.osmajor,
                   hardware.osminor, min_config.osmajor, min_config.osminor);
  }
  if (def[2] != 0) {
    con::stdPrintf(" Drives = %i              At least %i total drives\n", hardware.drivecount,
                   min_config.drivecount);
  }
  if (def[3] != 0) {
    con::stdPrintf(" Diskettes = %i           At least %i diskettes\n", hardware.diskette,
                   min_config.diskette);
  }
  if (def[4] != 0) {
    con::stdPrintf(" %s                       At least %s\n", DriverName(def[4]),
                   DriverName(min_config.graphdriver));
  }
  con::stdPuts("------------------------------------------------------");
  con::stdPuts("");
}

void Print_hardware() {
  con::clrscr();
  con::stdPuts("=============================================");
  con::stdPrintf("Version = %i.%i \n", hardware.osmajor, hardware.osminor);
  con::stdPuts("Basic Info :");
  con::stdPrintf("equip = %i, dosmem = %li currdrv = %i \n", hardware.equip, hardware.dosmem,
                 hardware.currdrv);
  con::stdPrintf("   currdrv = %i, cwd = %s \n", hardware.currdrv, hardware.cwd.data());
  con::stdPrintf("   total disk on drive %i = %li, free = %li \n", hardware.currdrv,
                 hardware.disk_total, hardware.disk_free);
  con::stdPrintf("Lastdrv returns %i \n", hardware.lastdrv);
  con::stdPrintf("LogDrives returns %i \n", hardware.drivecount);
  con::stdPrintf("Diskettes = %i \n", hardware.diskette);
  con::stdPuts("Valid Drives are : ");
  for (int i = 0; i < hardware.drivecount && hardware.drives[i] != '\0'; ++i)
    con::stdPrintf(" %c: ", hardware.drives[i]);
  con::stdPuts("");
  con::stdPrintf("Parallel ports = %i \n", hardware.parallel);
  for (int port = 0; port < hardware.parallel && port < 10; ++port) {
    con::stdPrintf("   port LPT%i status = %i \n", port + 1, hardware.p_status[port]);
  }
  con::stdPrintf("Serial ports = %i \n", hardware.serial);
  con::stdPrintf("At least CGA detected : %s \n", hardware.graphdriver == 1 ? "yes" : "no");
  con::stdPuts("=======================================================");
}
