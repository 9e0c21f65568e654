// SPDX-License-Identifier: MIT
#include "convert/output_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "dos/file_descriptor.h"
#include "dos/name_lookup.h"
#include "dos/record_file.h"
#include "dos/transfer_all.h"

namespace convert {
namespace {

bool IsLowerCaseName(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
         std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Copies all of `from` into `to`: in the kernel where it can, through a buffer otherwise.
dos::IoResult CopyContent(int from, int to) {
  for (;;) {
    const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (copied == 0) return {};
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
      return {dos::DiskErrorOf(errno, dos::Access::kWrite), 0};
    break;  // nothing was copied yet on these errors: the buffer takes over from here
  }
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return {dos::DiskErrorOf(errno, dos::Access::kRead), 0};
    }
    const dos::Transfer put =
        dos::WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    if (!put.complete(static_cast<std::size_t>(got)))
      return {put.errno_value != 0 ? dos::DiskErrorOf(put.errno_value, dos::Access::kWrite)
                                   : dos::kDiskWriteError,
              0};
  }
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The copy in a new file beside the backup, flushed, then renamed over it.
dos::IoResult CopyToBackup(int from, mode_t mode, const std::string& backup) {
  const std::string directory = DirectoryOf(backup);
  const std::string temporary =
      directory + "." + backup.substr(directory.size()) + "." + std::to_string(getpid());
  unlink(temporary.c_str());  // one left by a run of this number that was killed
  dos::FileDescriptor to(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
  if (!to.IsOpen()) return {dos::DiskErrorOf(errno, dos::Access::kOpen), 0};
  fchmod(to.Get(), mode & 07777);
  dos::IoResult result = CopyContent(from, to.Get());
  if (result.ok() && fdatasync(to.Get()) != 0 && errno != EINVAL)
    result = {dos::DiskErrorOf(errno, dos::Access::kWrite), 0};
  if (const int failed = to.Close(); result.ok() && failed != 0)
    result = {dos::DiskErrorOf(failed, dos::Access::kClose), 0};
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
  // or the output's (X.BAK), the rename would take it away.
  struct stat entry;
  outcome.is_input = lstat(outcome.name.c_str(), &entry) == 0 && SameFile(entry, input);
  outcome.is_output = outcome.name == output;
  if (outcome.is_input || outcome.is_output) {
    outcome.result = {dos::kAccessDenied, 0};
    return outcome;
  }
  if (step == BackupStep::kCheckOnly) return outcome;
  outcome.result = CopyToBackup(from.Get(), info.st_mode, outcome.name);
  outcome.kept = outcome.result.ok();
  return outcome;
}

dos::IoResult PutBackFrom(const std::string& backup, const std::string& output) {
  const dos::FileDescriptor from(open(backup.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!from.IsOpen()) return {dos::DiskErrorOf(errno, dos::Access::kOpen), 0};
  // Not O_TRUNC: the output is the same file the run emptied, and is emptied again here.
  dos::FileDescriptor to(open(output.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!to.IsOpen()) return {dos::DiskErrorOf(errno, dos::Access::kOpen), 0};
  if (ftruncate(to.Get(), 0) != 0) return {dos::DiskErrorOf(errno, dos::Access::kWrite), 0};
  dos::IoResult result = CopyContent(from.Get(), to.Get());
  if (result.ok() && fdatasync(to.Get()) != 0 && errno != EINVAL)
    result = {dos::DiskErrorOf(errno, dos::Access::kWrite), 0};
  if (const int failed = to.Close(); result.ok() && failed != 0)
    result = {dos::DiskErrorOf(failed, dos::Access::kClose), 0};
  return result;
}

}  // namespace convert
