// INSTALL: the installation and configuration dialogue.
#include "install/install.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "install/hardware.h"
#include "install/video.h"
#include "platform/console/console.h"
#include "platform/console/dos_services.h"
#include "platform/dosfile.h"
#include "platform/host.h"

CFG config{};
int src_drv = 0;
int dest_drv = 0;
std::optional<std::string> src_path;
std::optional<std::string> dest_path;
const char* const src_files[src_file_count] = {"pelmar.exe", "epson_fx.fxf", "install.exe"};
bool force = false;
bool show = false;
const char* const title = "PELMAR (c) Installation and Configuration";

namespace {

namespace con = plat::con;
namespace dos = plat::dossvc;

constexpr int kEscape = 27;
constexpr int kPathWidth = 52;

const char* const kYesNo[] = {"YES", "NO"};
const char* const kCreateOptions[] = {"NO", "YES", "ABORT"};
const char* const kCreateDescriptions[] = {"Do not create path and let me enter a new path name",
                                           "Create specified path",
                                           "Do not create path and exit installation program"};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> buffer(static_cast<std::size_t>(std::max(n, 0)) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  return std::string(buffer.data());
}

bool SameText(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*b)))
      return false;
  }
  return *a == *b;
}

template <std::size_t N>
void CopyField(std::array<char, N>& field, const std::string& text) {
  field.fill('\0');
  std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}

void FullWindow() {
  const text_info& vi = VideoInfo();
  con::window(vi.winleft, vi.wintop, vi.winright, vi.winbottom);
}

// The common start of a dialogue screen: cleared, framed, the title at
// row 2 and the screen's name (if any) at row 6.
void ScreenStart(const char* name) {
  con::textattr(VideoInfo().attribute);
  FullWindow();
  con::clrscr();
  box_window();
  Description(2, title);
  if (name != nullptr) Description(6, name);
}

// Waits for a key and answers its character (0 for a key without one,
// whose scan code is read as well).
int AnyKey() {
  const int ch = con::getch();
  if (ch == 0) con::getch();
  return ch;
}

// A failed check: the message, then Escape ends, any other key retries.
void RetryOrAbort(int row, const char* message) {
  Description(row, message);
  if (AnyKey() == kEscape) Abort();
}

// A drive picker over the valid drives; answers the drive number.
int PickDrive() {
  const int pick = Select(10, hardware.drives.data());
  if (pick < 0 || pick >= hardware.drivecount) Abort();
  return hardware.drives[static_cast<std::size_t>(pick)] - 'A';
}

// The NO / YES / ABORT question of a missing directory: true when it was
// created.
bool OfferToCreate(const char* question, int drive, const std::string& path) {
  Description(15, question);
  const int answer = SelectStrH(18, kCreateOptions, kCreateDescriptions, 3);
  if (answer == 2) Abort();
  if (answer == 1) return MakePath(drive, path) == 0;
  return false;
}

// Ends after a failure: the console closed with its last screen standing,
// the message also on standard error.
[[noreturn]] void InstallFail(const std::string& message, int code) {
  con::close();
  std::fprintf(plat::standardError(), "%s\n", message.c_str());
  std::fflush(plat::standardError());
  plat::exitProcess(code);
}

// The DOS name of a file in a directory of a drive.
std::string FileIn(int drive, const std::string& dir, const char* name) {
  std::string out;
  out += static_cast<char>('A' + drive);
  out += ':';
  out += dir;
  if (out.back() != '\\' && out.back() != '/') out += '\\';
  return out + name;
}

int BreakRequested() {
  con::close();
  return 0;
}

void InstallIntroScr() {
  ScreenStart(nullptr);
  Description(
      6,
      "PELMAR (c) will now be copied to the drive and directory of your choice. Do you wish to "
      "continue with the installation process ?");
  const char* const descriptions[] = {" Continue with installation process. ",
                                      " Do not continue with installation process. Exit now."};
  if (SelectStrV(10, kYesNo, descriptions, 2) != 0) Abort();
}

