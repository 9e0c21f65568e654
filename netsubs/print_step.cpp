// SPDX-License-Identifier: MIT
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/printer_stream.h"
#include "netsubs/script_steps.h"

namespace netsubs {

int PrintListStep(bool to_printer) {
  NetSubList netsubs;
  EnsureNetSubFile(netsubs);
  PrinterStream printer = to_printer ? PrinterStream::OpenFirstPrinter() : PrinterStream();
  PrintNetSubs(to_printer, printer, netsubs);
  return 0;
}

}  // namespace netsubs
