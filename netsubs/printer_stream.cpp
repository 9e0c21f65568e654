#include "netsubs/printer_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "dos/dos_error.h"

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
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return dos::ErrorCodeOf(errno, dos::Access::kWrite, dos::Device::kPrinter);
    // A device that takes nothing and reports nothing has stopped working.
    if (put == 0) return dos::kDeviceWriteFault;
    done += static_cast<std::size_t>(put);
  }
  return dos::kNoError;
}

}  // namespace netsubs
