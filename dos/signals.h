// SPDX-License-Identifier: MIT
// Every signal disposition the programs set, in one place, each set-up with its give-back.
//
// Program-wide, first thing in main: a file-size limit (ulimit -f) must not kill the
// programs, so SIGXFSZ is ignored and a write past it fails with EFBIG, handled as the disk
// write error it is; a reader that went away (SIGPIPE) makes writes fail with EPIPE
// instead of ending the program.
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
//
// Job control: the terminal library stops the program on SIGTSTP with its own modes undone
// and sets them again on SIGCONT; its handler is wrapped so that the terminal layer's own
// modes go around it.
//
// SIGWINCH stays blocked while the program runs and is let through only inside the key
// reader's wait, and SIGURG interrupts the terminal library's reads that would not end.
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

// Around the terminal library's SIGTSTP handler, where it has one: `before_stop` runs
// first and says whether there was anything to undo, `after_continue` gets that answer
// once the program runs again. Both async-signal-safe. Released by ReleaseStopSignal.
void WrapStopSignal(bool (*before_stop)(), void (*after_continue)(bool undone));
void ReleaseStopSignal();

// Blocks SIGWINCH from now on; UnblockResizeSignal puts its blocking back as found.
// ResizeLetThrough is the current mask with SIGWINCH let through, for a wait (ppoll) that
// is to end at a resize.
void BlockResizeSignal();
void UnblockResizeSignal();
sigset_t ResizeLetThrough();

// The signal a timer raises to interrupt a read that would not end (SIGURG: of no use on
// a terminal), caught by `on_timer` without SA_RESTART so that the read ends. False when
// it cannot be caught. ReleaseTimerSignal puts the disposition found back.
inline constexpr int kTimerSignal = SIGURG;
bool CatchTimerSignal(void (*on_timer)(int));
void ReleaseTimerSignal();

}  // namespace dos
