// DOS names on host files, the machine profile and the printer ports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dosfile.h"
#include "platform/machine.h"
#include "platform/printer.h"

namespace {

namespace fs = std::filesystem;
using namespace plat;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A scratch machine: drive C in c/, drive D (the disc) in cdrom/.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::absolute(fs::path("files_test_scratch") / info->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "c");
    spit(root_ / "cdrom" / "tlg" / "authtab.dir", "AUTHORS");
    spit(root_ / "cdrom" / "tlg" / "Tlg0012.Txt", "ILIAD");
    machine::loadFromText(
        "# the test machine\n"
        "drive C = c\n"
        "Drive   d =   cdrom  \n"
        "current_drive = d\n"
        "printer 1 = lpt2.out\n",
        root_.string());
  }
  void TearDown() override {
    printer::release();  // an open port would outlive the file it writes
    machine::reset();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(FilesTest, ProfileKeysAndDriveMap) {
  EXPECT_EQ(machine::get("current_drive"), "d");
  EXPECT_EQ(machine::get("DRIVE D"), "cdrom");
  EXPECT_FALSE(machine::get("drive e"));
  EXPECT_EQ(machine::currentDrive(), 'D');
  EXPECT_EQ(machine::driveDirectory('d'), (root_ / "cdrom").string());
  EXPECT_EQ(machine::driveDirectory('C'), (root_ / "c").string());
  EXPECT_FALSE(machine::driveDirectory('E'));
  EXPECT_FALSE(machine::driveDirectory('1'));
}

TEST_F(FilesTest, WithoutAProfileDriveCIsTheCurrentDirectory) {
  machine::reset();
  ::unsetenv("PELMAR_MACHINE");
  EXPECT_EQ(machine::driveDirectory('C'), fs::current_path().string());
  EXPECT_FALSE(machine::driveDirectory('D'));
  EXPECT_EQ(machine::currentDrive(), 'C');
}

TEST_F(FilesTest, NamesAreLookedUpIgnoringCase) {
  EXPECT_EQ(dos::hostPath("D:\\TLG\\AUTHTAB.DIR"), (root_ / "cdrom" / "tlg" / "authtab.dir").string());
  EXPECT_EQ(dos::hostPath("d:/tlg/tlg0012.TXT"), (root_ / "cdrom" / "tlg" / "Tlg0012.Txt").string());
  // A name without a drive but with a root is on the current drive.
  EXPECT_EQ(dos::hostPath("\\Tlg\\AuthTab.Dir"), (root_ / "cdrom" / "tlg" / "authtab.dir").string());
  auto f = dos::File::open("D:\\TLG\\TLG0012.TXT", dos::Mode::ReadBinary);
  ASSERT_TRUE(f);
  char buffer[16] = {};
  EXPECT_EQ(f->read(buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "ILIAD");
  EXPECT_TRUE(f->eof());
  EXPECT_TRUE(dos::exists("d:\\tlg\\authtab.dir"));
  EXPECT_FALSE(dos::exists("d:\\tlg\\missing.dir"));
}

TEST_F(FilesTest, NewFilesAreCreatedUnderTheNameGiven) {
  EXPECT_EQ(dos::hostPath("C:\\PLMRSAVE.BTX"), (root_ / "c" / "PLMRSAVE.BTX").string());
  EXPECT_EQ(dos::hostPath("D:\\TLG\\NEW.TXT"), (root_ / "cdrom" / "tlg" / "NEW.TXT").string());
}

TEST_F(FilesTest, NamesThatLeaveTheirDriveAreRefused) {
  const char* refused[] = {
      "D:..\\c\\x", "C:a:b", "D:\\TLG\\..\\..\\c", "..\\outside", "E:\\anything", "1:\\x", "C:\\..",
  };
  for (const char* name : refused) {
    EXPECT_FALSE(dos::hostPath(name)) << name;
    EXPECT_FALSE(dos::File::open(name, dos::Mode::WriteText)) << name;
  }
  EXPECT_FALSE(dos::hostPath(std::string_view("a\0b", 3)));
  EXPECT_FALSE(dos::hostPath(""));
  // Going down and up again inside the drive is fine.
  EXPECT_EQ(dos::hostPath("D:\\TLG\\..\\TLG\\.\\AUTHTAB.DIR"), (root_ / "cdrom" / "tlg" / "authtab.dir").string());
}

TEST_F(FilesTest, BareRelativeNamesAreInTheHostDirectory) {
  EXPECT_EQ(dos::hostPath("pelmar.cfg"), "pelmar.cfg");
  EXPECT_EQ(dos::hostPath("sub\\pelmar.cfg"), (fs::path("sub") / "pelmar.cfg").string());
}

TEST_F(FilesTest, ModesOfOpening) {
  EXPECT_FALSE(dos::File::open("C:\\NONE.TXT", dos::Mode::ReadText));
  EXPECT_FALSE(dos::File::open("D:\\TLG", dos::Mode::ReadBinary));  // a directory
  {
    auto f = dos::File::open("C:\\SAVE.BTX", dos::Mode::WriteText);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->printf("%s %d\r\n", "line", 1), 8);
    EXPECT_EQ(f->write("second\n"), 7u);
  }
  EXPECT_EQ(slurp(root_ / "c" / "SAVE.BTX"), "line 1\r\nsecond\n");  // no translation
  {
    auto f = dos::File::open("c:\\save.btx", dos::Mode::AppendText);
    ASSERT_TRUE(f);
    // Every write goes to the end, even after a seek to the start.
    ASSERT_TRUE(f->seek(0, dos::Whence::Begin));
    f->write("third\n");
  }
  EXPECT_EQ(slurp(root_ / "c" / "SAVE.BTX"), "line 1\r\nsecond\nthird\n");
  {
    auto f = dos::File::open("C:\\NEW.LOG", dos::Mode::AppendText);  // created when missing
    ASSERT_TRUE(f);
    f->write("x");
  }
  EXPECT_EQ(slurp(root_ / "c" / "NEW.LOG"), "x");
  {
    auto f = dos::File::open("C:\\SAVE.BTX", dos::Mode::WriteBinary);  // truncated
    ASSERT_TRUE(f);
  }
  EXPECT_EQ(slurp(root_ / "c" / "SAVE.BTX"), "");
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
  // A named pipe would hold the open until a writer came; a device never
  // ends; a directory is no file. A symbolic link to a file is the file.
  ASSERT_EQ(::mkfifo((root_ / "cdrom" / "tlg" / "TLGWLIST.INX").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "c" / "zero.cfg");
  fs::create_symlink(root_ / "cdrom" / "tlg" / "Tlg0012.Txt", root_ / "c" / "iliad.lnk");
  struct Case {
    const char* name;
    dos::Mode mode;
    const char* error;
  };
  for (const Case& c : {Case{"D:\\TLG\\TLGWLIST.INX", dos::Mode::ReadBinary, "Not a regular file"},
                        Case{"D:\\TLG\\TLGWLIST.INX", dos::Mode::WriteText, "Not a regular file"},
                        Case{"C:\\ZERO.CFG", dos::Mode::ReadBinary, "Not a regular file"},
                        Case{"C:\\ZERO.CFG", dos::Mode::AppendText, "Not a regular file"},
                        Case{"D:\\TLG", dos::Mode::WriteBinary, "Is a directory"},
                        Case{"C:\\NODIR\\X.BTX", dos::Mode::WriteText, "No such file or directory"},
                        Case{"C:\\a:b", dos::Mode::WriteText, "Invalid file name"}}) {
    EXPECT_FALSE(dos::File::open(c.name, c.mode)) << c.name;
    EXPECT_EQ(dos::lastError(), c.error) << c.name;
  }
  auto link = dos::File::open("C:\\ILIAD.LNK", dos::Mode::ReadBinary);
  ASSERT_TRUE(link);
  std::string text(5, '\0');
  EXPECT_EQ(link->read(text.data(), text.size()), 5u);
  EXPECT_EQ(text, "ILIAD");
}

TEST_F(FilesTest, AMachineProfileThatIsNoSmallRegularFileIsRefused) {
  ASSERT_EQ(::mkfifo((root_ / "machine.fifo").c_str(), 0600), 0);
  const std::string big = (root_ / "big.profile").string();
  spit(big, "drive C = c\n" + std::string(1024 * 1024, '#'));
  const char* old = std::getenv("PELMAR_MACHINE");
  const std::string saved = old != nullptr ? old : "";
  for (const std::string& path :
       {(root_ / "machine.fifo").string(), std::string("/dev/zero"), big}) {
    ::setenv("PELMAR_MACHINE", path.c_str(), 1);
    machine::reset();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(machine::get("drive c")) << path;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "pelmar: cannot read the machine profile " + path + ": " +
                        (path == big ? "larger than 1 MB" : "not a regular file") + "\n");
  }
  if (old != nullptr) {
    ::setenv("PELMAR_MACHINE", saved.c_str(), 1);
  } else {
    ::unsetenv("PELMAR_MACHINE");
  }
}

TEST_F(FilesTest, AppendWholeWritesAtTheEndAndTakesBackAFailedWrite) {
  auto f = dos::File::open("C:\\SAVE.BTX", dos::Mode::WriteText);
  ASSERT_TRUE(f);
  f->write("buffered ");  // still in the stream's buffer: goes out first
  ASSERT_TRUE(f->seek(0, dos::Whence::Begin));
  EXPECT_TRUE(f->appendWhole("record one\n"));
  EXPECT_EQ(slurp(root_ / "c" / "SAVE.BTX"), "buffered record one\n");
  f->write("x");  // the stream goes on at the end
  f->flush();
  EXPECT_EQ(slurp(root_ / "c" / "SAVE.BTX"), "buffered record one\nx");
}

TEST_F(FilesTest, SeekTellSizeAndLines) {
  spit(root_ / "c" / "LINES.TXT", "alpha\nbe\n\nlast-no-end");
  auto f = dos::File::open("C:\\LINES.TXT", dos::Mode::ReadText);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size(), 21);
  EXPECT_EQ(f->tell(), 0);
  std::string line;
  ASSERT_TRUE(f->getLine(line, 3));  // cut like fgets with a short buffer
  EXPECT_EQ(line, "alp");
  ASSERT_TRUE(f->getLine(line, 80));
  EXPECT_EQ(line, "ha\n");
  ASSERT_TRUE(f->getLine(line, 80));
  EXPECT_EQ(line, "be\n");
  ASSERT_TRUE(f->getLine(line, 80));
  EXPECT_EQ(line, "\n");
  ASSERT_TRUE(f->getLine(line, 80));
  EXPECT_EQ(line, "last-no-end");
  EXPECT_FALSE(f->getLine(line, 80));
  EXPECT_TRUE(f->eof());
  EXPECT_FALSE(f->error());
  ASSERT_TRUE(f->seek(-3, dos::Whence::End));
  EXPECT_EQ(f->tell(), 18);
  ASSERT_TRUE(f->seek(1, dos::Whence::Current));
  char c = 0;
  EXPECT_EQ(f->read(&c, 1), 1u);
  EXPECT_EQ(c, 'n');
  EXPECT_EQ(f->size(), 21);
  EXPECT_EQ(f->tell(), 20);  // size() leaves the position alone
}

