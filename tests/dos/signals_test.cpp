// SPDX-License-Identifier: MIT
#include "dos/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/child_case.h"

namespace {

using testing_support::ChildCase;
using testing_support::ChildEnd;
using testing_support::Describe;
using testing_support::EndedBy;
using testing_support::ExitedWith;
using testing_support::HandlerOf;
using testing_support::SetHandler;
using testing_support::SharedCounters;

SharedCounters* seen = nullptr;  // the running case's counters, for the handlers

enum Counter { kGiveBacks, kFoundHandlerRuns, kLaterHandlerRuns };

void GiveBack() {
  seen->count[kGiveBacks]++;
  seen->Trace('g');
}
extern "C" void FoundHandler(int) {
  seen->count[kFoundHandlerRuns]++;
  seen->Trace('f');
}
extern "C" void LaterHandler(int) { seen->count[kLaterHandlerRuns]++; }

struct CaseRun {
  ChildEnd end;
  int give_backs;
  int found_runs;
  int later_runs;
  std::string traced;
};

CaseRun RunCase(const std::function<int()>& body) {
  ChildCase child;
  seen = &child.counters();
  const ChildEnd end = child.Run(body);
  return {end, seen->count[kGiveBacks], seen->count[kFoundHandlerRuns], seen->count[kLaterHandlerRuns],
          seen->Traced()};
}

// An ending signal goes to the disposition it had when catching began; the terminal is
// given back first only when that disposition ends the program.
TEST(EndingSignals, ACaughtSignalGoesToTheDispositionFoundAndGivesBackOnlyBeforeAnEnd) {
  struct Case {
    const char* what;
    void (*found)(int);
    ChildEnd end;
    int give_backs;
    int found_runs;
  };
  const Case cases[] = {
      {"the default ends the program", SIG_DFL, EndedBy(SIGTERM), 1, 0},
      {"a handler found runs and the program goes on", FoundHandler, ExitedWith(0), 0, 1},
      {"an ignored signal stays ignored", SIG_IGN, ExitedWith(0), 0, 0},
  };
  for (const Case& c : cases) {
    const CaseRun run = RunCase([&] {
      SetHandler(SIGTERM, c.found);
      dos::CatchEndingSignals(GiveBack);
      raise(SIGTERM);
      return 0;
    });
    EXPECT_EQ(run.end, c.end) << c.what << ": " << Describe(run.end);
    EXPECT_EQ(run.give_backs, c.give_backs) << c.what;
    EXPECT_EQ(run.found_runs, c.found_runs) << c.what;
  }
}

// The dispositions saved before the terminal library set handlers of its own are the ones
// a signal is handed to, and the ones put back.
TEST(EndingSignals, TheDispositionsSavedAsFoundAreTheOnesUsedAndPutBack) {
  const CaseRun run = RunCase([] {
    SetHandler(SIGUSR1, FoundHandler);
    dos::SaveEndingSignalsAsFound();
    SetHandler(SIGUSR1, LaterHandler);  // as a library would, before catching begins
    dos::CatchEndingSignals(GiveBack);
    raise(SIGUSR1);
    dos::ReleaseEndingSignals();
    return HandlerOf(SIGUSR1) == FoundHandler ? 0 : 1;
  });
  EXPECT_EQ(run.end, ExitedWith(0)) << Describe(run.end);
  EXPECT_EQ(run.found_runs, 1);
  EXPECT_EQ(run.later_runs, 0);
}

// A handler set while the signals were caught (by a test, a library) is not undone by the
// release: only the module's own is taken away.
TEST(EndingSignals, ReleasePutsBackOnlyWhileItsOwnHandlerIsInstalled) {
  const CaseRun run = RunCase([] {
    SetHandler(SIGUSR1, FoundHandler);
    SetHandler(SIGUSR2, FoundHandler);
    dos::CatchEndingSignals(GiveBack);
    SetHandler(SIGUSR2, LaterHandler);
    dos::ReleaseEndingSignals();
    const bool first_put_back = HandlerOf(SIGUSR1) == FoundHandler;
    const bool later_kept = HandlerOf(SIGUSR2) == LaterHandler;
    return (first_put_back ? 0 : 1) + (later_kept ? 0 : 2);
  });
  EXPECT_EQ(run.end, ExitedWith(0)) << Describe(run.end) << " (1: not put back, 2: later handler undone)";
}

// The hold notes a signal and hands it on where stopping loses nothing: at DeliverHeld, or
// at the hold's end; the program's state between is whole.
TEST(EndingSignalHold, ASignalWaitsForDeliverHeldOrTheHoldsEnd) {
  struct Case {
    const char* what;
    bool deliver_inside;
    std::string traced;  // s: the step after the signal, f: the handler, e: after the hold
  };
  const Case cases[] = {
      {"handed on at DeliverHeld", true, "sfe"},
      {"handed on as the hold ends", false, "sfe"},
  };
  for (const Case& c : cases) {
    const CaseRun run = RunCase([&] {
      SetHandler(SIGHUP, FoundHandler);
      {
        dos::EndingSignalHold hold;
        raise(SIGHUP);
        seen->Trace('s');
        if (c.deliver_inside) hold.DeliverHeld();
      }
      seen->Trace('e');
      raise(SIGHUP);  // the hold is over and gave the handler back: it runs at once
      return HandlerOf(SIGHUP) == FoundHandler ? 0 : 1;
    });
    EXPECT_EQ(run.end, ExitedWith(0)) << c.what << ": " << Describe(run.end);
    EXPECT_EQ(run.traced, c.traced + "f") << c.what;
  }
}

// A hold inside the terminal's catching (the menu's sort) leaves the catching in place
// when it ends, and a signal held to the end goes the terminal's way.
TEST(EndingSignalHold, AHoldInsideCatchingLeavesTheCatchingInPlace) {
  const CaseRun run = RunCase([] {
    dos::CatchEndingSignals(GiveBack);
    { dos::EndingSignalHold hold; }
    raise(SIGTERM);
    return 0;
  });
  EXPECT_EQ(run.end, EndedBy(SIGTERM)) << Describe(run.end);
  EXPECT_EQ(run.give_backs, 1);
}

// A block delays a signal to its end; a signal already blocked when it began stays
// blocked after.
TEST(EndingSignalBlock, ASignalWaitsForTheBlocksEndAndWhatWasBlockedStaysBlocked) {
  const CaseRun run = RunCase([] {
    SetHandler(SIGUSR1, FoundHandler);
    SetHandler(SIGUSR2, FoundHandler);
    sigset_t usr2;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    sigprocmask(SIG_BLOCK, &usr2, nullptr);
    {
      const dos::EndingSignalBlock block;
      raise(SIGUSR1);
      seen->Trace('s');
    }
    seen->Trace('e');
    sigset_t now;
    sigprocmask(SIG_SETMASK, nullptr, &now);
    return sigismember(&now, SIGUSR2) == 1 && sigismember(&now, SIGUSR1) == 0 ? 0 : 1;
  });
  EXPECT_EQ(run.end, ExitedWith(0)) << Describe(run.end);
  EXPECT_EQ(run.traced, "sfe");
}

}  // namespace
