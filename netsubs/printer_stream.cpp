#include "netsubs/printer_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "dos/dos_error.h"
#include "dos/write_all.h"

namespace netsubs {
namespace {

constexpr const char* kParallelPrinter = "/dev/lp0";
constexpr const char* kUsbPrinter = "/dev/usb/lp0";

bool Exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

}  // namespace

PrinterStream::PrinterStream(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

PrinterStream::PrinterStream(PrinterStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

PrinterStream& PrinterStream::operator=(PrinterStream&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

PrinterStream::~PrinterStream() {
  if (fd_ >= 0) close(fd_);
}

PrinterStream PrinterStream::OpenFirstPrinter() {
  const bool only_usb = !Exists(kParallelPrinter) && Exists(kUsbPrinter);
  return OpenDevice(only_usb ? kUsbPrinter : kParallelPrinter);
}

PrinterStream PrinterStream::OpenDevice(const std::string& path) {
  return PrinterStream(open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC), path);
}

int PrinterStream::Write(std::string_view bytes) {
  if (fd_ < 0) return dos::kDriveNotReady;
  const dos::WriteOutcome outcome = dos::WriteAll(fd_, bytes);
  if (outcome.errno_value != 0) return dos::ErrorCodeOf(outcome.errno_value, dos::Access::kWrite, dos::Device::kPrinter);
  return outcome.short_of(bytes) ? dos::kDeviceWriteFault : dos::kNoError;
}

}  // namespace netsubs
