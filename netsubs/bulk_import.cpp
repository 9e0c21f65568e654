// SPDX-License-Identifier: MIT
#include "netsubs/bulk_import.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/command_line.h"
#include "dos/dos_error.h"
#include "dos/file_descriptor.h"
#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "dos/transfer_all.h"
#include "netsubs/list_backup.h"
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_file.h"
#include "netsubs/script_steps.h"

namespace netsubs {
namespace {

constexpr std::string_view kProgram = "tessaringovale";
constexpr std::string_view kStandardInputName = "standard input";

// All of `fd` to its end, or the DOS code of the read that failed.
dos::ErrorCode ReadToEnd(int fd, std::string& text) {
  return dos::DiskErrorOf(dos::ReadToEnd(fd, text).errno_value, dos::Access::kRead);
}

// "tessaringovale: netsubs.dat: 30 records added, numbers 5 to 34", for a step about to end
// by a signal after its write.
void TellAppended(const NetSubList& netsubs, std::size_t count, std::int32_t first) {
  std::string told(kProgram);
  told.append(": ").append(dos::ShownArgument(netsubs.OnDisk())).append(": ");
  told.append(std::to_string(count)).append(count == 1 ? " record" : " records").append(" added");
  if (count > 0) {
    told.append(", numbers ").append(std::to_string(first + 1)).append(" to ");
    told.append(std::to_string(first + static_cast<std::int64_t>(count)));
  }
  dos::WriteAll(STDERR_FILENO, told + "\n");
}

// "tessaringovale: netsubs.dat: replaced by 12 records", for a step about to end by a
// signal after its write.
void TellReplaced(const NetSubList& netsubs, std::size_t count) {
  std::string told(kProgram);
  told.append(": ").append(dos::ShownArgument(netsubs.OnDisk())).append(": replaced by ");
  told.append(std::to_string(count)).append(count == 1 ? " record" : " records");
  dos::WriteAll(STDERR_FILENO, told + "\n");
}

// The list, open read-write within its bulk step, becomes exactly `records`: written over
// it in place and cut to their length, so that it stays the same file with its owner,
// group, mode and links. A failure puts the backup back and ends the program.
void ReplaceRecords(const dos::RecordFile& list, std::span<const NetSubRecord> records,
                    std::string_view operation) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(records.data()),
                                            records.size_bytes());
  EndIfBulkStepFailed(list.WriteAt(0, bytes), operation);
  EndIfBulkStepFailed(list.SetSize(static_cast<std::int64_t>(bytes.size())), operation);
}

}  // namespace

std::string ReadImportInput(std::string_view file, std::string_view operation) {
  std::string text;
  if (file == kStandardStream) {
    if (const dos::ErrorCode error = ReadToEnd(STDIN_FILENO, text); error != dos::kNoError)
      dos::RuntimeError(error, dos::PlaceOf(operation, kStandardInputName));
    return text;
  }
  const std::string path(file);
  const dos::FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  dos::ErrorCode error =
      fd.IsOpen() ? ReadToEnd(fd.Get(), text) : dos::DiskErrorOf(errno, dos::Access::kOpen);
  if (error != dos::kNoError) dos::RuntimeError(error, dos::PlaceOf(operation, dos::ShownArgument(file)));
  return text;
}

void ReportImportProblems(std::string_view file, std::span<const CsvProblem> problems, std::size_t not_kept) {
  std::string report;
  const std::string shown = dos::ShownArgument(file);
  for (const CsvProblem& problem : problems) {
    report.append(kProgram).append(": ").append(shown).append(":");
    report.append(std::to_string(problem.line)).append(": ").append(problem.what).append("\n");
  }
  if (not_kept > 0) {
    report.append(kProgram).append(": ").append(shown).append(": ");
    report.append(std::to_string(not_kept)).append(" more problems, not shown\n");
  }
  dos::WriteAll(STDERR_FILENO, report);
}

void ReportImportInput(std::string_view file, std::string_view what) {
  std::string report(kProgram);
  report.append(": ").append(dos::ShownArgument(file)).append(": ").append(what).append("\n");
  dos::WriteAll(STDERR_FILENO, report);
}

void StoreImportedRecords(NetSubList& netsubs, const ImportedRecords& pick, ImportedRecordsGo where,
                          std::string_view operation) {
  const bool replace = where == ImportedRecordsGo::kOverTheList;
  FindBulkStepNamesWith(netsubs);
  EnsureNetSubFile(netsubs);
  auto list = OpenNetSubFileToWrite(netsubs);
  if (list.IsLockedElsewhere()) EndListInUse();
  if (!list.IsOpen()) dos::RuntimeError(list.Opened().error, dos::PlaceOf(operation, netsubs.OnDisk()));
  const std::span<const NetSubRecord> records = pick(list);
  if (records.empty() && !replace) {
    EndIfListStepFailed(netsubs, list.Close(), operation);
    return;
  }
  // SIGTERM and the like wait until the records are all in the list and the step has
  // ended, or until the list is as it was: a large write cut short by a signal would leave
  // part of a record at the end. One that came before the write ends the step with nothing
  // written; one that came during it waits until standard error says what was written, so
  // that a retry does not add the records again.
  dos::EndingSignalHold hold;
  BulkStep step(list, replace ? kReplacementStep : kImportStep, BulkStep::Backups::kRotate, &netsubs);
  dos::EndIfFailed(step.Started(), operation, step.FailedFile());
  if (hold.HasHeld()) {
    step.End();  // nothing of the list was written
    hold.DeliverHeld();
  }
  if (replace) {
    ReplaceRecords(list, records, operation);
    EndIfBulkStepFailed(step.End(), operation);
    EndIfBulkStepFailed(list.Close(), operation);
    if (hold.HasHeld()) TellReplaced(netsubs, records.size());
    return;
  }
  std::int32_t first = 0;
  const NetSubSave appended = AppendNetSubsTo(list, records, first);
  if (appended.ok()) {
    EndIfBulkStepFailed(step.End(), operation);
    EndIfBulkStepFailed(list.Close(), operation);
    if (hold.HasHeld()) TellAppended(netsubs, records.size(), first);
    return;
  }
  // Taken back: the list is as it was, and the step is over. Otherwise the records may be
  // in it, and the backup goes back over them.
  if (appended.outcome == NetSubSave::Outcome::kNotSaved) step.End();
  EndIfBulkStepFailed({appended.error, 0}, operation);
}

}  // namespace netsubs
