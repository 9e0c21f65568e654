#include "dos/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "dos/name_lookup.h"
#include "dos/write_all.h"

namespace dos {

RecordFile::RecordFile(FileDescriptor fd, ErrorCode open_error, std::string path)
    : fd_(std::move(fd)), open_error_(open_error), path_(std::move(path)) {}

RecordFile RecordFile::OpenExisting(std::string_view name, Mode mode) {
  std::string path = ResolveName(name);
  const int flags = (mode == Mode::kReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
  FileDescriptor fd(open(path.c_str(), flags | O_NONBLOCK));
  if (!fd.IsOpen()) return RecordFile({}, DiskErrorOf(errno, Access::kOpen), std::move(path));
  struct stat info;
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return RecordFile({}, kAccessDenied, std::move(path));
  fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  return RecordFile(std::move(fd), kNoError, std::move(path));
}

RecordFile RecordFile::Create(std::string_view name) {
  std::string path = ResolveName(name);
  FileDescriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.IsOpen()) return RecordFile({}, DiskErrorOf(errno, Access::kOpen), std::move(path));
  return RecordFile(std::move(fd), kNoError, std::move(path));
}

bool RecordFile::IsSameFileAs(std::string_view name) const {
  struct stat mine, other;
  if (!IsOpen() || fstat(fd_.Get(), &mine) != 0) return false;
  if (stat(ResolveName(name).c_str(), &other) != 0) return false;
  return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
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
    return pwrite(fd_.Get(), from.data() + done, from.size() - done, offset + static_cast<std::int64_t>(done));
  });
  return ResultOf(written, from.size(), DiskErrorOf(written.errno_value, Access::kWrite), kDiskWriteError);
}

IoResult RecordFile::Write(std::string_view bytes) const {
  if (!IsOpen()) return NotOpen();
  const Transfer written = WriteAll(fd_.Get(), bytes);
  return ResultOf(written, bytes.size(), DiskErrorOf(written.errno_value, Access::kWrite), kDiskWriteError);
}

IoResult RecordFile::Close() {
  if (!IsOpen()) return {};
  return {DiskErrorOf(fd_.Close(), Access::kClose), 0};
}

}  // namespace dos
