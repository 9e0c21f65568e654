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

// Who needs the ending signals caught: the terminal taken and a live hold. The
// dispositions are taken as found when the first one begins and put back when the last
// one ends.
struct CatchState {
  int users = 0;
  bool found_saved = false;  // taken before the terminal library installed handlers of its own
  std::array<struct sigaction, NSIG> found{};
  std::array<bool, NSIG> caught{};
};

CatchState catch_state;
void (*volatile give_back_terminal)() = nullptr;
volatile std::sig_atomic_t holding = 0;
// The temporary file a TemporaryFileGuard names, copied here so that the signal path reads
// nothing that moves; guarded_file_set says it is complete.
char guarded_file[PATH_MAX];
volatile std::sig_atomic_t guarded_file_set = 0;
volatile std::sig_atomic_t held_signal = 0;

struct StopState {
  struct sigaction found {};  // the terminal library's SIGTSTP handler
  bool caught = false;
  bool (*before_stop)() = nullptr;
  void (*after_continue)(bool) = nullptr;
};

StopState stop_state;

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
  const struct sigaction& found = catch_state.found[signal_number];
  if (EndsTheProgram(found) && guarded_file_set != 0) unlink(guarded_file);
  if (EndsTheProgram(found))
    if (void (*give_back)() = give_back_terminal) give_back();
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

extern "C" void OnStop(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  const bool undone = stop_state.before_stop != nullptr && stop_state.before_stop();
  CallHandler(stop_state.found, signal_number, info, context);
  if (stop_state.after_continue != nullptr) stop_state.after_continue(undone);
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
  catch_state.caught[signal_number] = catch_state.found[signal_number].sa_handler != SIG_IGN &&
                                      sigaction(signal_number, &action, nullptr) == 0;
}

void SaveDispositions() {
  ForEachEndingSignal([](int s) { sigaction(s, nullptr, &catch_state.found[s]); });
}

void BeginCatching() {
  if (catch_state.users++ > 0) return;
  if (!catch_state.found_saved) SaveDispositions();
  catch_state.found_saved = false;
  ForEachEndingSignal(Catch);
}

void EndCatching() {
  if (catch_state.users == 0 || --catch_state.users > 0) return;
  ForEachEndingSignal([](int s) {
    if (catch_state.caught[s]) sigaction(s, &catch_state.found[s], nullptr);
  });
  catch_state.caught = {};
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

sigset_t ResizeSignal() {
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  return resize;
}

// SIGWINCH's place in the signal mask when it was blocked, put back when it is unblocked.
bool resize_signal_was_blocked = false;

struct sigaction timer_signal_found {};
bool timer_signal_caught = false;

}  // namespace

bool IsFaultSignal(int signal_number) {
  return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal_number) !=
         std::end(kFaultSignals);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

void SaveEndingSignalsAsFound() {
  if (catch_state.users > 0) return;
  SaveDispositions();
  catch_state.found_saved = true;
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
  give_back_terminal = give_back;
  BeginCatching();
  EndBySignalBeforeTheHardCpuLimit();
}

void ReleaseEndingSignals() {
  EndCatching();
  give_back_terminal = nullptr;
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

bool EndingSignalHold::HasHeld() const { return held_signal != 0; }

void EndingSignalHold::DeliverHeld() {
  const int signal_number = held_signal;
  if (signal_number == 0) return;
  held_signal = 0;
  PassOn(signal_number, true);
  // Still running: the disposition found was a handler that returned. Catch it again.
  Catch(signal_number);
}

TemporaryFileGuard::TemporaryFileGuard(const char* path) {
  guarded_file_set = 0;
  if (std::strlen(path) < sizeof guarded_file) {
    std::strcpy(guarded_file, path);
    guarded_file_set = 1;
  }
  BeginCatching();
}

TemporaryFileGuard::~TemporaryFileGuard() {
  guarded_file_set = 0;
  EndCatching();
}

void WrapStopSignal(bool (*before_stop)(), void (*after_continue)(bool undone)) {
  StopState& state = stop_state;
  if (sigaction(SIGTSTP, nullptr, &state.found) != 0 || !IsHandler(state.found)) return;
  state.before_stop = before_stop;
  state.after_continue = after_continue;
  sigset_t none;
  sigemptyset(&none);
  const struct sigaction action = HandlerAction(OnStop, none);
  state.caught = sigaction(SIGTSTP, &action, nullptr) == 0;
}

void ReleaseStopSignal() {
  if (stop_state.caught) sigaction(SIGTSTP, &stop_state.found, nullptr);
  stop_state.caught = false;
}

void BlockResizeSignal() {
  const sigset_t resize = ResizeSignal();
  sigset_t found;
  sigprocmask(SIG_BLOCK, &resize, &found);
  resize_signal_was_blocked = sigismember(&found, SIGWINCH) == 1;
}

void UnblockResizeSignal() {
  if (resize_signal_was_blocked) return;
  const sigset_t resize = ResizeSignal();
  sigprocmask(SIG_UNBLOCK, &resize, nullptr);
}

sigset_t ResizeLetThrough() {
  sigset_t during;
  sigprocmask(SIG_SETMASK, nullptr, &during);
  sigdelset(&during, SIGWINCH);
  return during;
}

bool CatchTimerSignal(void (*on_timer)(int)) {
  struct sigaction action {};
  action.sa_handler = on_timer;  // no SA_RESTART: the read is to end
  sigemptyset(&action.sa_mask);
  timer_signal_caught = sigaction(kTimerSignal, &action, &timer_signal_found) == 0;
  return timer_signal_caught;
}

void ReleaseTimerSignal() {
  if (timer_signal_caught) sigaction(kTimerSignal, &timer_signal_found, nullptr);
  timer_signal_caught = false;
}

}  // namespace dos
