// SPDX-License-Identifier: MIT
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/printer_stream.h"
#include "netsubs/script_steps.h"

namespace netsubs {

int PrintListStep(bool to_printer) {
  EnsureNetSubFile();
  PrinterStream printer = to_printer ? PrinterStream::OpenFirstPrinter() : PrinterStream();
  if (!PrintNetSubs(to_printer, printer)) EndListInUse();
  return 0;
}

}  // namespace netsubs
