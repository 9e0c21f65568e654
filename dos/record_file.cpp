#include "dos/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "dos/name_lookup.h"
#include "dos/write_all.h"

namespace dos {
namespace {

// True when `name` (looked up in any case) reaches the file that `info` describes.
bool IsFileNamed(const struct stat& info, std::string_view name) {
  struct stat other;
  if (stat(ResolveName(name).c_str(), &other) != 0) return false;
  return info.st_dev == other.st_dev && info.st_ino == other.st_ino;
}

// Takes the advisory lock for `mode`, shared for reading and exclusive for writing, held
// until the file is closed. Only another holder refuses the open; a file system without
// locks is used unlocked, as before locks were taken at all.
bool IsLockedByAnother(const FileDescriptor& fd, RecordFile::Mode mode) {
  const int kind = mode == RecordFile::Mode::kReadOnly ? LOCK_SH : LOCK_EX;
  return flock(fd.Get(), kind | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace

RecordFile::RecordFile(FileDescriptor fd, ErrorCode open_error, std::string path)
    : fd_(std::move(fd)), open_error_(open_error), path_(std::move(path)) {}

RecordFile RecordFile::OpenExisting(std::string_view name, Mode mode) {
  std::string path = ResolveName(name);
  const int flags = (mode == Mode::kReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
  FileDescriptor fd(open(path.c_str(), flags | O_NONBLOCK));
  if (!fd.IsOpen()) return RecordFile({}, DiskErrorOf(errno, Access::kOpen), std::move(path));
  struct stat info;
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    return RecordFile({}, kAccessDenied, std::move(path));
  fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  if (IsLockedByAnother(fd, mode)) return RecordFile({}, kAccessDenied, std::move(path));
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
  if (S_ISREG(info.st_mode) && ftruncate(fd.Get(), 0) != 0)
    return RecordFile({}, DiskErrorOf(errno, Access::kWrite), std::move(path));
  return RecordFile(std::move(fd), kNoError, std::move(path));
}

RecordFile RecordFile::CreateNew(std::string_view name) {
  std::string path(name);
  FileDescriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.IsOpen()) return RecordFile({}, DiskErrorOf(errno, Access::kOpen), std::move(path));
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

IoResult RecordFile::SyncData() const {
  if (!IsOpen()) return NotOpen();
  if (fdatasync(fd_.Get()) == 0 || errno == EINVAL || errno == EROFS) return {};
  return {DiskErrorOf(errno, Access::kWrite), 0};
}

IoResult RecordFile::AppendRecords(std::size_t record_size, std::span<const std::uint8_t> records,
                                   std::int64_t& first) const {
  const IoResult size = Size();
  if (!size.ok()) return size;
  const auto whole = static_cast<std::int64_t>(record_size);
  const std::int64_t end = size.count / whole * whole;
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(size.count - end));
  if (const IoResult kept = ReadAt(end, tail); !kept.ok()) return kept;
  if (records.empty()) {
    first = end / whole;
    return {};
  }
  IoResult saved = WriteAt(end, records);
  if (saved.ok()) saved = SyncData();
  if (!saved.ok()) {
    UndoAppend(size.count, tail);
    return saved;
  }
  first = end / whole;
  return saved;
}

void RecordFile::UndoAppend(std::int64_t size, std::span<const std::uint8_t> tail) const {
  if (ftruncate(fd_.Get(), size) != 0) return;
  if (!tail.empty()) WriteAt(size - static_cast<std::int64_t>(tail.size()), tail);
  fdatasync(fd_.Get());
}

IoResult RecordFile::Close() {
  if (!IsOpen()) return {};
  return {DiskErrorOf(fd_.Close(), Access::kClose), 0};
}

}  // namespace dos
