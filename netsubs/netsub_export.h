// SPDX-License-Identifier: MIT
// The list written out as CSV, for the script step and anything else that exports it.
#pragma once

#include <string_view>

#include "netsubs/netsub_file.h"

namespace netsubs {

// The operation a failure of the export is reported at ("Runtime error N at ExportNetSubs").
inline constexpr std::string_view kExportOperation = "ExportNetSubs";

// The CSV header and a line per record of the list, to `file` (written anew and flushed, as
// netsubs/text_output.h says) or, when `file` is empty, to standard output. The list must
// exist; it is not created, and FILE is not touched without it. Every failing step ends
// the program with its runtime error.
void ExportNetSubs(std::string_view file, NetSubList& netsubs);

}  // namespace netsubs
