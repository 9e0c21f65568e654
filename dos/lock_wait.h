// SPDX-License-Identifier: MIT
// The record files' locks when another open file holds one that stands against the one
// asked for.
//
// By default an open that meets such a lock fails at once. Within a LockWait it tries
// again, a few times a second, until the lock is free or the wait's bound is used up, for
// a step that had rather wait for another instance than fail (a cron job, the menu's
// sort).
//
// A lock that this program's caller holds for it is no other's: flock(1) runs its
// command with the locked file open on a descriptor it passes down, and a step that opens
// the file anew would otherwise meet that lock and never get its own. A descriptor of
// this process that is open across exec (the program opens its own files close-on-exec),
// reaches the same file and holds a lock of the kind asked for (as /proc/self/fdinfo
// tells) is taken as that caller's lock.
#pragma once

#include <chrono>
#include <functional>

namespace dos {

enum class LockTaken {
  kTaken,              // held until `fd` is closed, or the caller's lock stands for it
  kHeldElsewhere,      // another program holds a lock against it still
  kHeldByThisProgram,  // this program holds it through another open of the same file
};

class LockWait {
 public:
  // Opens within its lifetime wait for a lock, `bound` in all; `on_waiting` runs once,
  // when the first of them has to wait. The innermost LockWait holds.
  explicit LockWait(std::chrono::milliseconds bound, std::function<void()> on_waiting = {});
  ~LockWait();
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

  // How long the opens waited, so far.
  std::chrono::milliseconds Waited() const { return waited_; }

 private:
  friend LockTaken TakeLock(int fd, bool exclusive);

  std::chrono::milliseconds bound_;
  std::chrono::milliseconds waited_{0};
  std::function<void()> on_waiting_;
  bool told_ = false;
  LockWait* outer_;
};

// Takes flock's shared or exclusive lock on `fd`, held until it is closed, waiting as the
// innermost LockWait allows. A lock that this program holds itself, through another open
// file of its own (the same file reached twice: a hard link, a backup that is the list),
// never frees while it waits and is told apart. A file system without locks is used
// unlocked (kTaken).
LockTaken TakeLock(int fd, bool exclusive);

}  // namespace dos
