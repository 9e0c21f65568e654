// SPDX-License-Identifier: MIT
#include "dos/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "dos/file_descriptor.h"
#include "dos/transfer_all.h"

namespace dos {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// Copies `size` bytes of `from` from offset 0 to `into` from offset 0, both positioned
// transfers, so that neither descriptor's file position matters.
IoResult CopyBytes(int from, int into, std::int64_t size) {
  std::vector<std::uint8_t> buffer(kChunk);
  for (std::int64_t at = 0; at < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size - at, kChunk));
    const Transfer read = TransferAll(want, [&](std::size_t done) {
      return pread(from, buffer.data() + done, want - done, at + static_cast<std::int64_t>(done));
    });
    if (const IoResult step =
            ResultOf(read, want, DiskErrorOf(read.errno_value, Access::kRead), kDiskReadError);
        !step.ok())
      return step;
    const Transfer written = TransferAll(want, [&](std::size_t done) {
      return pwrite(into, buffer.data() + done, want - done, at + static_cast<std::int64_t>(done));
    });
    if (const IoResult step =
            ResultOf(written, want, DiskErrorOf(written.errno_value, Access::kWrite), kDiskWriteError);
        !step.ok())
      return step;
    at += static_cast<std::int64_t>(want);
  }
  return {kNoError, size};
}

IoResult Flushed(int fd) {
  if (fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS) return {};
  return {DiskErrorOf(errno, Access::kWrite), 0};
}

// The owner, group and mode of `like` on the new file. Giving a file away takes privileges
// an ordinary user lacks: then the group alone, then neither; the mode comes last, as a
// change of owner clears the set-id bits.
void TakeOwnerAndMode(int fd, const struct stat& like) {
  // A copy that this user owns is a copy all the same: neither failure stops the backup.
  const bool given =
      fchown(fd, like.st_uid, like.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), like.st_gid) == 0;
  const bool moded = fchmod(fd, like.st_mode & 07777) == 0;
  static_cast<void>(given && moded);
}

}  // namespace

IoResult CopyToNewFile(const RecordFile& from, std::string_view name) {
  if (!from.IsOpen()) return from.Opened().ok() ? IoResult{kGeneralFailure, 0} : from.Opened();
  return CopyToNewFile(from.Descriptor().Get(), name);
}

IoResult CopyToNewFile(int from, std::string_view name) {
  struct stat info;
  if (fstat(from, &info) != 0) return {DiskErrorOf(errno, Access::kRead), 0};
  const std::string path(name);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return {DiskErrorOf(errno, Access::kOpen), 0};
  FileDescriptor copy(
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (!copy.IsOpen()) return {DiskErrorOf(errno, Access::kOpen), 0};
  TakeOwnerAndMode(copy.Get(), info);
  IoResult result = CopyBytes(from, copy.Get(), info.st_size);
  if (result.ok()) result = Flushed(copy.Get());
  if (result.ok()) {
    if (const int failed = copy.Close(); failed != 0) result = {DiskErrorOf(failed, Access::kClose), 0};
  }
  if (!result.ok()) unlink(path.c_str());
  return result;
}

IoResult CopyFileOver(std::string_view name, const RecordFile& into) {
  if (!into.IsOpen()) return into.Opened().ok() ? IoResult{kGeneralFailure, 0} : into.Opened();
  return CopyFileOver(name, into.Descriptor().Get());
}

IoResult CopyFileOver(std::string_view name, int into) {
  const std::string path(name);
  const FileDescriptor from(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!from.IsOpen()) return {DiskErrorOf(errno, Access::kOpen), 0};
  struct stat source, target;
  if (fstat(from.Get(), &source) != 0 || fstat(into, &target) != 0)
    return {DiskErrorOf(errno, Access::kRead), 0};
  if (!S_ISREG(source.st_mode)) return {kAccessDenied, 0};
  if (source.st_dev == target.st_dev && source.st_ino == target.st_ino) return {kAccessDenied, 0};
  IoResult result = CopyBytes(from.Get(), into, source.st_size);
  if (!result.ok()) return result;
  if (ftruncate(into, source.st_size) != 0) return {DiskErrorOf(errno, Access::kWrite), 0};
  result = Flushed(into);
  return result.ok() ? IoResult{kNoError, source.st_size} : result;
}

}  // namespace dos
