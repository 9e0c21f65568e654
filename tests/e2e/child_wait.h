// SPDX-License-Identifier: MIT
// Waiting for a program the tests started, and its status as a shell gives it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace e2e {

// The exit status, or 128 + the signal that ended the program.
int StatusOf(int wait_status);

// Waits for `pid` at most `limit`. One still running then is killed and reaped, and
// gives nothing, so that no test waits for ever on a program that hangs.
std::optional<int> WaitWithin(pid_t pid, std::chrono::milliseconds limit);

}  // namespace e2e
