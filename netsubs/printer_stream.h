// The printer stream: the first printer device, opened once at start-up, written raw
// (bytes unchanged), each write handed to the device at once.
#pragma once

#include <string>
#include <string_view>

namespace netsubs {

class PrinterStream {
 public:
  // /dev/lp0, or /dev/usb/lp0 where only that one exists. A failure is kept, not reported.
  static PrinterStream OpenFirstPrinter();
  static PrinterStream OpenDevice(const std::string& path);

  PrinterStream() = default;
  PrinterStream(PrinterStream&& other) noexcept;
  PrinterStream& operator=(PrinterStream&& other) noexcept;
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;
  ~PrinterStream();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& DevicePath() const { return path_; }
  // Writes all of `bytes`; the DOS error code of a failure (152 when no device is open).
  int Write(std::string_view bytes);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace netsubs
