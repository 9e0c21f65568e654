// SPDX-License-Identifier: MIT
#include "dos/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "dos/lock_wait.h"
#include "dos/name_lookup.h"
#include "dos/transfer_all.h"

namespace dos {
namespace {

// True when `name` (looked up in any case) reaches the file that `info` describes.
bool IsFileNamed(const struct stat& info, std::string_view name) {
  struct stat other;
  if (stat(ResolveName(name).c_str(), &other) != 0) return false;
  return info.st_dev == other.st_dev && info.st_ino == other.st_ino;
}

}  // namespace

RecordFile::RecordFile(FileDescriptor fd, ErrorCode open_error, std::string path)
    : fd_(std::move(fd)), open_error_(open_error), path_(std::move(path)) {}

RecordFile RecordFile::OpenExisting(std::string_view name, Mode mode) {
  return OpenExistingPath(ResolveName(name), mode);
}

RecordFile RecordFile::OpenExistingPath(std::string path, Mode mode) {
  const int flags = (mode == Mode::kReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
  FileDescriptor fd(open(path.c_str(), flags | O_NONBLOCK));
  if (!fd.IsOpen()) return RecordFile({}, DiskErrorOf(errno, Access::kOpen), std::move(path));
  struct stat info;
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    return RecordFile({}, kAccessDenied, std::move(path));
  fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  // Shared for reading, exclusive for writing, held until the file is closed. The file
  // that this program holds already, reached again, is refused as it is elsewhere.
  const LockTaken lock = TakeLock(fd.Get(), mode == Mode::kReadWrite);
  if (lock == LockTaken::kHeldByThisProgram) return RecordFile({}, kAccessDenied, std::move(path));
  if (lock == LockTaken::kHeldElsewhere) {
    RecordFile refused({}, kSharingViolation, std::move(path));
    refused.is_locked_elsewhere_ = true;
    return refused;
  }
  return RecordFile(std::move(fd), kNoError, std::move(path));
}

RecordFile RecordFile::Create(std::string_view name, std::string_view keep) {
  std::string path = ResolveName(name);
  // Opened without truncating, so that nothing is emptied before it is known which file
  // the name reaches.
  FileDescriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.IsOpen()) return RecordFile({}, DiskErrorOf(errno, Access::kOpen), std::move(path));
  struct stat info;
  if (fstat(fd.Get(), &info) != 0) return RecordFile({}, DiskErrorOf(errno, Access::kOpen), std::move(path));
  if (!keep.empty() && IsFileNamed(info, keep)) {
    RecordFile refused({}, kAccessDenied, std::move(path));
    refused.is_kept_file_ = true;
    return refused;
  }
  if (S_ISREG(info.st_mode)) {
    if (ftruncate(fd.Get(), 0) != 0)
      return RecordFile({}, DiskErrorOf(errno, Access::kWrite), std::move(path));
    // The entry may be new: it is made durable, as the file's own flush cannot do that.
    if (const IoResult synced = SyncDirectoryOf(path); !synced.ok())
      return RecordFile({}, synced.error, std::move(path));
  }
  return RecordFile(std::move(fd), kNoError, std::move(path));
}

RecordFile RecordFile::CreateNew(std::string_view name) {
  std::string path(name);
  FileDescriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.IsOpen()) return RecordFile({}, DiskErrorOf(errno, Access::kOpen), std::move(path));
  if (const IoResult synced = SyncDirectoryOf(path); !synced.ok())
    return RecordFile({}, synced.error, std::move(path));
  return RecordFile(std::move(fd), kNoError, std::move(path));
}

IoResult RecordFile::NotOpen() const { return {open_error_ != kNoError ? open_error_ : kGeneralFailure, 0}; }

IoResult RecordFile::Size() const {
  if (!IsOpen()) return NotOpen();
  struct stat info;
  if (fstat(fd_.Get(), &info) != 0) return {DiskErrorOf(errno, Access::kRead), 0};
  return {kNoError, static_cast<std::int64_t>(info.st_size)};
}

IoResult RecordFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> into) const {
  if (!IsOpen()) return NotOpen();
  const Transfer read = TransferAll(into.size(), [&](std::size_t done) {
    return pread(fd_.Get(), into.data() + done, into.size() - done, offset + static_cast<std::int64_t>(done));
  });
  return ResultOf(read, into.size(), DiskErrorOf(read.errno_value, Access::kRead), kDiskReadError);
}

