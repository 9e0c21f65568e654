// SPDX-License-Identifier: MIT
#include "tests/netsubs/data_sync_probe.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

// Made at the first call, so a flush that comes before this file's statics would be set up still
// finds a probe.
DataSyncProbe& DataSyncProbe::Get() {
  static DataSyncProbe probe;
  return probe;
}

}  // namespace testing_support

extern "C" int fdatasync(int fd) {
  auto& probe = testing_support::DataSyncProbe::Get();
  ++probe.calls;
  struct stat info;
  probe.size_at_last_call = fstat(fd, &info) == 0 ? info.st_size : -1;
  probe.fd = fd;
  // Runs before `fail_with` is read, so a callback sees the file unflushed and can still make this
  // very call fail.
  if (probe.on_call) probe.on_call();
  if (probe.fail_with != 0) {
    errno = probe.fail_with;
    return -1;
  }
  // The bare system call, as fdatasync by name would come back here.
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

extern "C" int fsync(int fd) {
  struct stat info;
  auto& probe = testing_support::DataSyncProbe::Get();
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ++probe.directory_syncs;
    if (probe.on_directory_sync) probe.on_directory_sync();
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}
