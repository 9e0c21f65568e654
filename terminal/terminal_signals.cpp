// SPDX-License-Identifier: MIT
#include "terminal/terminal_signals.h"

#include <cerrno>

#include "dos/signals.h"

namespace ui {
namespace {

// The signal path's state for SIGTSTP: the handler reads it, so it cannot be handed to it
// as a value.
struct StopSignalPath {
  struct sigaction found {};  // the terminal library's SIGTSTP handler
  struct sigaction ours {};
  bool caught = false;
  bool (*before_stop)() = nullptr;
  void (*after_continue)(bool) = nullptr;
};

StopSignalPath stop_path;

// SA_SIGINFO decides which of the two handler members is valid, so the flag is tested before
// either is called.
void CallHandler(const struct sigaction& action, int signal_number, siginfo_t* info, void* context) {
  if ((action.sa_flags & SA_SIGINFO) != 0)
    action.sa_sigaction(signal_number, info, context);
  else
    action.sa_handler(signal_number);
}

// The found handler stops the program inside its call and returns once it continues, so the two
// hooks run on either side of the stop. What before_stop returns goes to after_continue, so that
// only modes really undone are set again. errno is kept because the signal may land between a
// failed call and the interrupted code's look at it.
extern "C" void OnStop(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  const bool undone = stop_path.before_stop != nullptr && stop_path.before_stop();
  CallHandler(stop_path.found, signal_number, info, context);
  if (stop_path.after_continue != nullptr) stop_path.after_continue(undone);
  errno = saved_errno;
}

bool IsHandler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 ||
         (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN && action.sa_handler != nullptr);
}

sigset_t ResizeSignal() {
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  return resize;
}

// What the set-ups found, for their give-backs; never read on a signal path.
struct FoundBeforehand {
  bool resize_signal_blocked = false;  // SIGWINCH's place in the mask, put back at the unblock
  struct sigaction timer_signal {};
  struct sigaction timer_ours {};
  bool timer_signal_caught = false;
};

FoundBeforehand found_beforehand;

}  // namespace

void WrapStopSignal(bool (*before_stop)(), void (*after_continue)(bool undone)) {
  StopSignalPath& path = stop_path;
  // With a null new action this only reads the handler. If SIGTSTP is at its default or ignored
  // there is nothing to wrap, and caught stays false, so ReleaseStopSignal leaves the signal
  // alone.
  if (sigaction(SIGTSTP, nullptr, &path.found) != 0 || !IsHandler(path.found)) return;
  // The hooks and the found handler are stored before OnStop is installed, as a SIGTSTP may arrive
  // right after.
  path.before_stop = before_stop;
  path.after_continue = after_continue;
  path.ours = {};
  path.ours.sa_sigaction = OnStop;
  path.ours.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigemptyset(&path.ours.sa_mask);
  path.caught = sigaction(SIGTSTP, &path.ours, nullptr) == 0;
}

void ReleaseStopSignal() {
  if (stop_path.caught) dos::PutBackWhileInstalled(SIGTSTP, stop_path.ours, stop_path.found);
  stop_path.caught = false;
}

void BlockResizeSignal() {
  const sigset_t resize = ResizeSignal();
  sigset_t found;
  sigprocmask(SIG_BLOCK, &resize, &found);
  found_beforehand.resize_signal_blocked = sigismember(&found, SIGWINCH) == 1;
}

void UnblockResizeSignal() {
  // A signal that was already blocked before BlockResizeSignal stays blocked.
  if (found_beforehand.resize_signal_blocked) return;
  const sigset_t resize = ResizeSignal();
  sigprocmask(SIG_UNBLOCK, &resize, nullptr);
}

// Gives a copy of the current mask without SIGWINCH; the null set makes sigprocmask only read, so
// the mask in force does not change.
sigset_t ResizeLetThrough() {
  sigset_t during;
  sigprocmask(SIG_SETMASK, nullptr, &during);
  sigdelset(&during, SIGWINCH);
  return during;
}

bool CatchTimerSignal(void (*on_timer)(int)) {
  FoundBeforehand& found = found_beforehand;
  found.timer_ours = {};
  found.timer_ours.sa_handler = on_timer;  // no SA_RESTART: the read is to end
  sigemptyset(&found.timer_ours.sa_mask);
  found.timer_signal_caught = sigaction(kTimerSignal, &found.timer_ours, &found.timer_signal) == 0;
  return found.timer_signal_caught;
}

void ReleaseTimerSignal() {
  FoundBeforehand& found = found_beforehand;
  if (found.timer_signal_caught)
    dos::PutBackWhileInstalled(kTimerSignal, found.timer_ours, found.timer_signal);
  // Cleared so that a second call puts nothing back.
  found.timer_signal_caught = false;
}

}  // namespace ui
