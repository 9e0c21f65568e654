// SPDX-License-Identifier: MIT
#include "dos/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace dos {
namespace {
bool closed_at_start[STDERR_FILENO + 1] = {};
}  // namespace

void KeepStandardStreamsOpen() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    closed_at_start[fd] = true;
    const int null_fd = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // open takes the lowest free number and the loop goes upward, so null_fd is normally fd
    // itself, and closing it would free the number again.
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

// The range is tested first, so -1 or 5 never indexes the array.
bool WasClosedAtStart(int fd) { return fd >= STDIN_FILENO && fd <= STDERR_FILENO && closed_at_start[fd]; }

}  // namespace dos
