// SPDX-License-Identifier: MIT
// --import: the records of a CSV text, all or none (netsubs/bulk_import.h).
#include <span>
#include <string>
#include <string_view>

#include "dos/command_line.h"
#include "dos/record_file.h"
#include "dos/runtime_error.h"
#include "netsubs/bulk_import.h"
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_csv.h"
#include "netsubs/netsub_file.h"
#include "netsubs/script_steps.h"
#include "netsubs/text_output.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "ImportNetSubs";

// "12 records would be added to netsubs.dat, which holds 30" (or "would replace the 30 of
// netsubs.dat") on standard output, for a check that found every line good.
int TellChecked(NetSubList& netsubs, std::size_t count, bool replace) {
  const dos::RecordFile list = OpenNetSubFileToRead(netsubs);
  const std::string name = dos::ShownArgument(netsubs.OnDisk());
  const std::string held = list.IsLockedElsewhere() ? "" : std::to_string(NetSubCountOf(list));
  std::string told = std::to_string(count).append(count == 1 ? " record would " : " records would ");
  if (replace)
    told.append("replace ").append(held.empty() ? "the records" : "the " + held).append(" of ").append(name);
  else
    told.append("be added to ").append(name).append(held.empty() ? "" : ", which holds " + held);
  if (held.empty()) told.append(" (" + ListInUseText() + " now)");
  const dos::IoResult written = WriteStandardOutput(told + "\n");
  dos::EndIfFailed(written, kOperation, StandardOutputPlace(written.error));
  return 0;
}

}  // namespace

int ImportListStep(std::string_view file, ImportMode mode) {
  const ParsedCsv parsed = ParseCsv(ReadImportInput(file, kOperation));
  if (!parsed.problems.empty()) {
    ReportImportProblems(file, parsed.problems, parsed.problems_not_kept);
    return 1;
  }
  NetSubList netsubs;
  if (mode.check_only) return TellChecked(netsubs, parsed.records.size(), mode.replace);
  StoreImportedRecords(
      netsubs, [&parsed](const dos::RecordFile&) { return std::span(parsed.records); },
      mode.replace ? ImportedRecordsGo::kOverTheList : ImportedRecordsGo::kAfterTheList, kOperation);
  return 0;
}

}  // namespace netsubs
