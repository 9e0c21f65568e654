#include "netsubs/printed_listing.h"

namespace netsubs {
void PrintNetSubs(bool, PrinterStream&) {}  // placeholder
}  // namespace netsubs
