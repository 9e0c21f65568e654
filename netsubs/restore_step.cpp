// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <ctime>
#include <string>

#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "dos/transfer_all.h"
#include "netsubs/list_backup.h"
#include "netsubs/list_in_use.h"
#include "netsubs/netsub_file.h"
#include "netsubs/script_steps.h"
#include "netsubs/text_output.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "RestoreNetSubs";

// "made by the sort on 2027-01-02 at 07:30:12", in local time.
std::string MadeBy(const Restore& restore) {
  char when[64] = "";
  struct tm local {};
  if (localtime_r(&restore.made, &local) != nullptr)
    std::strftime(when, sizeof when, "on %Y-%m-%d at %H:%M:%S", &local);
  std::string text = "made by ";
  text.append(restore.step.empty() ? std::string("an unknown step") : "the " + restore.step);
  return text.append(" ").append(when);
}

}  // namespace

int RestoreListStep() {
  NetSubList netsubs;
  FindBulkStepNamesWith(netsubs);
  EnsureNetSubFile(netsubs);
  auto list = OpenNetSubFileToWrite(netsubs);
  if (list.IsLockedElsewhere()) EndListInUse();
  if (!list.IsOpen()) dos::RuntimeError(list.Opened().error, dos::PlaceOf(kOperation, netsubs.OnDisk()));
  // Named before the restore, which writes the list in place but changes the directory.
  const std::string name = netsubs.OnDisk();
  const Restore restore = RestoreNewestBackup(list, &netsubs);
  if (restore.outcome == Restore::Outcome::kNoBackup) {
    dos::WriteAll(STDERR_FILENO, "tessaringovale: no backup of " + name + " to restore (" +
                                     std::string(kBackupNames[0]) + " is not there)\n");
    return 1;
  }
  if (restore.outcome == Restore::Outcome::kFailed)
    dos::RuntimeError(restore.error, dos::PlaceOf(kOperation, restore.failed_file));
  dos::EndIfFailed(list.Close(), kOperation, name);
  const std::string line = name + " restored from " + std::string(kBackupNames[0]) + ", " + MadeBy(restore) +
                           ": " + std::to_string(restore.records_before) + " records before, " +
                           std::to_string(restore.records_after) + " after; " + std::string(kBackupNames[0]) +
                           " now holds the list it replaced\n";
  // The list is restored by now; a line that cannot be written still fails the step, with
  // its own message rather than by SIGPIPE.
  dos::IgnoreBrokenPipeSignal();
  const dos::IoResult written = WriteStandardOutput(line);
  dos::EndIfFailed(written, kOperation, StandardOutputPlace(written.error));
  return 0;
}

}  // namespace netsubs
