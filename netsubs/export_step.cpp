// SPDX-License-Identifier: MIT
#include "netsubs/netsub_export.h"
#include "netsubs/script_steps.h"

namespace netsubs {

// A `file` equal to `kStandardStream` reaches ExportNetSubs as an empty name; others pass
// unchanged.
int ExportListStep(std::string_view file) {
  NetSubList netsubs;
  ExportNetSubs(file == kStandardStream ? std::string_view() : file, netsubs);
  return 0;
}

}  // namespace netsubs
