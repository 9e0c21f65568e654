// SPDX-License-Identifier: MIT
#include "tests/e2e/child_wait.h"

#include <signal.h>
#include <sys/wait.h>

#include <thread>

namespace e2e {

// A program ended by SIGKILL, signal 9, gives 137.
int StatusOf(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

std::optional<int> WaitWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int wait_status = 0;
  // With WNOHANG, 0 means still running. The program is asked about before the clock, so one that
  // has already ended gives its status even with a limit of 0.
  while (waitpid(pid, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wait_status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return StatusOf(wait_status);
}

}  // namespace e2e
