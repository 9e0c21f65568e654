// The printer stream: the first printer device, opened once at start-up, written raw
// (bytes unchanged). Each Write goes to the device at once with nothing held back, so a
// caller that writes a line at a time hands the device one line per write.
#pragma once

#include <string>
#include <string_view>

namespace netsubs {

class PrinterStream {
 public:
  // /dev/lp0, or /dev/usb/lp0 where only that one exists. A failure is kept, not reported.
  static PrinterStream OpenFirstPrinter();
  // Any device path (a FIFO or a file stands in for a printer in tests).
  static PrinterStream OpenDevice(const std::string& path);

  PrinterStream() = default;
  PrinterStream(PrinterStream&& other) noexcept;
  PrinterStream& operator=(PrinterStream&& other) noexcept;
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;
  ~PrinterStream();

  bool IsOpen() const { return fd_ >= 0; }
  // The device that was opened, or that the open was tried on.
  const std::string& DevicePath() const { return path_; }
  // Writes all of `bytes`; the DOS error code of a failure (152 when no device is open,
  // 159 out of paper, 160 write fault, 162 anything else).
  int Write(std::string_view bytes);

 private:
  PrinterStream(int fd, std::string path);

  int fd_ = -1;
  std::string path_;
};

}  // namespace netsubs
