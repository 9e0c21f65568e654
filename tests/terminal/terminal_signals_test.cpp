// SPDX-License-Identifier: MIT
#include "terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/child_case.h"

namespace {

using testing_support::ChildCase;
using testing_support::ChildEnd;
using testing_support::Describe;
using testing_support::ExitedWith;
using testing_support::HandlerOf;
using testing_support::SetHandler;
using testing_support::SharedCounters;

SharedCounters* seen = nullptr;  // the running case's counters, for the handlers

extern "C" void LibraryStop(int) { seen->Trace('l'); }
extern "C" void LaterHandler(int) { seen->Trace('x'); }
bool UndoModes() {
  seen->Trace('u');
  return true;
}
void SetModesAgain(bool undone) { seen->Trace(undone ? 'a' : 'n'); }

struct CaseRun {
  ChildEnd end;
  std::string traced;
};

CaseRun RunCase(const std::function<int()>& body) {
  ChildCase child;
  seen = &child.counters();
  const ChildEnd end = child.Run(body);
  return {end, seen->Traced()};
}

// The terminal's own modes go around the library's stop handler: undone before it, set
// again after it with the answer of the undo.
TEST(StopSignal, TheWrapRunsAroundTheLibrarysHandler) {
  const CaseRun run = RunCase([] {
    SetHandler(SIGTSTP, LibraryStop);
    ui::WrapStopSignal(UndoModes, SetModesAgain);
    raise(SIGTSTP);
    ui::ReleaseStopSignal();
    raise(SIGTSTP);
    return HandlerOf(SIGTSTP) == LibraryStop ? 0 : 1;
  });
  EXPECT_EQ(run.end, ExitedWith(0)) << Describe(run.end);
  EXPECT_EQ(run.traced, "ulal");
}

// No library handler, nothing to wrap: the default stop stays. The child starts from the
// default itself, as a test before it in this program may have started ncurses, whose
// handler the child would inherit.
TEST(StopSignal, WithoutALibraryHandlerNothingIsWrapped) {
  const CaseRun run = RunCase([] {
    SetHandler(SIGTSTP, SIG_DFL);
    ui::WrapStopSignal(UndoModes, SetModesAgain);
    return HandlerOf(SIGTSTP) == SIG_DFL ? 0 : 1;
  });
  EXPECT_EQ(run.end, ExitedWith(0)) << Describe(run.end);
}

// A give-back leaves a handler that was set after the module's own.
TEST(TerminalSignals, AGiveBackLeavesAHandlerSetSince) {
  struct Case {
    const char* what;
    int signal_number;
    void (*set_up)();
    void (*release)();
  };
  const Case cases[] = {
      {"the stop", SIGTSTP, [] { ui::WrapStopSignal(UndoModes, SetModesAgain); }, ui::ReleaseStopSignal},
      {"the timer", ui::kTimerSignal, [] { ui::CatchTimerSignal(LibraryStop); }, ui::ReleaseTimerSignal},
  };
  for (const Case& c : cases) {
    const CaseRun run = RunCase([&] {
      SetHandler(c.signal_number, LibraryStop);
      c.set_up();
      SetHandler(c.signal_number, LaterHandler);
      c.release();
      return HandlerOf(c.signal_number) == LaterHandler ? 0 : 1;
    });
    EXPECT_EQ(run.end, ExitedWith(0)) << c.what << ": " << Describe(run.end);
  }
}

extern "C" void TimerFired(int) { seen->Trace('t'); }

// The timer's signal ends a read that would wait for ever (no SA_RESTART), and the
// release puts the disposition found back.
TEST(TimerSignal, ItEndsABlockedReadAndIsGivenBack) {
  const CaseRun run = RunCase([] {
    if (!ui::CatchTimerSignal(TimerFired)) return 2;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return 3;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = ui::kTimerSignal;
    timer_t timer{};
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return 4;
    itimerspec when{};
    when.it_value.tv_nsec = 20'000'000;
    timer_settime(timer, 0, &when, nullptr);
    char byte = 0;
    const bool interrupted = read(pipe_ends[0], &byte, 1) < 0 && errno == EINTR;
    ui::ReleaseTimerSignal();
    return interrupted && HandlerOf(ui::kTimerSignal) == SIG_DFL ? 0 : 1;
  });
  EXPECT_EQ(run.end, ExitedWith(0)) << Describe(run.end);
  EXPECT_EQ(run.traced, "t");
}

// SIGWINCH is blocked between the set-up and the end, let through only by the wait's own
// mask, and its blocking is put back as found.
TEST(ResizeSignal, BlockedUntilTheEndAndPutBackAsFound) {
  for (const bool blocked_before : {false, true}) {
    const CaseRun run = RunCase([&] {
      sigset_t resize;
      sigemptyset(&resize);
      sigaddset(&resize, SIGWINCH);
      sigprocmask(blocked_before ? SIG_BLOCK : SIG_UNBLOCK, &resize, nullptr);
      ui::BlockResizeSignal();
      sigset_t now;
      sigprocmask(SIG_SETMASK, nullptr, &now);
      const sigset_t wait_mask = ui::ResizeLetThrough();
      const bool during = sigismember(&now, SIGWINCH) == 1 && sigismember(&wait_mask, SIGWINCH) == 0;
      ui::UnblockResizeSignal();
      sigprocmask(SIG_SETMASK, nullptr, &now);
      const bool after = (sigismember(&now, SIGWINCH) == 1) == blocked_before;
      return (during ? 0 : 1) + (after ? 0 : 2);
    });
    EXPECT_EQ(run.end, ExitedWith(0)) << "blocked before: " << blocked_before << ", " << Describe(run.end)
                                      << " (1: not blocked during, 2: not put back)";
  }
}

}  // namespace
