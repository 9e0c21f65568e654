// SPDX-License-Identifier: MIT
// Another instance of the program holding a file open: a child process that opens the
// file as a record file (and so takes its lock) and keeps it open until the holder is
// destroyed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "dos/record_file.h"

namespace testing_support {

class LockHolder {
 public:
  LockHolder(const std::string& path, dos::RecordFile::Mode mode) {
    int ready[2], release[2];
    // Close-on-exec: a program that the test starts meanwhile must not keep the release open.
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release[1]);
      const dos::RecordFile file = dos::RecordFile::OpenExisting(path, mode);
      const char opened = file.IsOpen() ? 'y' : 'n';
      if (write(ready[1], &opened, 1) != 1) _exit(1);
      char ignored;
      while (read(release[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    pollfd wait{ready[0], POLLIN, 0};
    char opened = 'n';
    if (poll(&wait, 1, 5000) == 1 && read(ready[0], &opened, 1) == 1) holding_ = opened == 'y';
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool holding() const { return holding_; }

  void Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (child_ > 0) waitpid(child_, nullptr, 0);
    child_ = -1;
    holding_ = false;
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

}  // namespace testing_support
