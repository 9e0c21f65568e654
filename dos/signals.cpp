// SPDX-License-Identifier: MIT
#include "dos/signals.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>

namespace dos {
namespace {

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

// The signal path's state, the one mutable state of this module: the handler reads and
// writes it, so it cannot be handed to it as a value. Who needs the ending signals caught
// (the terminal taken, a live hold) counts in `users`; the dispositions are taken as found
// when the first one begins and put back when the last one ends.
struct SignalPath {
  int users = 0;
  bool found_saved = false;  // taken before the terminal library installed handlers of its own
  std::array<struct sigaction, NSIG> found{};
  std::array<bool, NSIG> caught{};
  void (*volatile give_back_terminal)() = nullptr;
  volatile std::sig_atomic_t holding = 0;
  volatile std::sig_atomic_t held_signal = 0;
  // The temporary file a TemporaryFileGuard names, copied here so that the handler reads
  // nothing that moves; guarded_file_set says it is complete.
  char guarded_file[PATH_MAX] = {};
  volatile std::sig_atomic_t guarded_file_set = 0;
};

SignalPath signal_path;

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
  const struct sigaction& found = signal_path.found[signal_number];
  if (EndsTheProgram(found) && signal_path.guarded_file_set != 0) unlink(signal_path.guarded_file);
  if (EndsTheProgram(found))
    if (void (*give_back)() = signal_path.give_back_terminal) give_back();
  sigaction(signal_number, &found, nullptr);
  if (raise_again) raise(signal_number);
}

extern "C" void OnEndingSignal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (signal_path.holding != 0 && !IsOwnFault(signal_number, info)) {
    if (signal_path.held_signal == 0) signal_path.held_signal = signal_number;
  } else {
    PassOn(signal_number, !FaultsAgain(signal_number, info));
  }
  errno = saved_errno;
}

bool IsSameHandler(const struct sigaction& a, const struct sigaction& b) {
  const bool a_info = (a.sa_flags & SA_SIGINFO) != 0;
  if (a_info != ((b.sa_flags & SA_SIGINFO) != 0)) return false;
  return a_info ? a.sa_sigaction == b.sa_sigaction : a.sa_handler == b.sa_handler;
}

struct sigaction HandlerAction(void (*handler)(int, siginfo_t*, void*), const sigset_t& mask) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  action.sa_mask = mask;
  return action;
}

struct sigaction EndingSignalAction() {
  return HandlerAction(OnEndingSignal, EndingSignalSet(true));
}

void Catch(int signal_number) {
  const struct sigaction action = EndingSignalAction();
  signal_path.caught[signal_number] = signal_path.found[signal_number].sa_handler != SIG_IGN &&
                                      sigaction(signal_number, &action, nullptr) == 0;
}

void SaveDispositions() {
  ForEachEndingSignal([](int s) { sigaction(s, nullptr, &signal_path.found[s]); });
}

void BeginCatching() {
  if (signal_path.users++ > 0) return;
  if (!signal_path.found_saved) SaveDispositions();
  signal_path.found_saved = false;
  ForEachEndingSignal(Catch);
}

void EndCatching() {
  if (signal_path.users == 0 || --signal_path.users > 0) return;
  const struct sigaction ours = EndingSignalAction();
  ForEachEndingSignal([&](int s) {
    if (signal_path.caught[s]) PutBackWhileInstalled(s, ours, signal_path.found[s]);
  });
  signal_path.caught = {};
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

bool IsFaultSignal(int signal_number) {
  return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal_number) !=
         std::end(kFaultSignals);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

void SaveEndingSignalsAsFound() {
  if (signal_path.users > 0) return;
  SaveDispositions();
  signal_path.found_saved = true;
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

void CatchEndingSignals(void (*give_back)()) {
  signal_path.give_back_terminal = give_back;
  BeginCatching();
  EndBySignalBeforeTheHardCpuLimit();
}

void ReleaseEndingSignals() {
  EndCatching();
  signal_path.give_back_terminal = nullptr;
}

EndingSignalHold::EndingSignalHold() {
  BeginCatching();
  signal_path.holding = 1;
}

EndingSignalHold::~EndingSignalHold() {
  signal_path.holding = 0;
  DeliverHeld();
  EndCatching();
}

bool EndingSignalHold::HasHeld() const { return signal_path.held_signal != 0; }

void EndingSignalHold::DeliverHeld() {
  const int signal_number = signal_path.held_signal;
  if (signal_number == 0) return;
  signal_path.held_signal = 0;
  PassOn(signal_number, true);
  // Still running: the disposition found was a handler that returned. Catch it again.
  Catch(signal_number);
}

TemporaryFileGuard::TemporaryFileGuard(const char* path) {
  signal_path.guarded_file_set = 0;
  if (std::strlen(path) < sizeof signal_path.guarded_file) {
    std::strcpy(signal_path.guarded_file, path);
    signal_path.guarded_file_set = 1;
  }
  BeginCatching();
}

TemporaryFileGuard::~TemporaryFileGuard() {
  signal_path.guarded_file_set = 0;
  EndCatching();
}

bool PutBackWhileInstalled(int signal_number, const struct sigaction& ours, const struct sigaction& found) {
  struct sigaction now {};
  if (sigaction(signal_number, nullptr, &now) != 0 || !IsSameHandler(now, ours)) return false;
  return sigaction(signal_number, &found, nullptr) == 0;
}

}  // namespace dos
