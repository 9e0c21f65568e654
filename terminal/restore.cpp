// SPDX-License-Identifier: MIT
#include "terminal/restore.h"

#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "dos/runtime_error.h"

namespace ui {
namespace {

// How long a way out waits for a terminal whose output queue is full, in all.
constexpr int kOutputWaitMs = 2000;

template <typename Action>
void ForEachEndingSignal(Action action) {
  for (int s : kEndingSignals) action(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) action(s);
}

sigset_t EndingSignalSet(bool with_faults) {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&](int s) {
    if (with_faults || !IsFaultSignal(s)) sigaddset(&set, s);
  });
  return set;
}

template <std::size_t N>
struct Bytes {
  std::array<char, N> data{};
  std::size_t count = 0;
  void Set(std::string_view bytes) {
    count = std::min(bytes.size(), data.size());
    std::memcpy(data.data(), bytes.data(), count);
  }
  std::string_view View() const { return {data.data(), count}; }
};

struct RestoreState {
  std::atomic<bool> taken{false};
  bool have_modes = false;
  termios modes{};
  Bytes<1024> undo;
  Bytes<256> stop_off, stop_on;
  void (*normal_restore)() = nullptr;
};

RestoreState restore_state;

// Who needs the ending signals caught: the armed restore and a live hold. The dispositions
// are taken as found when the first one begins and put back when the last one ends.
struct SignalState {
  int users = 0;
  bool found_saved = false;  // taken before the terminal library installed handlers of its own
  std::array<struct sigaction, NSIG> found{};
  std::array<bool, NSIG> caught{};
  struct sigaction stop_found {};  // the terminal library's SIGTSTP handler
  bool stop_caught = false;
};

SignalState signal_state;
volatile std::sig_atomic_t holding = 0;
volatile std::sig_atomic_t held_signal = 0;

int MillisecondsLeft(const timespec& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long left =
      (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_nsec - now.tv_nsec) / 1'000'000LL;
  return static_cast<int>(std::max(left, 0LL));
}

// A program in the background (`kill %1` on a stopped job) does not own the terminal:
// it has nothing of its own on it, and a tcsetattr would only stop it again on SIGTTOU.
bool OwnsTerminal() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground == -1 || foreground == getpgrp();
}

void PutBackLineModes() {
  if (restore_state.have_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &restore_state.modes);
}

// Async-signal-safe: writes and a tcsetattr. Whatever stdio still holds is dropped.
void RestoreFromSignal() {
  RestoreState& s = restore_state;
  if (!s.taken.exchange(false) || !OwnsTerminal()) return;
  WriteToTerminal(s.undo.View());
  PutBackLineModes();
}

bool EndsTheProgram(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

bool IsKernelFault(int signal_number, const siginfo_t* info) {
  return IsFaultSignal(signal_number) && info != nullptr && info->si_code > 0;
}

// Raised by the kernel at an instruction that faults again when run again: returning from
// the handler runs it, and it then meets the disposition put back (a sanitizer's report,
// or the default) with the fault's own details.
bool FaultsAgain(int signal_number, const siginfo_t* info) {
  return IsKernelFault(signal_number, info) && (signal_number == SIGSEGV || signal_number == SIGBUS ||
                                                signal_number == SIGFPE || signal_number == SIGILL);
}

bool IsOwnFault(int signal_number, const siginfo_t* info) {
  if (!IsFaultSignal(signal_number)) return false;
  return IsKernelFault(signal_number, info) || (info != nullptr && info->si_pid == getpid());
}

// Hands the signal to the disposition it had when catching began, the terminal given back
// first where that ends the program. Inside the handler the signal stays blocked, so one
// raised again takes effect as the handler returns.
void PassOn(int signal_number, bool raise_again) {
  const struct sigaction& found = signal_state.found[signal_number];
  if (EndsTheProgram(found)) RestoreFromSignal();
  sigaction(signal_number, &found, nullptr);
  if (raise_again) raise(signal_number);
}

extern "C" void OnEndingSignal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (holding != 0 && !IsOwnFault(signal_number, info)) {
    if (held_signal == 0) held_signal = signal_number;
  } else {
    PassOn(signal_number, !FaultsAgain(signal_number, info));
  }
  errno = saved_errno;
}

void CallHandler(const struct sigaction& action, int signal_number, siginfo_t* info, void* context) {
  if ((action.sa_flags & SA_SIGINFO) != 0)
    action.sa_sigaction(signal_number, info, context);
  else
    action.sa_handler(signal_number);
}

// The terminal library's handler undoes its own modes, stops the program, and sets them
// again when it continues; the backend's own go around it. While stopped the terminal is
// not taken: an ending signal then (`kill %1`) has nothing to give back.
extern "C" void OnStop(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  RestoreState& s = restore_state;
  const bool was_taken = s.taken.exchange(false);
  if (was_taken) WriteToTerminal(s.stop_off.View());
  CallHandler(signal_state.stop_found, signal_number, info, context);
  if (was_taken && OwnsTerminal()) {
    WriteToTerminal(s.stop_on.View());
    s.taken = true;
  }
  errno = saved_errno;
}

bool IsHandler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 ||
         (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN && action.sa_handler != nullptr);
}

struct sigaction HandlerAction(void (*handler)(int, siginfo_t*, void*), const sigset_t& mask) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  action.sa_mask = mask;
  return action;
}

