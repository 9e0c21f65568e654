// SPDX-License-Identifier: MIT
#include "netsubs/printer_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos/dos_error.h"
#include "tests/support/dropped_privileges.h"
#include "tests/support/temp_dir.h"

namespace {

using netsubs::PrinterStream;
using testing_support::ScopedTempDir;

// Everything the reading end of a pipe holds right now, without waiting.
std::string Drain(int fd) {
  std::string got;
  char buffer[256];
  // This ends at the first read that gives 0 or -1. The reading end has to be opened with
  // O_NONBLOCK, or the call would wait as soon as the pipe is empty while a writer still has it
  // open.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

TEST(PrinterStream, HandsEachWriteToTheDeviceAtOnceWithBytesUnchanged) {
  ScopedTempDir dir;
  ASSERT_EQ(mkfifo("lp0", 0600), 0);
  // The reader comes first and does not block: a FIFO can be opened for reading this way with no
  // writer, while opening it for writing needs a reader to be there.
  const int reader = open("lp0", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterStream printer = PrinterStream::OpenDevice("lp0");
  ASSERT_TRUE(printer.IsOpen());

  // The length is given because of the zero byte in the middle; without it the string would end
  // after five characters.
  const std::string line("7  G\xB0\x00\xFFn\r\n", 10);
  EXPECT_EQ(printer.Write(line).error, dos::kNoError);
  // Draining before the next write shows that the bytes did not wait in a buffer for more output
  // or for the close.
  EXPECT_EQ(Drain(reader), line);
  EXPECT_EQ(printer.Write("\f").error, dos::kNoError);
  EXPECT_EQ(Drain(reader), "\f");
  close(reader);
}

// A print opens the printer for its length only, unless it was open already; a write
// after the close is drive not ready, never a success.
TEST(PrinterStream, APrintHoldsThePrinterOnlyWhileItPrints) {
  ScopedTempDir dir;
  testing_support::WriteFileBytes("lp0", {});  // a file stands in
  PrinterStream printer = PrinterStream::OpenDevice("lp0");
  ASSERT_TRUE(printer.IsOpen());
  printer.Close();
  EXPECT_FALSE(printer.IsOpen());
  {
    netsubs::PrinterOpenForPrint print(printer);
    EXPECT_TRUE(printer.IsOpen());
    EXPECT_EQ(printer.Write("one\r\n").error, dos::kNoError);
  }
  EXPECT_FALSE(printer.IsOpen());
  EXPECT_EQ(testing_support::ReadFileText("lp0"), "one\r\n");
  EXPECT_EQ(printer.Write("lost").error, dos::kDriveNotReady);
  printer.Open();
  { netsubs::PrinterOpenForPrint print(printer); }
  EXPECT_TRUE(printer.IsOpen());
  EXPECT_EQ(printer.Write("two\r\n").error, dos::kNoError);
  printer.Close();
  EXPECT_EQ(testing_support::ReadFileText("lp0"), "two\r\n");  // opened again, from its start
}

// A serial printer is a terminal device: its line discipline would turn LF into CR LF.
TEST(PrinterStream, ATerminalDeviceGetsEveryByteUnchangedAndItsModeBackAfterwards) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  constexpr char kBytes[] = "7  a\nb\r\n\x1b[0m\x7f\x03\x11\xFF\f";
  const std::string bytes(kBytes, sizeof kBytes - 1);
  {
    // The inner block destroys the printer before the mode is read back. The test's own slave
    // descriptor stays open throughout, so the terminal is not hung up in between.
    PrinterStream printer = PrinterStream::OpenDevice(ttyname(slave));
    ASSERT_TRUE(printer.IsOpen());
    EXPECT_EQ(printer.Write(bytes).error, dos::kNoError);
    std::string got;
    char buffer[64];
    // The bytes may arrive in pieces. If nothing comes, 100 polls of 50 ms give up after about
    // five seconds instead of hanging the test.
    for (int tries = 0; got.size() < bytes.size() && tries < 100; ++tries) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 50) != 1) continue;
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, bytes);
  }
  termios after;
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_oflag & OPOST, 0u);
  close(slave);
  close(master);
}

TEST(PrinterStream, AMissingDeviceIsKeptQuietlyAndEveryWriteIsDriveNotReady) {
  ScopedTempDir dir;
  PrinterStream printer = PrinterStream::OpenDevice("no-such-printer");
  EXPECT_FALSE(printer.IsOpen());
  EXPECT_EQ(printer.DevicePath(), "no-such-printer");
  EXPECT_EQ(printer.Write("line\r\n").error, dos::kDriveNotReady);
}

// /dev/lp0 is root's and group lp's (mode 0660): a user outside the group is refused, and
// that is access denied, not a printer that is not ready.
TEST(PrinterStreamDeathTest, APrinterThatRefusesTheUserIsAccessDenied) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to drop privileges";
  ScopedTempDir dir;
  // The unprivileged child must still be able to search the directory, so that the refusal comes
  // from the mode of lp0 itself.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  const int device = open("lp0", O_WRONLY | O_CREAT, 0660);
  ASSERT_GE(device, 0);
  close(device);
  // Privileges are dropped in the child alone, and its exit status carries the error code back; 99
  // marks a failed drop.
  EXPECT_EXIT(
      {
        if (!testing_support::DropPrivileges()) _exit(99);
        PrinterStream printer = PrinterStream::OpenDevice("lp0");
        _exit(printer.Write("line\r\n").error);
      },
      testing::ExitedWithCode(dos::kAccessDenied), "");
}

TEST(PrinterStream, DeviceFaultsBecomeTheirCodes) {
  ScopedTempDir dir;
  // A hung-up terminal answers writes with EIO, as a faulty printer port does.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string slave_path = ttyname(slave);
  PrinterStream hung_up = PrinterStream::OpenDevice(slave_path);
  close(slave);
  close(master);

  ASSERT_EQ(mkfifo("no-reader", 0600), 0);
  // The FIFO needs a reader while it is opened. Closing that reader afterwards makes the later
  // write fail with EPIPE, and SIGPIPE is ignored because its default action would end the test
  // process.
  const int reader = open("no-reader", O_RDONLY | O_NONBLOCK);
  PrinterStream broken = PrinterStream::OpenDevice("no-reader");
  close(reader);
  signal(SIGPIPE, SIG_IGN);

  // Linux's /dev/full answers writes with ENOSPC, which is the error expected here as out of
  // paper.
  PrinterStream full = PrinterStream::OpenDevice("/dev/full");
  EXPECT_EQ(full.Write("x\r\n").error, dos::kPrinterOutOfPaper);
  EXPECT_EQ(hung_up.Write("x\r\n").error, dos::kDeviceWriteFault);
  EXPECT_EQ(broken.Write("x\r\n").error, dos::kGeneralFailure);
  signal(SIGPIPE, SIG_DFL);
}

}  // namespace
