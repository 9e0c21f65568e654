// SPDX-License-Identifier: MIT
// The terminal layer's own signals, each set-up with its give-back; the ending signals and
// the program-wide ones are the system layer's (dos/signals.h).
//
// Job control: the terminal library stops the program on SIGTSTP with its own modes undone
// and sets them again on SIGCONT; its handler is wrapped so that the terminal layer's own
// modes go around it.
//
// SIGWINCH stays blocked while the program runs and is let through only inside the key
// reader's wait, and SIGURG interrupts the terminal library's reads that would not end.
//
// A give-back puts the disposition found back only while this module's own is still the
// one installed: a handler set since is left as it is.
#pragma once

#include <csignal>

namespace ui {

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

}  // namespace ui