void GetSourcePath() {
  for (;;) {
    ScreenStart("SOURCE DRIVE AND DIRECTORY SELECTION");
    Description(15,
                "Use the arrow keys to highlight the drive letter which contains the original "
                "PELMAR (c) files.");
    src_drv = PickDrive();
    Description(
        15,
        "Enter the directory path which contains the original PELMAR (c) files. The default is the "
        "root directory ( \\ ).");
    src_path = GetStrField(12, "\\", kPathWidth);
    if (CheckPath(src_drv, *src_path) != 0) {
      RetryOrAbort(20, "Invalid Path....  Press [ESC] to abort, any other key to re-try.");
      continue;
    }
    if (CheckSrcFiles(src_drv, *src_path, src_files, src_file_count) != 0) {
      RetryOrAbort(21,
                   "Unable to find PELMAR (c) files to install.  Press [ESC] to abort, any other "
                   "key to re-try.");
      continue;
    }
    return;
  }
}

void GetDestPath() {
  for (;;) {
    ScreenStart("DESTINATION DRIVE AND DIRECTORY SELECTION");
    Description(15,
                "Use the arrow keys to highlight the drive letter on which to install the PELMAR "
                "(c) program.");
    dest_drv = PickDrive();
    Description(
        15,
        "Enter the directory path in which to install PELMAR (c). The default is a \\PELMAR.  ");
    dest_path = GetStrField(12, "\\PELMAR", kPathWidth);
    // The drive is the one picked above: a drive letter inside the path
    // would make the folders on another drive (the CD-ROM's, say).
    if (dest_path->find(':') != std::string::npos) {
      RetryOrAbort(20, "Invalid Path....  Press [ESC] to abort, any other key to re-try.");
      continue;
    }
    hardware.disk_free = DriveFreeBytes(dest_drv);
    if (hardware.disk_free < min_config.diskfree) {
      RetryOrAbort(21,
                   "Not enough diskspace on drive. Press ESC to abort, any other key to re-try ");
      continue;
    }
    if (CheckPath(dest_drv, *dest_path) != 0) {
      if (OfferToCreate("Path does not exist .. Shall I create it for you?", dest_drv, *dest_path))
        return;
      continue;
    }
    return;
  }
}

void ConfigIntroScr() {
  ScreenStart(nullptr);
  Description(
      6,
      "The configuration file for PELMAR (c) will now be created.  You will need to know hardware "
      "information such as your printer type and CD-ROM drive letter to continue");
  const char* const descriptions[] = {" Continue with configuration process. ",
                                      " Do not continue with configuration process. Exit now."};
  if (SelectStrV(10, kYesNo, descriptions, 2) != 0) Abort();
}

void ConfigBinPath() {
  const char* const program[] = {"pelmar.exe"};
  for (;;) {
    ScreenStart("INSTALLED DRIVE AND DIRECTORY SELECTION");
    Description(
        15,
        "Use the arrow keys to highlight the drive letter on which PELMAR (c) has been installed.");
    const int drive = PickDrive();
    Description(15,
                "Enter the directory path in which PELMAR (c) is installed. The default is the "
                "root directory "
                "( \\ ).");
    std::string path = GetStrField(12, "\\", kPathWidth);
    if (CheckPath(drive, path) != 0) {
      RetryOrAbort(20, "Invalid Path....  Press [ESC] to abort, any other key to re-try.");
      continue;
    }
    if (CheckSrcFiles(drive, path, program, 1) != 0) {
      RetryOrAbort(21,
                   "PELMAR (c) not installed on specified drive and path.  Press [ESC] to abort, "
                   "any other key "
                   "to re-try.");
      continue;
    }
    config.default_drive = static_cast<std::int16_t>(drive);
    CopyField(config.bin_dir, path);
    return;
  }
}

void ConfigDataPath() {
  for (;;) {
    ScreenStart("DATA DRIVE AND DIRECTORY SELECTION");
    Description(
        15,
        "Use the arrow keys to highlight the drive letter on which PELMAR (c) should write data.");
    const int drive = PickDrive();
    // On the program's drive the field offers the program directory, and
    // the note must name that default, not the root directory of the others.
    const bool program_drive = drive == config.default_drive;
    const std::string note =
        program_drive ? Format(
                            "Enter the directory path in which PELMAR (c) should write output. The "
                            "default is the program directory ( %s ).",
                            config.bin_dir.data())
                      : std::string(
                            "Enter the directory path in which PELMAR (c) should write output. The "
                            "default is the root directory ( \\ ).");
    Description(15, note.c_str());
    const char* def = program_drive ? config.bin_dir.data() : "\\";
    std::string path = GetStrField(12, def, kPathWidth);
    if (CheckPath(drive, path) != 0 &&
        !OfferToCreate("Path does not exist..Shall I create it for you?", drive, path)) {
      continue;
    }
    config.output_drive = static_cast<std::int16_t>(drive);
    CopyField(config.output_dir, path);
    return;
  }
}

