#include "netsubs/printer_stream.h"

namespace netsubs {
// Placeholder until the printer stream lands.
PrinterStream PrinterStream::OpenFirstPrinter() { return {}; }
PrinterStream PrinterStream::OpenDevice(const std::string&) { return {}; }
PrinterStream::PrinterStream(PrinterStream&&) noexcept {}
PrinterStream& PrinterStream::operator=(PrinterStream&&) noexcept { return *this; }
PrinterStream::~PrinterStream() {}
int PrinterStream::Write(std::string_view) { return 152; }
}  // namespace netsubs
