// SPDX-License-Identifier: MIT
// Beside each failed assertion of an end-to-end test, the wait that gave up before it:
// what it waited for and the screen it saw, so that a failure shows what was on the
// terminal rather than only "false".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/vterm_session.h"

namespace {

class FailedWaitReport : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { e2e::VtermSession::TakeLastWaitGivenUp(); }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (!result.failed()) return;
    const std::string given_up = e2e::VtermSession::TakeLastWaitGivenUp();
    if (!given_up.empty()) std::printf("%s\n", given_up.c_str());
  }
};

// Registered before main runs the tests; GoogleTest owns the listener from here on.
[[maybe_unused]] const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FailedWaitReport);
  return true;
}();

}  // namespace
