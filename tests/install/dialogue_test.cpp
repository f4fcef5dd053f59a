// The installer run to its end on a simulated PC: a machine profile maps the
// diskette A:, the hard disk C: and the CD-ROM drive D: to folders, a key
// script plays the user, and the test checks the exit code and standard
// error, then reads the standard output, the final screen, the copied files
// and the written configuration record.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/config.h"
#include "install/install.h"
#include "platform/console/console.h"
#include "platform/console/dos_services.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "support/own_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kCfgview = PELMAR_BINARY_DIR "/src/cfgview/cfgview";
const char* const kProgramFiles[] = {"pelmar.exe", "epson_fx.fxf", "install.exe"};
constexpr const char* kSuccess = "PELMAR (c) Installed and Configured\n";

// Key scripts of the screens, the drive pickers offering A, C and D.
constexpr const char* kMenuBoth = "Enter\n";
constexpr const char* kMenuInstallOnly = "Down\nEnter\n";
constexpr const char* kMenuConfigureOnly = "Down\nDown\nEnter\n";
constexpr const char* kYes = "Enter\n";
constexpr const char* kDriveA = "Enter\n";
constexpr const char* kDriveC = "Right\nEnter\n";
constexpr const char* kDriveD = "Right\nRight\nEnter\n";
constexpr const char* kDefaultPath = "Enter\n";
constexpr const char* kCreateIt = "Right\nEnter\n";
constexpr const char* kNoPrinter = "Enter\n";
constexpr const char* kPrinter = "Right\nEnter\n";
constexpr const char* kAnyKey = "Enter\n";

// A path typed over the field's default.
std::string Typed(const std::string& path) {
  std::string quoted;
  for (char c : path) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "Esc\n\"" + quoted + "\"\nEnter\n";
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using testsupport::OwnDir;

struct Outcome {
  std::string out;
  std::string screen;
};

constexpr const char* kNoError = "^$";

class DialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = OwnDir("dialogue");
    fs::remove_all(root_);
    for (const char* dir : {"a", "c", "d"}) fs::create_directories(root_ / dir);
    Diskette(root_ / "a");
  }

  // The three program files, each holding its own name.
  static void Diskette(const fs::path& dir) {
    fs::create_directories(dir);
    for (const char* name : kProgramFiles)
      std::ofstream(dir / name, std::ios::binary) << "file " << name;
  }

  // Runs the installer with the keys until it ends, which must be with
  // `code` and standard error matching `error`.
  Outcome Install(const std::string& keys, int code, const char* error = kNoError,
                  const std::vector<std::string>& args = {}, const std::string& profile = "") {
    const std::string out = (root_ / "out.txt").string();
    const std::string screen = (root_ / "screen.txt").string();
    const std::string machine =
        "drive A = a\ndrive C = c\ndrive D = d\ncdrom = D\n"
        "disk A free = 1000000\ndisk C free = 50000000\ndisk D free = 50000000\n" +
        profile;
    EXPECT_EXIT(
        {
          if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::_Exit(120);
          ::setenv("PELMAR_CONSOLE_DUMP", screen.c_str(), 1);
          plat::machine::loadFromText(machine, root_.string());
          plat::dossvc::reset();
          plat::headless::reset();
          plat::con::resetMemory();
          if (!plat::headless::addScript(keys)) std::_Exit(121);
          std::vector<std::string> words = {"install"};
          words.insert(words.end(), args.begin(), args.end());
          std::vector<char*> argv;
          for (auto& word : words) argv.push_back(word.data());
          argv.push_back(nullptr);
          InstallMain(static_cast<int>(words.size()), argv.data());
        },
        ::testing::ExitedWithCode(code), error);
    return Outcome{ReadText(out), ReadText(screen)};
  }

  CFG Record(const fs::path& file) {
    EXPECT_EQ(fs::file_size(file), kCfgRecordSize) << file;
    const std::string bytes = ReadText(file);
    std::uint8_t raw[kCfgRecordSize] = {};
    std::copy_n(bytes.begin(), std::min(bytes.size(), kCfgRecordSize), raw);
    return DecodeConfig(raw);
  }

  void ExpectInstalled(const fs::path& dir) {
    for (const char* name : kProgramFiles) {
      EXPECT_EQ(ReadText(dir / name), std::string("file ") + name) << dir / name;
    }
  }

  bool AnyConfigFile() {
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.path().filename() == "pelmar.cfg") return true;
    }
    return false;
  }

  fs::path root_;
};

std::string InstallToCPelmar() {
  return std::string(kYes) + kDriveA + kDefaultPath + kDriveC + kDefaultPath + kCreateIt;
}

