// SPDX-License-Identifier: MIT
// The printer stream: the first printer device, opened once at start-up, written raw
// (bytes unchanged). Each Write goes to the device at once with nothing held back, so a
// caller that writes a line at a time hands the device one line per write.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/file_descriptor.h"

namespace netsubs {

class PrinterStream {
 public:
  // /dev/lp0, or /dev/usb/lp0 where only that one exists. A failure is kept, not reported.
  static PrinterStream OpenFirstPrinter();
  // Any device path (a FIFO or a file stands in for a printer in tests). A terminal
  // device (a serial printer) is put in raw mode until the stream is destroyed, so that
  // its line discipline changes no byte (no LF to CR LF).
  static PrinterStream OpenDevice(const std::string& path);

  PrinterStream() = default;
  PrinterStream(PrinterStream&&) = default;
  PrinterStream& operator=(PrinterStream&&) = default;
  ~PrinterStream();

  bool IsOpen() const { return fd_.IsOpen(); }
  // The device that was opened, or that the open was tried on.
  const std::string& DevicePath() const { return path_; }
  // Writes all of `bytes`; a failure's code is 5 when the device refused this user
  // (/dev/lp0 is for group lp), 152 when there is no device, 159 out of paper, 160 write
  // fault, 162 anything else.
  dos::IoResult Write(std::string_view bytes);

 private:
  PrinterStream(dos::FileDescriptor fd, std::string path, dos::ErrorCode open_error);

  dos::FileDescriptor fd_;
  std::string path_;
  dos::ErrorCode open_error_ = dos::kDriveNotReady;  // what a write gives when the open failed
  std::optional<termios> terminal_mode_;             // as found, for a terminal device put in raw mode
};

}  // namespace netsubs
