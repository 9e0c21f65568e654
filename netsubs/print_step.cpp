// SPDX-License-Identifier: MIT
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/printer_stream.h"
#include "netsubs/script_steps.h"

namespace netsubs {

int PrintListStep(ListingTarget target) {
  EnsureNetSubFile();
  PrinterStream printer = target == ListingTarget::kPrinter ? PrinterStream::FirstPrinter() : PrinterStream();
  PrintNetSubs(target, printer);
  return 0;
}

}  // namespace netsubs
