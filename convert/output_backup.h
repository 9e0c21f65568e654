// SPDX-License-Identifier: MIT
// The last result kept: before a run replaces an existing output file, its content is
// copied to a backup beside it, named as DOS would (USERSNEW.BAK), in a new file with the
// output's owner, group and mode that is flushed and then renamed over the earlier backup, so that a crash
// leaves the earlier backup or the new one, never half of one. The output file itself stays the same file
// (its owner, mode and links), to be emptied and written by the run.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "dos/dos_error.h"

namespace convert {

// The output's name with its extension, if it has one, replaced by BAK, in lower case
// for a name without capitals: USERSNEW.BAK, dir/users.bak.
std::string BackupNameOf(std::string_view output);

struct BackupOutcome {
  dos::IoResult result;
  std::string name;        // the backup, as on disk: the file a failure is about
  bool kept = false;       // the output's content is in the backup now
  bool is_input = false;   // refused: the backup's name is the list's own entry
  bool is_output = false;  // refused: the output's file is its backup's entry (X.BAK)
};

enum class BackupStep {
  kKeep,       // copy the output's content to the backup
  kCheckOnly,  // only the refusals: nothing is written (--check)
};

// Keeps the content of `output` (a name as found on disk) in its backup when it is an
// existing regular file; nothing is done for a missing output or a device. `input` is the
// list being read, whose directory entry a backup must never replace.
BackupOutcome KeepBackupOf(const std::string& output, const struct stat& input,
                           BackupStep step = BackupStep::kKeep);

// Puts the backup's content back into `output` (a name as found on disk), emptied first,
// and flushes it: after a run that failed once it had emptied the output, the output is
// the last result again, so that the next run keeps that one, not a part of the failed.
dos::IoResult PutBackFrom(const std::string& backup, const std::string& output);

}  // namespace convert