IoResult RecordFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> from) const {
  if (!IsOpen()) return NotOpen();
  const Transfer written = TransferAll(from.size(), [&](std::size_t done) {
    return pwrite(fd_.Get(), from.data() + done, from.size() - done,
                  offset + static_cast<std::int64_t>(done));
  });
  return ResultOf(written, from.size(), DiskErrorOf(written.errno_value, Access::kWrite), kDiskWriteError);
}

IoResult RecordFile::Write(std::string_view bytes) const {
  if (!IsOpen()) return NotOpen();
  const Transfer written = WriteAll(fd_.Get(), bytes);
  return ResultOf(written, bytes.size(), DiskErrorOf(written.errno_value, Access::kWrite), kDiskWriteError);
}

IoResult RecordFile::SetSize(std::int64_t size) const {
  if (!IsOpen()) return NotOpen();
  if (ftruncate(fd_.Get(), size) != 0) return {DiskErrorOf(errno, Access::kWrite), 0};
  return {};
}

IoResult RecordFile::SyncData() const {
  if (!IsOpen()) return NotOpen();
  if (fdatasync(fd_.Get()) == 0 || errno == EINVAL || errno == EROFS) return {};
  return {DiskErrorOf(errno, Access::kWrite), 0};
}

namespace {

// Puts back what a failed write at `offset` did to a file of `old_size` bytes whose bytes
// from `offset` on were `overwritten`, and flushes that. True when it all went through.
bool UndoWrite(const FileDescriptor& fd, std::int64_t offset, const std::vector<std::uint8_t>& overwritten,
               std::int64_t old_size) {
  const Transfer put_back = TransferAll(overwritten.size(), [&](std::size_t done) {
    return pwrite(fd.Get(), overwritten.data() + done, overwritten.size() - done,
                  offset + static_cast<std::int64_t>(done));
  });
  if (!put_back.complete(overwritten.size())) return false;
  if (ftruncate(fd.Get(), old_size) != 0) return false;
  return fdatasync(fd.Get()) == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace

RecordFile::DurableWrite RecordFile::WriteAtDurably(std::int64_t offset,
                                                    std::span<const std::uint8_t> from) const {
  const IoResult size = Size();
  if (!size.ok()) return {size};
  // The bytes the write will cover, so that they can be put back; for an append that is at
  // most the tail of a partial record.
  const std::int64_t end = offset + static_cast<std::int64_t>(from.size());
  std::vector<std::uint8_t> overwritten(
      static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(end, size.count) - offset)));
  if (const IoResult read = ReadAt(offset, overwritten); !read.ok()) return {read};
  IoResult failed = WriteAt(offset, from);
  if (failed.ok()) {
    failed = SyncData();
    if (failed.ok()) return {};
  } else if (failed.count == 0) {
    return {failed};  // nothing reached the file
  }
  // The write's own count is reported: a caller can tell an append that took nothing.
  return {failed, !UndoWrite(fd_, offset, overwritten, size.count)};
}

RecordFile::DurableWrite RecordFile::AppendRecords(std::size_t record_size,
                                                   std::span<const std::uint8_t> records,
                                                   std::int64_t& first) const {
  const IoResult size = Size();
  if (!size.ok()) return {size};
  const std::int64_t whole = size.count / static_cast<std::int64_t>(record_size);
  DurableWrite written;
  if (!records.empty()) written = WriteAtDurably(whole * static_cast<std::int64_t>(record_size), records);
  if (written.ok() || written.undo_failed) first = whole;
  return written;
}

IoResult SyncDirectoryOf(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string directory =
      slash == std::string_view::npos ? "." : std::string(path.substr(0, slash + 1));
  const FileDescriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) return {DiskErrorOf(errno, Access::kOpen), 0};
  if (fsync(dir.Get()) == 0 || errno == EINVAL || errno == EROFS) return {};
  return {DiskErrorOf(errno, Access::kWrite), 0};
}

IoResult RecordFile::Close() {
  if (!IsOpen()) return {};
  return {DiskErrorOf(fd_.Close(), Access::kClose), 0};
}

}  // namespace dos
