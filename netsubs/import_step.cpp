// SPDX-License-Identifier: MIT
// The whole text is read and checked before the list is touched, so that a bad line leaves
// the list as it was, not even created; then the records go to the list in one append.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "dos/command_line.h"
#include "dos/dos_error.h"
#include "dos/file_descriptor.h"
#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "dos/transfer_all.h"
#include "netsubs/netsub_csv.h"
#include "netsubs/netsub_file.h"
#include "netsubs/script_steps.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "ImportNetSubs";
constexpr std::string_view kProgram = "tessaringovale";
constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::string_view kStandardInputName = "standard input";

// All of `fd` to its end, or the DOS code of the read that failed. A file is read into
// room for all of it (and one byte more, to see its end): the text is never moved.
dos::ErrorCode ReadToEnd(int fd, std::string& text) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    text.reserve(static_cast<std::size_t>(info.st_size) + 1);
  for (;;) {
    const std::size_t had = text.size();
    const std::size_t room = std::max(kReadSize, text.capacity() - had);
    text.resize(had + room);
    const ssize_t got = read(fd, text.data() + had, room);
    if (got < 0 && errno == EINTR) {
      text.resize(had);
      continue;
    }
    if (got < 0) return dos::DiskErrorOf(errno, dos::Access::kRead);
    text.resize(had + static_cast<std::size_t>(got));
    if (got == 0) return dos::kNoError;
  }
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
  NetSubList netsubs;
  EnsureNetSubFile(netsubs);
  std::int32_t first = 0;
  NetSubSave appended;
  {
    // SIGTERM and the like wait until the records are all in the list, or all out again:
    // a large write cut short by a signal would leave part of a record at the end.
    dos::EndingSignalHold hold;
    appended = AppendNetSubs(netsubs, parsed.records, first);
  }
  if (appended.ok()) return 0;
  const std::string list = netsubs.OnDisk();
  // The runtime error alone would read as "nothing written"; here that is not sure.
  if (appended.outcome == NetSubSave::Outcome::kMayBeSaved) {
    std::string warning(kProgram);
    warning.append(": ").append(dos::ShownArgument(list));
    warning.append(": the records could not be taken back and may be in the list from record ");
    warning.append(std::to_string(first + 1)).append(" on\n");
    dos::WriteAll(STDERR_FILENO, warning);
  }
  dos::RuntimeError(appended.error, dos::PlaceOf(kOperation, list));
}

}  // namespace netsubs
