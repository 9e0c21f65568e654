// SPDX-License-Identifier: MIT
// --import: the records of a CSV text, all or none (netsubs/bulk_import.h).
#include <span>
#include <string_view>

#include "dos/record_file.h"

#include "netsubs/bulk_import.h"
#include "netsubs/netsub_csv.h"
#include "netsubs/script_steps.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "ImportNetSubs";

}  // namespace

int ImportListStep(std::string_view file) {
  const ParsedCsv parsed = ParseCsv(ReadImportInput(file, kOperation));
  if (!parsed.problems.empty()) {
    ReportImportProblems(file, parsed.problems);
    return 1;
  }
  AppendImportedRecords([&parsed](const dos::RecordFile&) { return std::span(parsed.records); }, kOperation);
  return 0;
}

}  // namespace netsubs
