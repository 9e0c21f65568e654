// SPDX-License-Identifier: MIT
#include "convert/output_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/file_copy.h"
#include "dos/file_descriptor.h"
#include "dos/name_lookup.h"
#include "dos/record_file.h"
#include "dos/replacement_file.h"
#include "dos/signals.h"

namespace convert {
namespace {

bool IsLowerCaseName(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
         std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The copy (with the output's owner, group and mode) in a new file beside the backup,
// flushed, then renamed over it; a signal that ends the run meanwhile removes it first,
// and one that a killed run left is removed by the next.
dos::IoResult CopyToBackup(int from, const std::string& backup) {
  dos::RemoveStaleTemporaries(backup);
  const std::string temporary = dos::TemporaryNameBeside(backup, 0);
  const dos::TemporaryFileGuard guard(temporary.c_str());
  dos::IoResult result = dos::CopyToNewFile(from, temporary);
  if (result.ok() && rename(temporary.c_str(), backup.c_str()) != 0)
    result = {dos::DiskErrorOf(errno, dos::Access::kWrite), 0};
  if (!result.ok()) {
    unlink(temporary.c_str());
    return result;
  }
  return dos::SyncDirectoryOf(backup);
}

}  // namespace

std::string BackupNameOf(std::string_view output) {
  const std::size_t base = output.rfind('/') == std::string_view::npos ? 0 : output.rfind('/') + 1;
  const std::size_t dot = output.rfind('.');
  const std::string_view stem = dot != std::string_view::npos && dot > base ? output.substr(0, dot) : output;
  return std::string(stem).append(IsLowerCaseName(output.substr(base)) ? ".bak" : ".BAK");
}

BackupOutcome KeepBackupOf(const std::string& output, const struct stat& input, BackupStep step) {
  BackupOutcome outcome;
  outcome.name = dos::ResolveName(BackupNameOf(output));
  const dos::FileDescriptor from(open(output.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat info;
  if (!from.IsOpen() || fstat(from.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return outcome;
  // A backup is made by a rename over its name: where that name is the list's own entry,
  // or the output's (X.BAK, or the file a link of the output's name leads to), the rename
  // would take it away.
  struct stat entry;
  const bool backup_exists = lstat(outcome.name.c_str(), &entry) == 0;
  outcome.is_input = backup_exists && SameFile(entry, input);
  outcome.is_output = outcome.name == output || (backup_exists && SameFile(entry, info));
  if (outcome.is_input || outcome.is_output) {
    outcome.result = {dos::kAccessDenied, 0};
    return outcome;
  }
  if (step == BackupStep::kCheckOnly) return outcome;
  outcome.result = CopyToBackup(from.Get(), outcome.name);
  outcome.kept = outcome.result.ok();
  return outcome;
}

dos::IoResult PutBackFrom(const std::string& backup, const std::string& output) {
  // Not O_TRUNC: the output is the same file the run emptied, and is written over here.
  dos::FileDescriptor to(open(output.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!to.IsOpen()) return {dos::DiskErrorOf(errno, dos::Access::kOpen), 0};
  dos::IoResult result = dos::CopyFileOver(backup, to.Get());
  if (const int failed = to.Close(); result.ok() && failed != 0)
    result = {dos::DiskErrorOf(failed, dos::Access::kClose), 0};
  return result;
}

}  // namespace convert
