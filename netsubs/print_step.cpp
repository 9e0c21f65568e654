// SPDX-License-Identifier: MIT
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/printer_stream.h"
#include "netsubs/script_steps.h"

namespace netsubs {

int PrintListStep(bool to_printer) {
  EnsureNetSubFile();
  PrinterStream printer = to_printer ? PrinterStream::FirstPrinter() : PrinterStream();
  PrintNetSubs(to_printer, printer);
  return 0;
}

}  // namespace netsubs
