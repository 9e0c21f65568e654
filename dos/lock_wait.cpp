// SPDX-License-Identifier: MIT
#include "dos/lock_wait.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "dos/file_descriptor.h"

namespace dos {
namespace {

LockWait* innermost = nullptr;

constexpr std::chrono::milliseconds kFirstPause{5}, kLongestPause{100};

// True when flock says another open file holds a lock against `kind`.
bool IsHeldAgainst(int fd, int kind) { return flock(fd, kind | LOCK_NB) != 0 && errno == EWOULDBLOCK; }

// The whole of a small /proc file; empty when it cannot be read.
std::string ReadSmallFile(const std::string& path) {
  const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!fd.IsOpen()) return text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd.Get(), buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// fdinfo's lines for the locks that the open file behind a descriptor holds, as
// "lock:\t1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF".
bool HoldsFlock(int fd, bool exclusive) {
  const std::string info = ReadSmallFile("/proc/self/fdinfo/" + std::to_string(fd));
  for (std::size_t at = info.find("lock:"); at != std::string::npos; at = info.find("lock:", at + 1)) {
    const std::string line = info.substr(at, info.find('\n', at) - at);
    if (line.find("FLOCK") == std::string::npos) continue;
    if (line.find("WRITE") != std::string::npos || (!exclusive && line.find("READ") != std::string::npos))
      return true;
  }
  return false;
}

// A descriptor other than `fd`, open across exec, on the same file, holding a lock of the
// kind asked for: the caller's lock, held for this process.
bool IsLockedForThisProcess(int fd, bool exclusive) {
  struct stat own;
  if (fstat(fd, &own) != 0) return false;
  DIR* const fds = opendir("/proc/self/fd");
  if (fds == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(fds)) {
    char* end = nullptr;
    const long other = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || other == fd || other == dirfd(fds)) continue;
    const int flags = fcntl(static_cast<int>(other), F_GETFD);
    struct stat info;
    if (flags < 0 || (flags & FD_CLOEXEC) != 0 || fstat(static_cast<int>(other), &info) != 0) continue;
    if (info.st_dev != own.st_dev || info.st_ino != own.st_ino) continue;
    if ((found = HoldsFlock(static_cast<int>(other), exclusive))) break;
  }
  closedir(fds);
  return found;
}

void Pause(std::chrono::milliseconds pause) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(pause);
  timespec time{static_cast<time_t>(seconds.count()),
                static_cast<long>(std::chrono::nanoseconds(pause - seconds).count())};
  // A signal that is caught and returns only shortens the pause.
  nanosleep(&time, nullptr);
}

}  // namespace

LockWait::LockWait(std::chrono::milliseconds bound, std::function<void()> on_waiting)
    : bound_(bound), on_waiting_(std::move(on_waiting)), outer_(innermost) {
  innermost = this;
}

LockWait::~LockWait() { innermost = outer_; }

bool TakeLock(int fd, bool exclusive) {
  const int kind = exclusive ? LOCK_EX : LOCK_SH;
  if (!IsHeldAgainst(fd, kind)) return true;
  if (IsLockedForThisProcess(fd, exclusive)) return true;
  LockWait* const wait = innermost;
  if (wait == nullptr || wait->waited_ >= wait->bound_) return false;
  if (!wait->told_ && wait->on_waiting_) wait->on_waiting_();
  wait->told_ = true;
  using Clock = std::chrono::steady_clock;
  std::chrono::milliseconds pause = kFirstPause;
  for (;;) {
    const Clock::time_point start = Clock::now();
    Pause(std::min(pause, wait->bound_ - wait->waited_));
    wait->waited_ += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (!IsHeldAgainst(fd, kind)) return true;
    if (wait->waited_ >= wait->bound_) return false;
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace dos
