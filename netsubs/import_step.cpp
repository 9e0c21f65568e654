// SPDX-License-Identifier: MIT
// The whole text is read and checked before the list is touched, so that a bad line leaves
// the list as it was, not even created; then the records go to the list in one append.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos/command_line.h"
#include "dos/dos_error.h"
#include "dos/file_descriptor.h"
#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "dos/transfer_all.h"
#include "netsubs/list_backup.h"
#include "netsubs/netsub_csv.h"
#include "netsubs/netsub_file.h"
#include "netsubs/script_steps.h"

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

void ReportProblems(std::string_view file, const std::vector<CsvProblem>& problems) {
  std::string report;
  const std::string shown = dos::ShownArgument(file);
  for (const CsvProblem& problem : problems) {
    report.append(kProgram).append(": ").append(shown).append(":");
    report.append(std::to_string(problem.line)).append(": ").append(problem.what).append("\n");
  }
  dos::WriteAll(STDERR_FILENO, report);
}

}  // namespace

int ImportListStep(std::string_view file) {
  const ParsedCsv parsed = ParseCsv(ReadInput(file));
  if (!parsed.problems.empty()) {
    ReportProblems(file, parsed.problems);
    return 1;
  }
  EnsureNetSubFile();
  auto list = OpenNetSubFileToWrite();
  if (!list.IsOpen()) dos::RuntimeError(list.Opened().error, dos::PlaceOf(kOperation, NetSubFileOnDisk()));
  BulkStep step(list, kImportStep);
  dos::EndIfFailed(step.Started(), kOperation, step.FailedFile());
  std::int32_t first = 0;
  NetSubSave appended;
  {
    // SIGTERM and the like wait until the records are all in the list, or all out again:
    // a large write cut short by a signal would leave part of a record at the end.
    dos::EndingSignalHold hold;
    appended = AppendNetSubsTo(list, parsed.records, first);
  }
  if (appended.ok()) {
    EndIfBulkStepFailed(step.End(), kOperation);
    EndIfBulkStepFailed(list.Close(), kOperation);
    return 0;
  }
  // Taken back: the list is as it was, and the step is over. Otherwise the records may be
  // in it, and the backup goes back over them.
  if (appended.outcome == NetSubSave::Outcome::kNotSaved) step.End();
  EndIfBulkStepFailed({appended.error, 0}, kOperation);
  return 1;  // not reached: the failure ends the program
}

}  // namespace netsubs
