// SPDX-License-Identifier: MIT
#include "netsubs/printer_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "dos/dos_error.h"
#include "dos/transfer_all.h"

namespace netsubs {
namespace {

// Open, Write and Close share one descriptor and one remembered error. Open sets both, Write
// returns that error with a count of 0 while nothing is open, and Close goes back to "drive not
// ready". Moves run through the assignment, which closes the target's own device first.
constexpr const char* kParallelPrinter = "/dev/lp0";
constexpr const char* kUsbPrinter = "/dev/usb/lp0";

bool Exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

}  // namespace

PrinterStream PrinterStream::FirstPrinter() { return PrinterStream(kParallelPrinter, true); }

PrinterStream PrinterStream::OpenDevice(const std::string& path) {
  PrinterStream printer(path);
  printer.Open();
  return printer;
}

PrinterStream::PrinterStream(PrinterStream&& other) noexcept { *this = std::move(other); }

PrinterStream& PrinterStream::operator=(PrinterStream&& other) noexcept {
  if (this == &other) return *this;
  Close();
  fd_ = std::move(other.fd_);
  path_ = std::move(other.path_);
  first_printer_ = other.first_printer_;
  open_error_ = other.open_error_;
  // A moved-from optional still holds a value, so it is emptied here and the source keeps no mode
  // to restore.
  terminal_mode_ = std::exchange(other.terminal_mode_, std::nullopt);
  return *this;
}

void PrinterStream::Open() {
  if (IsOpen() || path_.empty()) return;
  // With neither device present the path is /dev/lp0, so the open fails on that name.
  if (first_printer_)
    path_ = !Exists(kParallelPrinter) && Exists(kUsbPrinter) ? kUsbPrinter : kParallelPrinter;
  fd_ = dos::FileDescriptor(open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  // errno is read before tcgetattr, which fails on a plain file or FIFO and would overwrite it.
  open_error_ = IsOpen() ? dos::kNoError : dos::PrinterOpenErrorOf(errno);
  termios mode;
  if (IsOpen() && tcgetattr(fd_.Get(), &mode) == 0) {
    termios raw = mode;
    cfmakeraw(&raw);
    // The old mode is kept only if the change succeeded; otherwise Close has nothing to undo.
    if (tcsetattr(fd_.Get(), TCSADRAIN, &raw) == 0) terminal_mode_ = mode;
  }
}

void PrinterStream::Close() {
  // Needs the descriptor still open; TCSADRAIN lets pending output leave in raw mode first.
  if (terminal_mode_ && IsOpen()) tcsetattr(fd_.Get(), TCSADRAIN, &*terminal_mode_);
  terminal_mode_.reset();
  fd_ = dos::FileDescriptor();
  open_error_ = dos::kDriveNotReady;
}

dos::IoResult PrinterStream::Write(std::string_view bytes) {
  if (!IsOpen()) return {open_error_, 0};
  const dos::Transfer written = dos::WriteAll(fd_.Get(), bytes);
  return dos::ResultOf(written, bytes.size(), dos::PrinterErrorOf(written.errno_value),
                       dos::kDeviceWriteFault);
}

}  // namespace netsubs
