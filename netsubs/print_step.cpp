// SPDX-License-Identifier: MIT
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/printer_stream.h"
#include "netsubs/script_steps.h"
#include "netsubs/text_output.h"

namespace netsubs {

int PrintListStep(ListingTarget target) {
  NetSubList netsubs;
  // Asked for before EnsureNetSubFile, which makes this list's first search.
  if (target == ListingTarget::kNetsubsTxt) FindOutputWith(netsubs, kNetsubsTxtName);
  EnsureNetSubFile(netsubs);
  // PrintNetSubs takes a printer in either case but writes to it only for kPrinter, so a default
  // one serves netsubs.txt.
  PrinterStream printer = target == ListingTarget::kPrinter ? PrinterStream::FirstPrinter() : PrinterStream();
  if (!PrintNetSubs(target, printer, netsubs)) EndListInUse();
  return 0;
}

}  // namespace netsubs
