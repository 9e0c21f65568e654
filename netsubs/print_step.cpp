// SPDX-License-Identifier: MIT
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/printer_stream.h"
#include "netsubs/script_steps.h"

namespace netsubs {

int PrintListStep(ListingTarget target) {
  NetSubList netsubs;
  EnsureNetSubFile(netsubs);
  PrinterStream printer =
      target == ListingTarget::kPrinter ? PrinterStream::OpenFirstPrinter() : PrinterStream();
  PrintNetSubs(target, printer, netsubs);
  return 0;
}

}  // namespace netsubs
