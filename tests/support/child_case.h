// SPDX-License-Identifier: MIT
// A test case that sets signal dispositions runs in a child of its own, so that what it
// sets (and the modules' own state) dies with it; what its handlers saw comes back
// through counters in memory shared with the parent, readable however the child ended.
#pragma once

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <functional>
#include <string>

namespace testing_support {

// Counters a handler may bump (lock-free atomics are async-signal-safe), and a short
// record of the order things happened in, one letter a step.
struct SharedCounters {
  std::array<std::atomic<int>, 8> count{};
  std::array<std::atomic<char>, 32> trace{};
  std::atomic<int> traced{0};

  void Trace(char step) {
    const int at = traced.fetch_add(1);
    if (at < static_cast<int>(trace.size())) trace[at] = step;
  }
  std::string Traced() const {
    std::string steps;
    for (int i = 0; i < traced && i < static_cast<int>(trace.size()); ++i) steps += trace[i];
    return steps;
  }
};

// How the child ended: the status it exited with, or the signal that ended it.
struct ChildEnd {
  bool exited = false;
  int status = -1;
  int signal_number = 0;
};

inline bool operator==(const ChildEnd& a, const ChildEnd& b) {
  return a.exited == b.exited && a.status == b.status && a.signal_number == b.signal_number;
}

inline ChildEnd ExitedWith(int status) { return {true, status, 0}; }
inline ChildEnd EndedBy(int signal_number) { return {false, -1, signal_number}; }

inline std::string Describe(const ChildEnd& end) {
  if (end.exited) return "exited with " + std::to_string(end.status);
  return "ended by signal " + std::to_string(end.signal_number);
}

// A plain handler (or SIG_DFL, SIG_IGN) for `signal_number`, as a library would set one.
inline void SetHandler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// The plain handler installed for `signal_number` now.
inline void (*HandlerOf(int signal_number))(int) {
  struct sigaction now {};
  sigaction(signal_number, nullptr, &now);
  return now.sa_handler;
}

// Runs `body` in a child with fresh counters; the child exits with what it returns, or
// is ended by SIGALRM when it has not within kBoundSeconds.
class ChildCase {
 public:
  ChildCase() {
    void* shared =
        mmap(nullptr, sizeof(SharedCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    counters_ = shared == MAP_FAILED ? nullptr : new (shared) SharedCounters;
  }
  ~ChildCase() {
    if (counters_ != nullptr) munmap(counters_, sizeof(SharedCounters));
  }
  ChildCase(const ChildCase&) = delete;
  ChildCase& operator=(const ChildCase&) = delete;

  // The child's counters, for handlers in the child and for the parent after Run.
  SharedCounters& counters() { return *counters_; }

  ChildEnd Run(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
      alarm(kBoundSeconds);
      _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return {};
    if (WIFEXITED(status)) return ExitedWith(WEXITSTATUS(status));
    return EndedBy(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }

 private:
  static constexpr unsigned kBoundSeconds = 20;
  SharedCounters* counters_ = nullptr;
};

}  // namespace testing_support
