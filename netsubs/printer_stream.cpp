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

constexpr const char* kParallelPrinter = "/dev/lp0";
constexpr const char* kUsbPrinter = "/dev/usb/lp0";

bool Exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

}  // namespace

PrinterStream::PrinterStream(dos::FileDescriptor fd, std::string path, dos::ErrorCode open_error)
    : fd_(std::move(fd)), path_(std::move(path)), open_error_(open_error) {}

PrinterStream PrinterStream::OpenFirstPrinter() {
  const bool only_usb = !Exists(kParallelPrinter) && Exists(kUsbPrinter);
  return OpenDevice(only_usb ? kUsbPrinter : kParallelPrinter);
}

PrinterStream PrinterStream::OpenDevice(const std::string& path) {
  dos::FileDescriptor fd(open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  const dos::ErrorCode open_error = fd.IsOpen() ? dos::kNoError : dos::PrinterOpenErrorOf(errno);
  PrinterStream printer(std::move(fd), path, open_error);
  termios mode;
  if (printer.IsOpen() && tcgetattr(printer.fd_.Get(), &mode) == 0) {
    termios raw = mode;
    cfmakeraw(&raw);
    if (tcsetattr(printer.fd_.Get(), TCSADRAIN, &raw) == 0) printer.terminal_mode_ = mode;
  }
  return printer;
}

PrinterStream::~PrinterStream() {
  // A moved-from stream has no descriptor left, so only the owner gives the mode back.
  if (terminal_mode_ && IsOpen()) tcsetattr(fd_.Get(), TCSADRAIN, &*terminal_mode_);
}

dos::IoResult PrinterStream::Write(std::string_view bytes) {
  if (!IsOpen()) return {open_error_, 0};
  const dos::Transfer written = dos::WriteAll(fd_.Get(), bytes);
  return dos::ResultOf(written, bytes.size(), dos::PrinterErrorOf(written.errno_value),
                       dos::kDeviceWriteFault);
}

}  // namespace netsubs
