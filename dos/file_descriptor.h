// SPDX-License-Identifier: MIT
// An open file descriptor that closes itself: the one owner of a descriptor for the
// record files and the printer.
#pragma once

#include <utility>

namespace dos {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // 0, or the errno of a failed close(2); the descriptor is gone either way.
  int Close();

 private:
  int fd_ = -1;
};

}  // namespace dos
