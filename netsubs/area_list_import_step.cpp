// SPDX-License-Identifier: MIT
// --import-na and --import-areas: a network's list of conferences read whole and checked
// before the list is touched (netsubs/echolist.h), then only the areas the network does
// not hold yet appended, as --import appends (netsubs/bulk_import.h). A list updated a
// month later therefore adds only its new areas.
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos/command_line.h"
#include "dos/record_file.h"
#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "dos/transfer_all.h"
#include "netsubs/bulk_import.h"
#include "netsubs/echolist.h"
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_file.h"
#include "netsubs/script_steps.h"
#include "netsubs/text_output.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "ImportAreaList";

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count).append(" ").append(count == 1 ? one : many);
}

// "tessaringovale: FILE: 2 tags are longer than the 30 characters the editor and the
// listing show (lines 4, 9); ...": taken whole, but a sysop looking at those screens
// would miss their ends.
void TellLongTags(std::string_view file, const std::vector<int>& lines) {
  if (lines.empty()) return;
  std::string told(lines.size() == 1 ? "a tag is" : "tags are");
  told.append(" longer than the ")
      .append(std::to_string(kEditorTagWidth))
      .append(" characters the editor and the listing show (line");
  told += lines.size() == 1 ? " " : "s ";
  for (std::size_t n = 0; n < lines.size(); ++n)
    told.append(n == 0 ? "" : ", ").append(std::to_string(lines[n]));
  ReportImportInput(file, told + "); the printed listing shows them whole");
}

// Every whole record of the open list.
std::vector<NetSubRecord> RecordsIn(NetSubList& netsubs, const dos::RecordFile& list) {
  std::vector<NetSubRecord> records(static_cast<std::size_t>(NetSubCountOf(list)));
  const std::span<NetSubRecord> all(records);
  if (!all.empty())
    EndIfListStepFailed(
        netsubs, list.ReadAt(0, {reinterpret_cast<std::uint8_t*>(all.data()), all.size_bytes()}), kOperation);
  return records;
}

// The records of the list as it stands, for a check that writes nothing: none when there
// is no list.
std::vector<NetSubRecord> RecordsNowInList(NetSubList& netsubs) {
  const dos::RecordFile list = OpenNetSubFileToRead(netsubs);
  if (list.IsLockedElsewhere()) EndListInUse();
  if (!list.IsOpen() && list.Opened().error == dos::kFileNotFound) return {};
  EndIfListStepFailed(netsubs, list.Opened(), kOperation);
  return RecordsIn(netsubs, list);
}

// "3 areas added to netsubs.dat under Net ID 5, 147 already there" on standard output, or
// "3 areas would be added ..." for a check.
void TellAdded(const NetSubList& netsubs, const AreasToAdd& added, std::uint8_t net_id, bool check_only) {
  std::string told = Counted(added.records.size(), "area", "areas");
  told.append(check_only ? " would be added to " : " added to ").append(dos::ShownArgument(netsubs.OnDisk()));
  told.append(" under Net ID ").append(std::to_string(net_id)).append(", ");
  told.append(std::to_string(added.already_there)).append(" already there");
  if (added.repeated > 0)
    told.append(", ").append(Counted(added.repeated, "tag", "tags")).append(" repeated in the list");
  // The records are in by now; a line that cannot be written still fails the step, with
  // its own message rather than by SIGPIPE.
  dos::IgnoreBrokenPipeSignal();
  const dos::IoResult written = WriteStandardOutput(told + "\n");
  dos::EndIfFailed(written, kOperation, StandardOutputPlace(written.error));
}

}  // namespace

int ImportAreaListStep(std::string_view file, AreaListForm form, std::uint8_t net_id, bool check_only) {
  const ParsedAreaList parsed = ParseAreaList(ReadImportInput(file, kOperation), form);
  if (!parsed.refusal.empty()) {
    ReportImportInput(file, parsed.refusal + "; nothing was imported");
    return 1;
  }
  if (!parsed.problems.empty()) {
    ReportImportProblems(file, parsed.problems, parsed.problems_not_kept);
    return 1;
  }
  TellLongTags(file, parsed.long_tag_lines);
  NetSubList netsubs;
  if (check_only) {
    TellAdded(netsubs, NewAreasOf(parsed.areas, net_id, RecordsNowInList(netsubs)), net_id, true);
    return 0;
  }
  // The tags are compared under the lock of the append: an instance that adds an area
  // meanwhile is not raced.
  AreasToAdd added;
  StoreImportedRecords(
      netsubs,
      [&](const dos::RecordFile& list) {
        added = NewAreasOf(parsed.areas, net_id, RecordsIn(netsubs, list));
        return std::span<const NetSubRecord>(added.records);
      },
      ImportedRecordsGo::kAfterTheList, kOperation);
  TellAdded(netsubs, added, net_id, false);
  return 0;
}

}  // namespace netsubs
