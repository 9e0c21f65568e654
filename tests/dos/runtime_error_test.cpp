// SPDX-License-Identifier: MIT
#include "dos/runtime_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void RestoreTerminalForTest() { write(STDERR_FILENO, "[restored]", 10); }

TEST(RuntimeErrorDeathTest, GivesTheTerminalBackThenReportsAndExitsWithTheCode) {
  dos::SetTerminalRestoreHook(RestoreTerminalForTest);
  EXPECT_EXIT(dos::RuntimeError(dos::kAccessDenied, dos::PlaceOf("SortNetSubs", "netsubs.dat")),
              testing::ExitedWithCode(5),
              "^\\[restored\\]Runtime error 5 at SortNetSubs \\(netsubs.dat\\)\n$");
  dos::SetTerminalRestoreHook(nullptr);
}

}  // namespace
