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

void AppendImportedRecords(const ImportedRecords& pick, std::string_view operation) {
  EnsureNetSubFile();
  auto list = OpenNetSubFileToWrite();
  if (!list.IsOpen()) dos::RuntimeError(list.Opened().error, dos::PlaceOf(operation, NetSubFileOnDisk()));
  const std::span<const NetSubRecord> records = pick(list);
  if (records.empty()) {
    EndIfListStepFailed(list.Close(), operation);
    return;
  }
  BulkStep step(list, kImportStep);
  dos::EndIfFailed(step.Started(), operation, step.FailedFile());
  std::int32_t first = 0;
  NetSubSave appended;
  {
    // SIGTERM and the like wait until the records are all in the list, or all out again:
    // a large write cut short by a signal would leave part of a record at the end.
    dos::EndingSignalHold hold;
    appended = AppendNetSubsTo(list, records, first);
  }
  if (appended.ok()) {
    EndIfBulkStepFailed(step.End(), operation);
    EndIfBulkStepFailed(list.Close(), operation);
    return;
  }
  // Taken back: the list is as it was, and the step is over. Otherwise the records may be
  // in it, and the backup goes back over them.
  if (appended.outcome == NetSubSave::Outcome::kNotSaved) step.End();
  EndIfBulkStepFailed({appended.error, 0}, operation);
}

}  // namespace netsubs
