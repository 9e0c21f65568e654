// SPDX-License-Identifier: MIT
// This test program's fdatasync(2): it stands in for the C library's, so that tests see
// when a file is flushed and can make the flush fail, which no real disk does on demand.
// Unless a test asks for a failure it flushes as the system call does.
#pragma once

#include <sys/types.h>

#include <functional>

namespace testing_support {

struct DataSyncProbe {
  int calls = 0;
  off_t size_at_last_call = -1;   // of the file flushed last, when it was flushed
  int fail_with = 0;              // an errno to fail every call with; 0 flushes
  std::function<void()> on_call;  // run at each call: a look at the world mid-step

  static DataSyncProbe& Get();
  // Forgets what was seen and flushes again, for a test that starts.
  static void Reset() { Get() = DataSyncProbe{}; }
};

}  // namespace testing_support
