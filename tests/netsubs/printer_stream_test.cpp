#include "netsubs/printer_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos/dos_error.h"
#include "tests/support/temp_dir.h"

namespace {

using netsubs::PrinterStream;
using testing_support::ScopedTempDir;

// Everything the reading end of a pipe holds right now, without waiting.
std::string Drain(int fd) {
  std::string got;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

TEST(PrinterStream, HandsEachWriteToTheDeviceAtOnceWithBytesUnchanged) {
  ScopedTempDir dir;
  ASSERT_EQ(mkfifo("lp0", 0600), 0);
  const int reader = open("lp0", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterStream printer = PrinterStream::OpenDevice("lp0");
  ASSERT_TRUE(printer.IsOpen());

  const std::string line("7  G\xB0\x00\xFFn\r\n", 10);
  EXPECT_EQ(printer.Write(line).error, dos::kNoError);
  EXPECT_EQ(Drain(reader), line);
  EXPECT_EQ(printer.Write("\f").error, dos::kNoError);
  EXPECT_EQ(Drain(reader), "\f");
  close(reader);
}

TEST(PrinterStream, AMissingDeviceIsKeptQuietlyAndEveryWriteIsDriveNotReady) {
  ScopedTempDir dir;
  PrinterStream printer = PrinterStream::OpenDevice("no-such-printer");
  EXPECT_FALSE(printer.IsOpen());
  EXPECT_EQ(printer.DevicePath(), "no-such-printer");
  EXPECT_EQ(printer.Write("line\r\n").error, dos::kDriveNotReady);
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
  const int reader = open("no-reader", O_RDONLY | O_NONBLOCK);
  PrinterStream broken = PrinterStream::OpenDevice("no-reader");
  close(reader);
  signal(SIGPIPE, SIG_IGN);

  PrinterStream full = PrinterStream::OpenDevice("/dev/full");
  EXPECT_EQ(full.Write("x\r\n").error, dos::kPrinterOutOfPaper);
  EXPECT_EQ(hung_up.Write("x\r\n").error, dos::kDeviceWriteFault);
  EXPECT_EQ(broken.Write("x\r\n").error, dos::kGeneralFailure);
  signal(SIGPIPE, SIG_DFL);
}

}  // namespace