int ConfigPPort() {
  ScreenStart("PRINTER PORT SELECTION");
  const int ports = std::min(hardware.parallel, 10);
  if (ports > 1) {
    Description(
        15,
        "Use the arrow keys to select the parallel port to which your printer is connected.      ");
    std::vector<std::string> labels;
    for (int i = 0; i < ports; ++i) labels.push_back(Format("LPT%i", i + 1));
    std::vector<const char*> options;
    for (const auto& label : labels) options.push_back(label.c_str());
    return SelectStrH(10, options.data(), nullptr, ports);
  }
  Description(15, "Printer being installed on LPT1 ( Only one Parallel port detected ).      ");
  Description(20, "Strike any key to continue..");
  AnyKey();
  return 0;
}

void ConfigPrinter() {
  ScreenStart("PRINTER CONFIGURATION");
  Description(
      10,
      "Do you wish to configure PELMAR (c) to use an EPSON FX80 (c) or 100% compatable printer?");
  const char* const options[] = {"      NO", "      YES"};
  const char* const descriptions[] = {"Do not configure PELMAR (c) to use a printer.",
                                      "Configure PELMAR (c) to use a printer."};
  if (SelectStrH(15, options, descriptions, 2) == 0) {
    CopyField(config.def_printer_type, "NONE");
    config.printer_port_id = -1;
  } else {
    CopyField(config.def_printer_type, "EPSONFX80");
    config.printer_port_id = static_cast<std::int16_t>(ConfigPPort());
  }
}

void SelectCD() {
  ScreenStart("CD-ROM DRIVE SELECTION");
  Description(15,
              "Use the arrow keys to highlight the drive letter of the installed CD-ROM drive.");
  config.cdrom_drive = static_cast<std::int16_t>(PickDrive());
}

}  // namespace

int InstallMain(int argc, char** argv) {
  plat::setBreakHandler(BreakRequested);
  for (int i = 1; i < argc; ++i) {
    if (SameText(argv[i], "-F")) force = true;
    if (SameText(argv[i], "-S")) show = true;
  }
  GetHardware();
  if (show) {
    Print_hardware();
    InstallExit(1);
  }
  if (CheckHardware() == 0 && !force) {
    con::stdPuts(
        "PELMAR (c) not installed ( insufficient hardware ) ....\n To force installation anyway "
        "type install -F");
    InstallExit(0);
  }
  VideoInit();
  bool written = true;
  switch (IntroScr()) {
    case 0:
      Install();
      written = Config();
      break;
    case 1:
      Install();
      break;
    case 2:
      written = Config();
      break;
    default:
      Abort();
  }
  if (!written) {
    // The error screen stays standing, as a failed copy's does.
    InstallFail(
        "Error encountered while writing configuration file... PELMAR (c) may be incorrectly "
        "configured!",
        kExitConfigFailed);
  }
  con::textattr(VideoInfo().attribute);
  FullWindow();
  con::clrscr();
  con::stdPuts("PELMAR (c) Installed and Configured");
  if (force) con::stdPuts("Installation forced with -F option.  PELMAR (c) may not work properly.");
  InstallExit(0);
}

int IntroScr() {
  con::textattr(VideoInfo().attribute);
  FullWindow();
  con::clrscr();
  box_window();
  Description(2, title);
  const char* const options[] = {"BOTH", "INSTALL ONLY", "CONFIGURE ONLY", "QUIT NOW"};
  const char* const descriptions[] = {
      "Perform both installation and configuration. Select this if this is a first time "
      "installation",
      "Perform installation only. You must run the configuration portion before PELMAR (c) will "
      "function "
      "properly",
      "Perform configuration only. You must have previously installed PELMAR (c).",
      "Quit now. Do not install nor configure PELMAR (c)."};
  return SelectStrV(6, options, descriptions, 4);
}

void Install() {
  InstallIntroScr();
  GetSourcePath();
  GetDestPath();
  config.default_drive = static_cast<std::int16_t>(dest_drv);
  CopyField(config.bin_dir, *dest_path);
  CopyFiles();
}

