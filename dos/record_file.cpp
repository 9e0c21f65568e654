#include "dos/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "dos/name_lookup.h"

namespace dos {

RecordFile::RecordFile(int fd, int open_error, std::string path)
    : fd_(fd), open_error_(open_error), path_(std::move(path)) {}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      open_error_(other.open_error_),
      path_(std::move(other.path_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    open_error_ = other.open_error_;
    path_ = std::move(other.path_);
  }
  return *this;
}

RecordFile::~RecordFile() { Close(); }

RecordFile RecordFile::OpenExisting(std::string_view name, Mode mode) {
  std::string path = ResolveName(name);
  const int flags = (mode == Mode::kReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
  const int fd = open(path.c_str(), flags | O_NONBLOCK);
  if (fd < 0) return RecordFile(-1, ErrorCodeOf(errno, Access::kOpen), std::move(path));
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return RecordFile(-1, kAccessDenied, std::move(path));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return RecordFile(fd, kNoError, std::move(path));
}

RecordFile RecordFile::Create(std::string_view name) {
  std::string path = ResolveName(name);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return RecordFile(-1, ErrorCodeOf(errno, Access::kOpen), std::move(path));
  return RecordFile(fd, kNoError, std::move(path));
}

bool RecordFile::IsSameFileAs(std::string_view name) const {
  struct stat mine, other;
  if (fd_ < 0 || fstat(fd_, &mine) != 0) return false;
  if (stat(ResolveName(name).c_str(), &other) != 0) return false;
  return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

IoResult RecordFile::Size() const {
  if (fd_ < 0) return {open_error_ != kNoError ? open_error_ : kGeneralFailure, 0};
  struct stat info;
  if (fstat(fd_, &info) != 0) return {ErrorCodeOf(errno, Access::kRead), 0};
  return {kNoError, static_cast<std::int64_t>(info.st_size)};
}

IoResult RecordFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> into) const {
  if (fd_ < 0) return {open_error_ != kNoError ? open_error_ : kGeneralFailure, 0};
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = pread(fd_, into.data() + done, into.size() - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {ErrorCodeOf(errno, Access::kRead), static_cast<std::int64_t>(done)};
    if (got == 0) return {kDiskReadError, static_cast<std::int64_t>(done)};
    done += static_cast<std::size_t>(got);
  }
  return {kNoError, static_cast<std::int64_t>(done)};
}

IoResult RecordFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> from) const {
  if (fd_ < 0) return {open_error_ != kNoError ? open_error_ : kGeneralFailure, 0};
  std::size_t done = 0;
  while (done < from.size()) {
    const ssize_t put = pwrite(fd_, from.data() + done, from.size() - done, offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return {ErrorCodeOf(errno, Access::kWrite), static_cast<std::int64_t>(done)};
    if (put == 0) return {kDiskWriteError, static_cast<std::int64_t>(done)};
    done += static_cast<std::size_t>(put);
  }
  return {kNoError, static_cast<std::int64_t>(done)};
}

int RecordFile::Close() {
  if (fd_ < 0) return kNoError;
  const int result = close(std::exchange(fd_, -1));
  return result == 0 ? kNoError : ErrorCodeOf(errno, Access::kClose);
}

}  // namespace dos
