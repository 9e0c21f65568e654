// SPDX-License-Identifier: MIT
#include "dos/runtime_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// A write that fails ends the child otherwise than the test expects.
void RestoreTerminalForTest() {
  if (write(STDERR_FILENO, "[restored]", 10) != 10) std::abort();
}

TEST(RuntimeErrorDeathTest, GivesTheTerminalBackThenReportsAndExitsWithTheCode) {
  dos::SetTerminalRestoreHook(RestoreTerminalForTest);
  EXPECT_EXIT(dos::RuntimeError(dos::kAccessDenied, dos::PlaceOf("SortNetSubs", "netsubs.dat")),
              testing::ExitedWithCode(5),
              "^\\[restored\\]Runtime error 5 at SortNetSubs \\(netsubs.dat\\)\n$");
  dos::SetTerminalRestoreHook(nullptr);
}

}  // namespace
