// SPDX-License-Identifier: MIT
// What every import step shares: it reads all of its input and names each line that
// cannot be taken ("tessaringovale: FILE:LINE: what is wrong") before it touches the list,
// so that a bad line leaves the list as it was, not even created; then the records go to
// the list in one append.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "dos/record_file.h"
#include "netsubs/netsub_csv.h"
#include "netsubs/netsub_file.h"
#include "netsubs/netsub_record.h"

namespace netsubs {

// All of FILE, or of standard input for "-". A file that cannot be opened or read ends the
// program with its runtime error at "operation (FILE)".
std::string ReadImportInput(std::string_view file, std::string_view operation);

// The problems on standard error, one a line, and then how many more were found when
// some were not kept.
void ReportImportProblems(std::string_view file, std::span<const CsvProblem> problems,
                          std::size_t not_kept = 0);

// "tessaringovale: FILE: what" on standard error, for what concerns the whole input.
void ReportImportInput(std::string_view file, std::string_view what);

// The records an import appends, chosen by the import once the list is open under its
// exclusive lock (the list as it stands then, before the backup), valid until the append.
using ImportedRecords = std::function<std::span<const NetSubRecord>(const dos::RecordFile& list)>;

// Where an import's records go: after the records of the list, or over them (--replace).
enum class ImportedRecordsGo { kAfterTheList, kOverTheList };

// Stores the records that `pick` gives in `netsubs` (created when missing) as one bulk step
// (netsubs/list_backup.h: the backup first), under the exclusive lock, flushed: all of
// them or none. Appended, none to add writes nothing, not even a backup; over the list,
// they become the whole list, which keeps its owner, mode and links. A list in use by
// another program ends the step with its status; a failure ends the program with its
// runtime error at "operation (the list)", which says whether the list is as it was. A
// signal that comes during the write waits until standard error says what was written.
void StoreImportedRecords(NetSubList& netsubs, const ImportedRecords& pick, ImportedRecordsGo where,
                          std::string_view operation);

}  // namespace netsubs