// A small file's view is read into memory, a large one's mapped; either
// holds the file's bytes, outlives the File, and leaves the stream where it
// was. An empty file has no view.
TEST_F(FilesTest, AViewHoldsTheWholeFileReadOrMapped) {
  for (const std::size_t size :
       {std::size_t{1}, dos::FileView::kReadWhole, dos::FileView::kReadWhole + 1,
        3 * dos::FileView::kReadWhole + 17}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    spit(root_ / "c" / "VIEW.BIN", bytes);
    auto f = dos::File::open("C:\\VIEW.BIN", dos::Mode::ReadBinary);
    ASSERT_TRUE(f) << size;
    ASSERT_TRUE(f->seek(1, dos::Whence::Begin));
    char first = 0;
    if (size > 1) {
      ASSERT_EQ(f->read(&first, 1), 1u);
    }
    auto view = dos::FileView::of(*f);
    ASSERT_TRUE(view) << size;
    EXPECT_EQ(f->tell(), size > 1 ? 2 : 1) << size;
    if (size > 2) {
      char next = 0;
      EXPECT_EQ(f->read(&next, 1), 1u);
      EXPECT_EQ(next, bytes[2]) << size;
    }
    f.reset();
    ASSERT_EQ(view->size(), size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->data()), size), bytes) << size;
  }
  spit(root_ / "c" / "EMPTY.BIN", "");
  auto empty = dos::File::open("C:\\EMPTY.BIN", dos::Mode::ReadBinary);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(dos::FileView::of(*empty));
}

TEST_F(FilesTest, PrinterPortsFollowTheProfile) {
  EXPECT_EQ(printer::status(0), printer::kTimeOut);
  EXPECT_EQ(printer::status(1), printer::kNotBusy | printer::kSelected);
  EXPECT_EQ(printer::status(-1), printer::kTimeOut);
  EXPECT_EQ(printer::status(7), printer::kTimeOut);
  EXPECT_TRUE(printer::write(0x1B));
  EXPECT_TRUE(printer::write('@'));
  EXPECT_EQ(slurp(root_ / "lpt2.out"), "\x1b@");
  machine::loadFromText("drive c = c\n", root_.string());
  EXPECT_FALSE(printer::write('x'));
}

}  // namespace
