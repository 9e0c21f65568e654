// SPDX-License-Identifier: MIT
// This test program's fdatasync(2) and fsync(2): they stand in for the C library's, so that
// tests see when a file or a directory is flushed and can make a file's flush fail, which
// no real disk does on demand. Unless a test asks for a failure they flush as the system
// calls do.
#pragma once

#include <sys/types.h>

#include <functional>

namespace testing_support {

struct DataSyncProbe {
  int calls = 0;
  off_t size_at_last_call = -1;             // of the file flushed last, when it was flushed
  int fail_with = 0;                        // an errno to fail every call with; 0 flushes
  std::function<void()> on_call;            // run at each call: a look at the world mid-step
  int fd = -1;                              // the descriptor of the call at hand, for on_call
  int directory_syncs = 0;                  // fsync(2) calls on a directory, which pass through
  std::function<void()> on_directory_sync;  // run before each of them

  static DataSyncProbe& Get();
  // Forgets what was seen and flushes again, for a test that starts.
  static void Reset() { Get() = DataSyncProbe{}; }
};

}  // namespace testing_support