void Catch(int signal_number) {
  const struct sigaction action = HandlerAction(OnEndingSignal, EndingSignalSet(true));
  signal_state.caught[signal_number] = signal_state.found[signal_number].sa_handler != SIG_IGN &&
                                       sigaction(signal_number, &action, nullptr) == 0;
}

void SaveDispositions() {
  ForEachEndingSignal([](int s) { sigaction(s, nullptr, &signal_state.found[s]); });
}

void BeginCatching() {
  if (signal_state.users++ > 0) return;
  if (!signal_state.found_saved) SaveDispositions();
  signal_state.found_saved = false;
  ForEachEndingSignal(Catch);
}

void EndCatching() {
  if (signal_state.users == 0 || --signal_state.users > 0) return;
  ForEachEndingSignal([](int s) {
    if (signal_state.caught[s]) sigaction(s, &signal_state.found[s], nullptr);
  });
  signal_state.caught = {};
}

void CatchStop() {
  SignalState& state = signal_state;
  if (sigaction(SIGTSTP, nullptr, &state.stop_found) != 0 || !IsHandler(state.stop_found)) return;
  sigset_t none;
  sigemptyset(&none);
  const struct sigaction action = HandlerAction(OnStop, none);
  state.stop_caught = sigaction(SIGTSTP, &action, nullptr) == 0;
}

void EndCatchingStop() {
  if (signal_state.stop_caught) sigaction(SIGTSTP, &signal_state.stop_found, nullptr);
  signal_state.stop_caught = false;
}

// The hard CPU limit ends the program by SIGKILL, which nothing can catch; SIGXCPU comes
// at the soft one. With the soft limit a second short of the hard one, the program ends
// by SIGXCPU with the terminal given back.
void EndBySignalBeforeTheHardCpuLimit() {
  rlimit cpu{};
  if (getrlimit(RLIMIT_CPU, &cpu) != 0 || cpu.rlim_max == RLIM_INFINITY || cpu.rlim_max < 2) return;
  if (cpu.rlim_cur != RLIM_INFINITY && cpu.rlim_cur < cpu.rlim_max) return;
  cpu.rlim_cur = cpu.rlim_max - 1;
  setrlimit(RLIMIT_CPU, &cpu);
}

}  // namespace

void WriteToTerminal(std::string_view bytes) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += kOutputWaitMs / 1000;
  while (!bytes.empty()) {
    const ssize_t put = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return;
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    poll(&out, 1, left);
  }
}

bool IsFaultSignal(int signal_number) {
  return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal_number) !=
         std::end(kFaultSignals);
}

bool IsEndingSignal(int signal_number) {
  bool found = false;
  ForEachEndingSignal([&](int s) { found |= s == signal_number; });
  return found;
}

// Only what it blocked is unblocked at the end: what the block's lifetime blocked besides
// (SIGWINCH, by the key input set up meanwhile) stays blocked.
EndingSignalBlock::EndingSignalBlock() {
  const sigset_t ending = EndingSignalSet(false);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &ending, &before);
  sigemptyset(&blocked_);
  ForEachEndingSignal([&](int s) {
    if (sigismember(&ending, s) == 1 && sigismember(&before, s) == 0) sigaddset(&blocked_, s);
  });
}

EndingSignalBlock::~EndingSignalBlock() { sigprocmask(SIG_UNBLOCK, &blocked_, nullptr); }

void SaveTerminalAsFound() {
  restore_state.have_modes = tcgetattr(STDIN_FILENO, &restore_state.modes) == 0;
  if (signal_state.users > 0) return;
  SaveDispositions();
  signal_state.found_saved = true;
}

void SetJobControlBytes(std::string_view off, std::string_view on) {
  restore_state.stop_off.Set(off);
  restore_state.stop_on.Set(on);
}

void ArmTerminalRestore(std::string_view undo_bytes, void (*normal_restore)()) {
  RestoreState& s = restore_state;
  if (s.taken) return;
  s.undo.Set(undo_bytes);
  s.normal_restore = normal_restore;
  s.taken = true;
  dos::SetTerminalRestoreHook(RestoreTerminal);
  BeginCatching();
  CatchStop();
  EndBySignalBeforeTheHardCpuLimit();
}

// A signal meanwhile waits until the terminal is given back, and is marked given back
// only then, so that one in between still finds it to restore.
void RestoreTerminal() {
  const EndingSignalBlock until_given_back;
  RestoreState& s = restore_state;
  if (!s.taken) return;
  // The terminal library drops what its output queue will not take.
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  poll(&out, 1, kOutputWaitMs);
  if (s.normal_restore != nullptr) s.normal_restore();
  PutBackLineModes();
  s.taken = false;
  dos::SetTerminalRestoreHook(nullptr);
  EndCatchingStop();
  EndCatching();
}

EndingSignalHold::EndingSignalHold() {
  BeginCatching();
  holding = 1;
}

EndingSignalHold::~EndingSignalHold() {
  holding = 0;
  DeliverHeld();
  EndCatching();
}

void EndingSignalHold::DeliverHeld() {
  const int signal_number = held_signal;
  if (signal_number == 0) return;
  held_signal = 0;
  PassOn(signal_number, true);
  // Still running: the disposition found was a handler that returned. Catch it again.
  Catch(signal_number);
}

}  // namespace ui