TEST_F(DialogueTest, BothOnAFreshDestinationCopiesAndWritesTheRecord) {
  const Outcome run = Install(std::string(kMenuBoth) + InstallToCPelmar() + kYes + kDriveC +
                                  kDefaultPath + kNoPrinter + kDriveD + kAnyKey,
                              0);
  EXPECT_EQ(run.out,
            "copy A:pelmar.exe C:\\PELMAR\n"
            "copy A:epson_fx.fxf C:\\PELMAR\n"
            "copy A:install.exe C:\\PELMAR\n" +
                std::string(kSuccess));
  EXPECT_EQ(run.screen.substr(0, run.screen.find('\n') + 1), kSuccess);
  ExpectInstalled(root_ / "c/PELMAR");

  const CFG cfg = Record(root_ / "c/PELMAR/pelmar.cfg");
  EXPECT_EQ(cfg.default_drive, 2);
  EXPECT_STREQ(cfg.bin_dir.data(), "\\PELMAR");
  EXPECT_EQ(cfg.cdrom_drive, 3);
  EXPECT_EQ(cfg.memory_size, 640);
  EXPECT_EQ(cfg.printer_port_id, -1);
  EXPECT_STREQ(cfg.def_printer_type.data(), "NONE");
  EXPECT_EQ(cfg.output_drive, 2);
  EXPECT_STREQ(cfg.output_dir.data(), "\\PELMAR");
  EXPECT_STREQ(cfg.doc_dir.data(), "");
  EXPECT_STREQ(cfg.font_dir.data(), "");
  EXPECT_STREQ(cfg.graph_dir.data(), "");
  EXPECT_EQ(cfg.max_graph_mode, 4);
  EXPECT_EQ(cfg.max_graph_driver, 1);

  // The configuration viewer, run in the program directory, lists it.
  if (!fs::exists(kCfgview)) GTEST_SKIP() << "cfgview is not built";
  const std::string listing = root_ / "listing.txt";
  const std::string command = "cd " + Quote((root_ / "c/PELMAR").string()) +
                              " && PELMAR_VIDEO=headless " + Quote(kCfgview) + " >" +
                              Quote(listing) + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string text = ReadText(listing);
  EXPECT_NE(text.find("Configuration File Read : [ 1 ]"), std::string::npos) << text;
  EXPECT_NE(text.find("CDROM Drive        : D:"), std::string::npos) << text;
  EXPECT_NE(text.find("Printer Port ID    : -1"), std::string::npos) << text;
  EXPECT_NE(text.find("Default Printer    : NONE"), std::string::npos) << text;
  EXPECT_NE(text.find("Executable Path    : \\PELMAR"), std::string::npos) << text;
}

TEST_F(DialogueTest, InstallOnlyCopiesTheFilesAndWritesNoConfiguration) {
  const Outcome run = Install(std::string(kMenuInstallOnly) + InstallToCPelmar(), 0);
  ExpectInstalled(root_ / "c/PELMAR");
  EXPECT_FALSE(AnyConfigFile());
  EXPECT_NE(run.out.find(kSuccess), std::string::npos);
}

TEST_F(DialogueTest, ConfigureOnlyRefusesADirectoryWithoutTheProgram) {
  fs::create_directories(root_ / "c/EMPTY");
  // The script ends at the refusal; the break of a script that has run
  // out ends the installer there.
  const Outcome run = Install(std::string(kMenuConfigureOnly) + kYes + kDriveC + Typed("EMPTY"), 0);
  EXPECT_NE(run.screen.find("PELMAR (c) not installed on specified drive and path."),
            std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("INSTALLED DRIVE AND DIRECTORY SELECTION"), std::string::npos);
  EXPECT_FALSE(AnyConfigFile());
  EXPECT_EQ(run.out.find(kSuccess), std::string::npos);
}

TEST_F(DialogueTest, OneParallelPortStoresLpt1AsPortZeroAndForcingIsReported) {
  fs::create_directories(root_ / "c/EMPTY");
  Diskette(root_ / "c/PROG");
  // Refused first, then the right directory; a printer on the one port; a
  // machine without the CD-ROM extensions, forced.
  const Outcome run = Install(std::string(kMenuConfigureOnly) + kYes + kDriveC + Typed("EMPTY") +
                                  "\"x\"\n" + kDriveC + Typed("\\PROG") + kDriveC + kDefaultPath +
                                  kPrinter + kAnyKey + kDriveD + kAnyKey,
                              0, kNoError, {"-f"}, "mscdex = no\n");
  const CFG cfg = Record(root_ / "c/PROG/pelmar.cfg");
  EXPECT_STREQ(cfg.def_printer_type.data(), "EPSONFX80");
  EXPECT_EQ(cfg.printer_port_id, 0);
  EXPECT_STREQ(cfg.bin_dir.data(), "\\PROG");
  EXPECT_STREQ(cfg.output_dir.data(), "\\PROG");  // the data default on the program's drive
  EXPECT_NE(run.out.find(" No Microsoft               Microsoft CD-ROM extensions"),
            std::string::npos);
  const std::string end =
      std::string(kSuccess) +
      "Installation forced with -F option.  PELMAR (c) may not work properly.\n";
  EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), end.size())), end);
}

