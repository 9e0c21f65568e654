// SPDX-License-Identifier: MIT
// The system layer's signal dispositions, each set-up with its give-back: the program-wide
// ones, the ending signals and the hold. The terminal's own (the stop, the resize, the key
// reader's timer) are terminal/terminal_signals.h's; no other file sets a disposition.
//
// Program-wide, first thing in main: a file-size limit (ulimit -f) must not kill the
// programs, so SIGXFSZ is ignored and a write past it fails with EFBIG, handled as the disk
// write error it is. SIGPIPE is ignored where a reader that went away must not change the
// outcome (the converters from the start; tessaringovale only for its last words: a
// runtime error, the terminal gone, the sort step's count line), so that writes fail with
// EPIPE instead of ending the program.
//
// The ending signals: once the terminal is taken, each one that was not ignored when
// catching began (under nohup SIGHUP stays ignored) is caught, the terminal given back on
// the signal path, and the signal handed to the disposition it had, so the program ends
// by that same signal and its parent sees why. Start-up runs with them blocked until the
// terminal's give-back is armed, and the ordinary way back blocks them until it is done,
// so a signal at either moment ends the program only once the terminal is given back.
//
// Work that must not stop halfway (the sort's exchange of two records) holds them: while
// an EndingSignalHold lives, a signal is only noted, and DeliverHeld acts on it at a point
// where stopping loses nothing. A fault of the program's own (a bad address, abort) is
// never held: the program cannot go on from it.
#pragma once

#include <csignal>

namespace dos {

// Every catchable signal whose default action ends the process, but for the real-time
// ones, whose numbers are known only at run time and are caught beside these. In raw
// mode Ctrl-C and Ctrl-\ are keys, so these come from kill, a hang-up, the parent, a
// limit (SIGXCPU) or a fault.
// clang-format off
inline constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT,  SIGBUS,  SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM,  SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,    SIGSYS,
};
// clang-format on

// The ending signals that also report a fault of the program's own, at an instruction or
// by abort. One of these that the program raised is acted on at once, never held or
// blocked: the program cannot go on from it.
inline constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

bool IsFaultSignal(int signal_number);

// Program-wide, before any file is written; never given back.
void IgnoreFileSizeSignal();
void IgnoreBrokenPipeSignal();

// Saves the dispositions of the ending signals as they are now, for catching to hand
// signals to. Call before anything changes them: the terminal library installs handlers
// of its own.
void SaveEndingSignalsAsFound();

// While it lives, the ending signals that do not come from a fault wait (blocked) and act
// when it ends. Only what it blocked is unblocked at the end.
class EndingSignalBlock {
 public:
  EndingSignalBlock();
  ~EndingSignalBlock();
  EndingSignalBlock(const EndingSignalBlock&) = delete;
  EndingSignalBlock& operator=(const EndingSignalBlock&) = delete;

 private:
  sigset_t blocked_;  // the ending signals that were not blocked already
};

// Starts catching the ending signals: `give_back`, async-signal-safe, runs before one is
// handed to a disposition that ends the program. Also moves the soft CPU limit a second
// short of the hard one, so that the program ends by SIGXCPU, which can be caught, and not
// by SIGKILL. ReleaseEndingSignals puts the dispositions found back.
void CatchEndingSignals(void (*give_back)());
void ReleaseEndingSignals();

// For its lifetime an ending signal is noted instead of acted on (a signal ignored stays
// ignored). DeliverHeld hands a noted one on at once, as does the end of the hold.
class EndingSignalHold {
 public:
  EndingSignalHold();
  ~EndingSignalHold();
  EndingSignalHold(const EndingSignalHold&) = delete;
  EndingSignalHold& operator=(const EndingSignalHold&) = delete;

  void DeliverHeld();
  // A signal came meanwhile and waits to be handed on.
  bool HasHeld() const;
};

// While it lives, the ending signals are caught (a signal ignored stays ignored), and one
// that ends the program first removes the file at `path`: a temporary file of the
// program's own (a replacement being written) that must not outlive it. One at a time.
class TemporaryFileGuard {
 public:
  explicit TemporaryFileGuard(const char* path);
  ~TemporaryFileGuard();
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;
};

// Puts `found` back on `signal_number` while `ours` (the handler a module installed) is
// still the one installed; one set since is left alone. True when it was put back.
bool PutBackWhileInstalled(int signal_number, const struct sigaction& ours, const struct sigaction& found);

}  // namespace dos