void CopyFiles() {
  con::textattr(VideoInfo().attribute);
  FullWindow();
  con::clrscr();
  con::cprintf("     ==>  COPYING FILES  <==    \n\r");
  const char src_letter = static_cast<char>('A' + src_drv);
  const char dest_letter = static_cast<char>('A' + dest_drv);
  for (int i = 0; i < src_file_count; ++i) {
    // The line a user would have typed; the copy itself goes through the
    // file system by full names, so no path is ever read as a command, and
    // a source in a drive's root is not looked for in a current directory
    // that the destination test may have moved.
    const std::string command =
        src_path->size() > 1
            ? Format("copy %c:%s\\%s %c:%s", src_letter, src_path->c_str(), src_files[i],
                     dest_letter, dest_path->c_str())
            : Format("copy %c:%s %c:%s", src_letter, src_files[i], dest_letter, dest_path->c_str());
    con::stdPuts(command.c_str());
    if (!dos::copyFile(FileIn(src_drv, *src_path, src_files[i]),
                       FileIn(dest_drv, *dest_path, src_files[i]))) {
      con::cprintf("ERROR COPYING %s ...  UNABLE TO CONTINUE.", src_files[i]);
      InstallFail(Format("ERROR COPYING %s ...  UNABLE TO CONTINUE.", src_files[i]),
                  kExitCopyFailed);
    }
  }
}

bool Config() {
  ConfigIntroScr();
  if (dest_path) {
    config.default_drive = static_cast<std::int16_t>(dest_drv);
    CopyField(config.bin_dir, *dest_path);
  } else {
    ConfigBinPath();
  }
  ConfigDataPath();
  config.memory_size = static_cast<std::int16_t>(hardware.dosmem);
  ConfigPrinter();
  SelectCD();
  const bool written = WriteConfig();
  if (written) {
    Description(10, "PELMAR (c) has been successfully installed and configured. !!");
    Description(15, "Strike any key to continue");
  } else {
    Description(10,
                "Error encountered while writing configuration file... PELMAR (c) may be "
                "incorrectly configured!");
    Description(15, "Strike any key to exit");
  }
  AnyKey();
  return written;
}

bool WriteConfig() {
  ScreenStart(nullptr);
  Description(10, "Writing PELMAR (c) configuration file..");
  const std::string path = FileIn(config.default_drive, config.bin_dir.data(), "pelmar.cfg");
  auto file = plat::dos::File::open(path, plat::dos::Mode::WriteBinary);
  if (!file) return false;
  const auto record = EncodeConfig(config);
  const bool all = file->write(record.data(), record.size()) == record.size();
  return file->flush() && all && !file->error();
}

int CheckPath(int drive, std::string& path) {
  // A colon belongs to a drive letter, and the drive is chosen apart.
  if (path.find(':') != std::string::npos) return -1;
  if (path.empty() || path.front() != '\\') path.insert(path.begin(), '\\');
  const int old_drive = dos::currentDrive();
  const std::string old_dir = dos::getcwd();
  dos::selectDrive(drive);
  const bool exists = dos::chdir(path);
  dos::selectDrive(old_drive);
  dos::chdir(old_dir);
  return exists ? 0 : -1;
}

int MakePath(int drive, const std::string& path) {
  if (path.find(':') != std::string::npos) return -1;
  const int old_drive = dos::currentDrive();
  const std::string old_dir = dos::getcwd();
  dos::selectDrive(drive);
  dos::chdir("\\");
  int result = 0;
  std::size_t pos = 0;
  while (result == 0 && pos <= path.size()) {
    const std::size_t end = std::min(path.find('\\', pos), path.size());
    const std::string part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    if (!dos::chdir(part)) {
      result = dos::mkdir(part) ? 0 : -1;
      if (result == 0 && !dos::chdir(part)) {
        result = -1;
        break;
      }
    }
  }
  dos::chdir("\\");
  dos::selectDrive(old_drive);
  dos::chdir(old_dir);
  return result;
}

int CheckSrcFiles(int drive, const std::string& path, const char* const files[], int file_count) {
  const int old_drive = dos::currentDrive();
  const std::string old_dir = dos::getcwd();
  dos::selectDrive(drive);
  dos::chdir(path);
  int result = 0;
  for (int i = 0; i < file_count; ++i) {
    if (!dos::findFile(files[i])) {
      result = -1;
      break;
    }
  }
  dos::selectDrive(old_drive);
  dos::chdir(old_dir);
  return result;
}

void Abort() {
  con::textattr(VideoInfo().attribute);
  FullWindow();
  con::clrscr();
  con::cprintf("\n\nPELMAR (c) configuration / installation program aborted at user request .....");
  InstallExit(0);
}

void InstallExit(int code) {
  con::close();
  plat::exitProcess(code);
}