TEST_F(DialogueTest, ADestinationTypedAsTlgIsStoredAsBackslashTlgOnDriveD) {
  const Outcome run =
      Install(std::string(kMenuBoth) + kYes + kDriveA + kDefaultPath + kDriveD + Typed("TLG") +
                  kCreateIt + kYes + kDriveD + kDefaultPath + kNoPrinter + kDriveD + kAnyKey,
              0);
  EXPECT_NE(run.out.find("copy A:pelmar.exe D:\\TLG\n"), std::string::npos) << run.out;
  ExpectInstalled(root_ / "d/TLG");
  const CFG cfg = Record(root_ / "d/TLG/pelmar.cfg");
  EXPECT_EQ(cfg.default_drive, 3);
  EXPECT_STREQ(cfg.bin_dir.data(), "\\TLG");
  EXPECT_EQ(cfg.output_drive, 3);
  EXPECT_STREQ(cfg.output_dir.data(), "\\TLG");
}

// The note under the data directory's field names the default the field
// holds: the program directory on the program's drive, the root elsewhere.
// The scripts end at the field, which leaves its screen standing.
TEST_F(DialogueTest, TheDataDirectoryNoteNamesTheFieldsDefault) {
  const Outcome same = Install(std::string(kMenuBoth) + InstallToCPelmar() + kYes + kDriveC, 0);
  EXPECT_NE(same.screen.find("DATA DRIVE AND DIRECTORY SELECTION"), std::string::npos)
      << same.screen;
  EXPECT_NE(same.screen.find("program directory ( \\PELMAR )."), std::string::npos) << same.screen;
  EXPECT_EQ(same.screen.find("root"), std::string::npos) << same.screen;
  fs::remove_all(root_ / "c/PELMAR");  // asked to create it again
  const Outcome other = Install(std::string(kMenuBoth) + InstallToCPelmar() + kYes + kDriveA, 0);
  EXPECT_NE(other.screen.find("root directory ( \\ )."), std::string::npos) << other.screen;
  EXPECT_EQ(other.screen.find("program directory"), std::string::npos) << other.screen;
}

TEST_F(DialogueTest, ADataDirectoryOnAnotherDriveDefaultsToItsRoot) {
  const Outcome run = Install(std::string(kMenuBoth) + InstallToCPelmar() + kYes + kDriveA +
                                  kDefaultPath + kNoPrinter + kDriveD + kAnyKey,
                              0);
  const CFG cfg = Record(root_ / "c/PELMAR/pelmar.cfg");
  EXPECT_EQ(cfg.output_drive, 0);
  EXPECT_STREQ(cfg.output_dir.data(), "\\");
}

TEST_F(DialogueTest, APathWithAQuoteAndASemicolonCopiesOnlyTheFiles) {
  const std::string odd = "KIT\"1;touch HACKED;\" x";
  Diskette(root_ / "a" / odd);
  const Outcome run = Install(std::string(kMenuInstallOnly) + kYes + kDriveA + Typed("\\" + odd) +
                                  kDriveC + kDefaultPath + kCreateIt,
                              0);
  EXPECT_NE(run.out.find("copy A:\\" + odd + "\\pelmar.exe C:\\PELMAR\n"), std::string::npos)
      << run.out;
  ExpectInstalled(root_ / "c/PELMAR");
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    EXPECT_NE(entry.path().filename(), "HACKED") << entry.path();
  }
  EXPECT_FALSE(fs::exists("HACKED"));
}

TEST_F(DialogueTest, ASourceInTheDestinationDrivesRootIsCopiedByItsFullPath) {
  // The destination test leaves A:'s current directory at \INST; the
  // source A:\ is still found.
  const Outcome run = Install(std::string(kMenuInstallOnly) + kYes + kDriveA + kDefaultPath +
                                  kDriveA + Typed("\\INST") + kCreateIt,
                              0);
  EXPECT_NE(run.out.find("copy A:pelmar.exe A:\\INST\n"), std::string::npos) << run.out;
  ExpectInstalled(root_ / "a/INST");
}

