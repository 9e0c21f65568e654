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

// True when the open file behind `fd` holds a flock lock: a WRITE one, or a READ one
// too unless `write_only`. fdinfo has a line for each of its locks, as
// "lock:\t1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF".
bool HoldsFlock(int fd, bool write_only) {
  const std::string info = ReadSmallFile("/proc/self/fdinfo/" + std::to_string(fd));
  for (std::size_t at = info.find("lock:"); at != std::string::npos; at = info.find("lock:", at + 1)) {
    const std::string line = info.substr(at, info.find('\n', at) - at);
    if (line.find("FLOCK") == std::string::npos) continue;
    if (line.find("WRITE") != std::string::npos || (!write_only && line.find("READ") != std::string::npos))
      return true;
  }
  return false;
}

// Who holds the lock that stands against `fd` within this process, if anyone: a
// descriptor other than `fd` on the same file holding a lock of the kind. One open across
// exec is the caller's, held for this program (kTaken); one of the program's own
// (close-on-exec) is kHeldByThisProgram; none, kHeldElsewhere.
LockTaken HolderInThisProcess(int fd, bool exclusive) {
  struct stat own;
  if (fstat(fd, &own) != 0) return LockTaken::kHeldElsewhere;
  DIR* const fds = opendir("/proc/self/fd");
  if (fds == nullptr) return LockTaken::kHeldElsewhere;
  LockTaken holder = LockTaken::kHeldElsewhere;
  while (const dirent* entry = readdir(fds)) {
    char* end = nullptr;
    const long other = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || other == fd || other == dirfd(fds)) continue;
    const int flags = fcntl(static_cast<int>(other), F_GETFD);
    struct stat info;
    if (flags < 0 || fstat(static_cast<int>(other), &info) != 0) continue;
    if (info.st_dev != own.st_dev || info.st_ino != own.st_ino) continue;
    const bool given = (flags & FD_CLOEXEC) == 0;
    // The caller's lock must cover what is asked; any lock of the program's own stands
    // against an exclusive one, a writer's against a shared one.
    if (given && HoldsFlock(static_cast<int>(other), exclusive)) holder = LockTaken::kTaken;
    if (!given && HoldsFlock(static_cast<int>(other), !exclusive)) holder = LockTaken::kHeldByThisProgram;
    if (holder != LockTaken::kHeldElsewhere) break;
  }
  closedir(fds);
  return holder;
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

LockTaken TakeLock(int fd, bool exclusive) {
  const int kind = exclusive ? LOCK_EX : LOCK_SH;
  if (!IsHeldAgainst(fd, kind)) return LockTaken::kTaken;
  if (const LockTaken holder = HolderInThisProcess(fd, exclusive); holder != LockTaken::kHeldElsewhere)
    return holder;
  LockWait* const wait = innermost;
  if (wait == nullptr || wait->waited_ >= wait->bound_) return LockTaken::kHeldElsewhere;
  if (!wait->told_ && wait->on_waiting_) wait->on_waiting_();
  wait->told_ = true;
  using Clock = std::chrono::steady_clock;
  std::chrono::milliseconds pause = kFirstPause;
  for (;;) {
    const Clock::time_point start = Clock::now();
    Pause(std::min(pause, wait->bound_ - wait->waited_));
    wait->waited_ += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (!IsHeldAgainst(fd, kind)) return LockTaken::kTaken;
    if (wait->waited_ >= wait->bound_) return LockTaken::kHeldElsewhere;
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace dos
