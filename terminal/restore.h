// SPDX-License-Identifier: MIT
// Giving the terminal back, on every way out, and the signals that end the program.
//
// The backend switches the terminal's modes on and then arms the restore with what undoes
// them: the line modes saved before it changed any, the bytes that undo what it sent, and
// its ordinary way back through the terminal library. Whichever way out comes first (Quit,
// a runtime error, an ending signal) gives the terminal back, exactly once. Start-up runs
// with the ending signals blocked until the restore is armed, and the ordinary way back
// blocks them until it is done, so a signal at either moment ends the program only once
// the terminal is given back.
//
// An ending signal is caught only if it was not ignored when catching began: under nohup
// SIGHUP stays ignored. A caught one gives the terminal back and is then handed to the
// disposition it had, so the program ends by that same signal and its parent sees why. The
// signal path writes the prepared bytes and puts back the line modes, nothing more, as only
// that is safe inside a signal handler; a terminal whose output queue is full is waited
// for, within a bound.
//
// Work that must not stop halfway (the sort's exchange of two records) holds the signals:
// while an EndingSignalHold lives, a signal is only noted, and DeliverHeld acts on it at a
// point where stopping loses nothing. A fault of the program's own (a bad address, abort)
// is never held: the program cannot go on from it.
//
// Job control: the terminal library stops the program on SIGTSTP with its own modes undone
// and sets them again on SIGCONT; the restore adds the backend's modes to both, and while
// the program is stopped there is nothing to give back.
#pragma once

#include <csignal>
#include <string_view>

namespace ui {

// Every catchable signal whose default action ends the process, but for the real-time
// ones, whose numbers are known only at run time (IsEndingSignal counts them in). In raw
// mode Ctrl-C and Ctrl-\ are keys, so these come from kill, a hang-up, the parent, a
// limit (SIGXCPU) or a fault.
// clang-format off
inline constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT,  SIGBUS,  SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM,  SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,    SIGSYS,
};
// clang-format on

bool IsEndingSignal(int signal_number);

// The ending signals that also report a fault of the program's own, at an instruction or
// by abort. One of these that the program raised is acted on at once, never held or
// blocked: the program cannot go on from it.
inline constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

bool IsFaultSignal(int signal_number);

// Saves the line modes of the terminal on standard input and the dispositions of the
// ending signals as they are now, for the restore to put back and to hand signals to. Call
// before anything changes them: the terminal library installs handlers of its own.
void SaveTerminalAsFound();

// While it lives, the ending signals that do not come from a fault wait (blocked) and act
// when it ends. For start-up, until the restore is armed.
class EndingSignalBlock {
 public:
  EndingSignalBlock();
  ~EndingSignalBlock();
  EndingSignalBlock(const EndingSignalBlock&) = delete;
  EndingSignalBlock& operator=(const EndingSignalBlock&) = delete;

 private:
  sigset_t blocked_;  // the ending signals that were not blocked already
};

// The backend's own modes that the terminal library does not know of: `off` undoes them
// when the program is stopped (SIGTSTP), `on` sets them again when it continues. Set
// before ArmTerminalRestore.
void SetJobControlBytes(std::string_view off, std::string_view on);

// Takes the terminal: from now on every way out gives it back. `undo_bytes` is written on
// the signal path; `normal_restore` is the ordinary way back, run outside signal handlers.
// Both are followed by the saved line modes. Starts catching the ending signals.
void ArmTerminalRestore(std::string_view undo_bytes, void (*normal_restore)());

// Writes all of `bytes` to standard output, async-signal-safe. A terminal in non-blocking
// mode (another program sharing it can leave it so) refuses bytes while its output queue
// is full: the write waits for room, a bounded time in all, rather than drop them.
void WriteToTerminal(std::string_view bytes);

// Gives the terminal back the ordinary way if it is still taken, and stops catching the
// ending signals. Later calls do nothing.
void RestoreTerminal();

// For its lifetime an ending signal is noted instead of acted on (a signal ignored stays
// ignored). DeliverHeld hands a noted one on at once, as does the end of the hold.
class EndingSignalHold {
 public:
  EndingSignalHold();
  ~EndingSignalHold();
  EndingSignalHold(const EndingSignalHold&) = delete;
  EndingSignalHold& operator=(const EndingSignalHold&) = delete;

  void DeliverHeld();
};

}  // namespace ui
