// SPDX-License-Identifier: MIT
// The printer stream: the first printer device, written raw (bytes unchanged). It is
// opened when a print starts and closed when it ends, so the program holds no printer
// between prints and another program (a spooler) can use it meanwhile. Each Write goes
// to the device at once with nothing held back, so a caller that writes a line at a time
// hands the device one line per write.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dos/dos_error.h"
#include "dos/file_descriptor.h"

namespace netsubs {

class PrinterStream {
 public:
  // The first printer, not open yet: /dev/lp0, or /dev/usb/lp0 where only that one exists
  // when Open is called.
  static PrinterStream FirstPrinter();
  // Any device path (a FIFO or a file stands in for a printer in tests), opened now. A
  // terminal device (a serial printer) is put in raw mode until the stream is closed, so
  // that its line discipline changes no byte (no LF to CR LF). A failure is kept, not
  // reported.
  static PrinterStream OpenDevice(const std::string& path);

  PrinterStream() = default;  // no printer: every write is drive not ready
  PrinterStream(PrinterStream&&) noexcept;
  PrinterStream& operator=(PrinterStream&&) noexcept;
  ~PrinterStream() { Close(); }

  // Opens the device, unless it is open already; a failure is kept for the writes.
  void Open();
  // Gives a terminal device its mode back and closes it; it can be opened again.
  void Close();

  bool IsOpen() const { return fd_.IsOpen(); }
  // The device that was opened, or that the open was tried on.
  const std::string& DevicePath() const { return path_; }
  // Writes all of `bytes`; a failure's code is 5 when the device refused this user
  // (/dev/lp0 is for group lp), 152 when there is no device, 159 out of paper, 160 write
  // fault, 162 anything else.
  dos::IoResult Write(std::string_view bytes);

 private:
  explicit PrinterStream(std::string path, bool first_printer = false)
      : path_(std::move(path)), first_printer_(first_printer) {}

  dos::FileDescriptor fd_;
  std::string path_;
  bool first_printer_ = false;                       // the path is chosen at each Open
  dos::ErrorCode open_error_ = dos::kDriveNotReady;  // what a write gives when the open failed
  std::optional<termios> terminal_mode_;             // as found, for a terminal device put in raw mode
};

// A print's hold on the printer: opened for the print unless it was open, and then
// closed again when the print ends.
class PrinterOpenForPrint {
 public:
  explicit PrinterOpenForPrint(PrinterStream& printer) : printer_(printer), opened_(!printer.IsOpen()) {
    if (opened_) printer_.Open();
  }
  ~PrinterOpenForPrint() {
    if (opened_) printer_.Close();
  }
  PrinterOpenForPrint(const PrinterOpenForPrint&) = delete;
  PrinterOpenForPrint& operator=(const PrinterOpenForPrint&) = delete;

 private:
  PrinterStream& printer_;
  bool opened_;
};

}  // namespace netsubs
