// The printer ports of the machine profile: a host file or a command, ready
// when it can be written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "output/output_fixture.h"
#include "platform/machine.h"
#include "platform/printer.h"

namespace {

namespace printer = plat::printer;
using outputtest::ReadFile;

class PrinterPortTest : public outputtest::InTempDir {
 protected:
  ~PrinterPortTest() override {
    printer::release();
    printer::setCommandWait(std::chrono::seconds(5));
    plat::machine::reset();
  }
  void Profile(const std::string& text) { plat::machine::loadFromText(text, dir().string()); }
  static bool Send(const std::string& bytes) {
    bool ok = true;
    for (const char c : bytes) {
      ok = printer::write(static_cast<std::uint8_t>(c)) && ok;
    }
    return ok;
  }
};

constexpr int kReady = printer::kNotBusy | printer::kSelected;

TEST_F(PrinterPortTest, AFilePortIsReadyWhenItCanBeWritten) {
  Profile("printer 0 = out/lpt1.out\nprinter 2 = lpt3.out\n");
  EXPECT_EQ(printer::status(0), printer::kSelected | printer::kIoError);  // its folder is missing
  EXPECT_EQ(printer::status(1), printer::kTimeOut);                       // no printer there
  EXPECT_EQ(printer::status(2), kReady);
  std::filesystem::create_directory("out");
  EXPECT_EQ(printer::status(0), kReady);
  std::filesystem::create_directory("out/lpt1.out");  // a folder is no printer
  EXPECT_EQ(printer::status(0), printer::kSelected | printer::kIoError);
  EXPECT_FALSE(Send("x"));
}

TEST_F(PrinterPortTest, BytesGoToTheLowestPortAndReleaseClosesIt) {
  Profile("printer 1 = lpt2.out\nprinter 3 = lpt4.out\n");
  ASSERT_TRUE(Send(std::string("\x1b@\0ab", 5)));
  EXPECT_EQ(ReadFile(dir() / "lpt2.out"), std::string("\x1b@\0ab", 5));  // flushed at once
  printer::release();
  std::filesystem::remove(dir() / "lpt2.out");
  ASSERT_TRUE(Send("c"));
  EXPECT_EQ(ReadFile(dir() / "lpt2.out"), "c");
  EXPECT_FALSE(std::filesystem::exists(dir() / "lpt4.out"));
}

TEST_F(PrinterPortTest, ACommandPortGetsTheBytesOnItsInput) {
  const std::string target = (dir() / "spooled.out").string();
  Profile("printer 0 = |cat > '" + target + "'\n");
  EXPECT_EQ(printer::status(0), kReady);
  ASSERT_TRUE(Send(std::string("\x1b@\0Greek\x0c", 9)));
  printer::release();  // the command's input ends and it is waited for
  EXPECT_EQ(ReadFile(target), std::string("\x1b@\0Greek\x0c", 9));
  Profile("printer 0 = |  \n");
  EXPECT_EQ(printer::status(0), printer::kTimeOut);
}

TEST_F(PrinterPortTest, ACommandThatEndsEarlyDoesNotEndTheProgram) {
  Profile("printer 0 = |true\n");
  const std::string many(70000, 'x');  // more than a pipe holds
  EXPECT_FALSE(Send(many));
  printer::release();
}

TEST_F(PrinterPortTest, ACommandThatFailsIsReportedWithItsStatus) {
  struct Case {
    const char* command;
    const char* reason;
  };
  for (const Case& c : {Case{"false", "the printer command ended with status 1"},
                        Case{"no-such-printer-command-here 2>/dev/null",
                             "the printer command ended with status 127"},
                        Case{"cat >/dev/null", ""}}) {
    Profile(std::string("printer 0 = |") + c.command + "\n");
    Send("abc");
    const printer::Outcome outcome = printer::release();
    EXPECT_EQ(outcome.reason, c.reason) << c.command;
    EXPECT_EQ(outcome.fault, *c.reason == '\0' ? printer::Fault::None : printer::Fault::Command)
        << c.command;
  }
}

TEST_F(PrinterPortTest, AFileThatCannotBeWrittenIsOffline) {
  Profile("printer 0 = nodir/lpt1.out\n");
  EXPECT_FALSE(Send("a"));
  EXPECT_TRUE(printer::writeFailed());
  const printer::Outcome outcome = printer::release();
  EXPECT_EQ(outcome.fault, printer::Fault::Offline);
  EXPECT_EQ(outcome.reason, "the printer output cannot be opened: No such file or directory");
  EXPECT_FALSE(printer::writeFailed());  // the next print starts afresh
}

TEST_F(PrinterPortTest, ACommandThatNeverEndsIsLeftAfterTheWait) {
  printer::setCommandWait(std::chrono::milliseconds(200));
  // It takes no input either: the bytes beyond what a pipe holds wait no
  // longer than the wait.
  Profile("printer 0 = |exec sleep 3\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Send(std::string(70000, 'x')));
  const printer::Outcome outcome = printer::release();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(outcome.fault, printer::Fault::Command);
  EXPECT_EQ(outcome.reason, "the printer command did not end in 200 ms; left running");
}

}  // namespace