TEST_F(DialogueTest, AFailedCopyIsShownAndEndsWithoutTheSuccessLine) {
  fs::create_directories(root_ / "c/PELMAR/pelmar.exe");  // a directory in the file's place
  const Outcome run = Install(
      std::string(kMenuInstallOnly) + kYes + kDriveA + kDefaultPath + kDriveC + kDefaultPath,
      kExitCopyFailed, "^ERROR COPYING pelmar\\.exe \\.\\.\\.  UNABLE TO CONTINUE\\.\n$");
  EXPECT_NE(run.screen.find("ERROR COPYING pelmar.exe ...  UNABLE TO CONTINUE."),
            std::string::npos);
  EXPECT_EQ(run.out, "copy A:pelmar.exe C:\\PELMAR\n");
  EXPECT_FALSE(fs::exists(root_ / "c/PELMAR/epson_fx.fxf"));
}

TEST_F(DialogueTest, ADestinationPathWithADriveLetterInsideIsInvalid) {
  // Typed on drive C: its folders would be made on drive D, the CD-ROM's.
  // Refused as an invalid path; any key tries again, and C:\PELMAR is
  // chosen and created.
  const Outcome run =
      Install(std::string(kMenuInstallOnly) + kYes + kDriveA + kDefaultPath + kDriveC +
                  Typed("\\x\\d:made_on_d") + "\"x\"\n" + kDriveC + kDefaultPath + kCreateIt,
              0);
  EXPECT_FALSE(fs::exists(root_ / "d/made_on_d"));
  EXPECT_FALSE(fs::exists(root_ / "c/x"));
  EXPECT_EQ(run.out.rfind("copy A:pelmar.exe C:\\PELMAR\n", 0), 0u) << run.out;
  ExpectInstalled(root_ / "c/PELMAR");
}

TEST_F(DialogueTest, AConfigurationThatCannotBeWrittenEndsWithoutTheSuccessLine) {
  Diskette(root_ / "c/PROG");
  fs::create_directories(root_ / "c/PROG/pelmar.cfg");  // cannot be created as a file
  const Outcome run = Install(std::string(kMenuConfigureOnly) + kYes + kDriveC + Typed("\\PROG") +
                                  kDriveC + kDefaultPath + kNoPrinter + kDriveD + kAnyKey,
                              kExitConfigFailed,
                              "^Error encountered while writing configuration file\\.\\.\\. PELMAR "
                              "\\(c\\) may be incorrectly configured!\n$");
  EXPECT_NE(run.screen.find("Error encountered while writing"), std::string::npos) << run.screen;
  EXPECT_EQ(run.out.find(kSuccess), std::string::npos);
}

TEST_F(DialogueTest, ADestinationShortOfSpaceIsRefused) {
  const Outcome run = Install(std::string(kMenuInstallOnly) + kYes + kDriveA + kDefaultPath +
                                  kDriveC + kDefaultPath + "Esc\n",
                              0, kNoError, {}, "disk C free = 349999\n");
  EXPECT_NE(run.screen.find("aborted at user request"), std::string::npos) << run.screen;
  EXPECT_FALSE(fs::exists(root_ / "c/PELMAR"));
}

TEST_F(DialogueTest, QuitNowAborts) {
  const Outcome run = Install("Up\nEnter\n", 0);
  EXPECT_EQ(run.screen.substr(0, 3), "\n\nP");
  EXPECT_NE(run.screen.find(
                "PELMAR (c) configuration / installation program aborted at user request ....."),
            std::string::npos);
  EXPECT_EQ(run.out, "");
}

TEST_F(DialogueTest, ASwitchSInAnyCaseListsTheSurveyAndEndsWithOne) {
  const Outcome run = Install("", 1, kNoError, {"-s"});
  EXPECT_EQ(run.out.substr(0, 46), "=============================================\n");
  EXPECT_NE(run.out.find("Valid Drives are : \n A:  C:  D: \n"), std::string::npos) << run.out;
}

TEST_F(DialogueTest, AMachineBelowTheMinimumIsNotInstalledUnlessForced) {
  const Outcome run = Install("", 0, kNoError, {}, "memory_kb = 512\n");
  EXPECT_NE(run.out.find(" RAM = 512                RAM > 640\n"), std::string::npos) << run.out;
  const std::string end =
      "PELMAR (c) not installed ( insufficient hardware ) ....\n To force installation anyway type "
      "install -F\n";
  EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), end.size())), end);
}

}  // namespace
