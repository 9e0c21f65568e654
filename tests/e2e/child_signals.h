// SPDX-License-Identifier: MIT
// The signal dispositions a program the tests start begins with, as an interactive shell
// starts a command: the ending and stopping signals at their defaults and none blocked,
// whatever the test run inherited (`cmd &` ignores SIGINT and SIGQUIT, nohup SIGHUP, a
// test runner may block some). A test about an ignored signal ignores it on top.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace e2e {

inline constexpr std::initializer_list<int> kChildDefaultSignals = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU};

inline sigset_t ChildDefaultSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kChildDefaultSignals) sigaddset(&set, signal_number);
  return set;
}

// In the child, before exec.
inline void SetChildSignals() {
  for (int signal_number : kChildDefaultSignals) signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace e2e
