// SPDX-License-Identifier: MIT
// The whole text is read and checked before the list is touched, so that a bad line leaves
// the list as it was, not even created; then the records go to the list in one append.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>

#include "dos/command_line.h"
#include "dos/dos_error.h"
#include "dos/file_descriptor.h"
#include "dos/record_file.h"
#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "dos/transfer_all.h"
#include "netsubs/list_backup.h"
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_csv.h"
#include "netsubs/netsub_file.h"
#include "netsubs/script_steps.h"
#include "netsubs/text_output.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "ImportNetSubs";
constexpr std::string_view kProgram = "tessaringovale";
constexpr std::string_view kStandardInputName = "standard input";

// All of `fd` to its end, or the DOS code of the read that failed.
dos::ErrorCode ReadToEnd(int fd, std::string& text) {
  return dos::DiskErrorOf(dos::ReadToEnd(fd, text).errno_value, dos::Access::kRead);
}

std::string ReadInput(std::string_view file) {
  std::string text;
  if (file == kStandardStream) {
    if (const dos::ErrorCode error = ReadToEnd(STDIN_FILENO, text); error != dos::kNoError)
      dos::RuntimeError(error, dos::PlaceOf(kOperation, kStandardInputName));
    return text;
  }
  const std::string path(file);
  const dos::FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  dos::ErrorCode error =
      fd.IsOpen() ? ReadToEnd(fd.Get(), text) : dos::DiskErrorOf(errno, dos::Access::kOpen);
  if (error != dos::kNoError) dos::RuntimeError(error, dos::PlaceOf(kOperation, dos::ShownArgument(file)));
  return text;
}

void ReportProblems(std::string_view file, const ParsedCsv& parsed) {
  std::string report;
  const std::string shown = dos::ShownArgument(file);
  for (const CsvProblem& problem : parsed.problems) {
    report.append(kProgram).append(": ").append(shown).append(":");
    report.append(std::to_string(problem.line)).append(": ").append(problem.what).append("\n");
  }
  if (parsed.problems_not_kept > 0) {
    report.append(kProgram).append(": ").append(shown).append(": ");
    report.append(std::to_string(parsed.problems_not_kept)).append(" more problems, not shown\n");
  }
  dos::WriteAll(STDERR_FILENO, report);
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
void ReplaceRecords(const dos::RecordFile& list, std::span<const NetSubRecord> records) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(records.data()),
                                            records.size_bytes());
  EndIfBulkStepFailed(list.WriteAt(0, bytes), kOperation);
  EndIfBulkStepFailed(list.SetSize(static_cast<std::int64_t>(bytes.size())), kOperation);
}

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
  const ParsedCsv parsed = ParseCsv(ReadInput(file));
  if (!parsed.problems.empty()) {
    ReportProblems(file, parsed);
    return 1;
  }
  NetSubList netsubs;
  if (mode.check_only) return TellChecked(netsubs, parsed.records.size(), mode.replace);
  EnsureNetSubFile(netsubs);
  auto list = OpenNetSubFileToWrite(netsubs);
  if (list.IsLockedElsewhere()) EndListInUse();
  if (!list.IsOpen()) dos::RuntimeError(list.Opened().error, dos::PlaceOf(kOperation, netsubs.OnDisk()));
  // SIGTERM and the like wait until the records are all in the list and the step has
  // ended, or until the list is as it was: a large write cut short by a signal would leave
  // part of a record at the end. One that came before the write ends the step with nothing
  // written; one that came during it waits until standard error says what was written, so
  // that a retry does not add the records again.
  dos::EndingSignalHold hold;
  BulkStep step(list, mode.replace ? kReplacementStep : kImportStep);
  dos::EndIfFailed(step.Started(), kOperation, step.FailedFile());
  if (hold.HasHeld()) {
    step.End();  // nothing of the list was written
    hold.DeliverHeld();
  }
  if (mode.replace) {
    ReplaceRecords(list, parsed.records);
    EndIfBulkStepFailed(step.End(), kOperation);
    EndIfBulkStepFailed(list.Close(), kOperation);
    if (hold.HasHeld()) TellReplaced(netsubs, parsed.records.size());
    return 0;
  }
  std::int32_t first = 0;
  const NetSubSave appended = AppendNetSubsTo(list, parsed.records, first);
  if (appended.ok()) {
    EndIfBulkStepFailed(step.End(), kOperation);
    EndIfBulkStepFailed(list.Close(), kOperation);
    if (hold.HasHeld()) TellAppended(netsubs, parsed.records.size(), first);
    return 0;
  }
  // Taken back: the list is as it was, and the step is over. Otherwise the records may be
  // in it, and the backup goes back over them.
  if (appended.outcome == NetSubSave::Outcome::kNotSaved) step.End();
  EndIfBulkStepFailed({appended.error, 0}, kOperation);
  return 1;  // not reached: the failure ends the program
}

}  // namespace netsubs
