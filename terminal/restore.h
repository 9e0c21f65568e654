// SPDX-License-Identifier: MIT
// Giving the terminal back, on every way out.
//
// The backend switches the terminal's modes on and then arms the restore with what undoes
// them: the line modes saved before it changed any, the bytes that undo what it sent, and
// its ordinary way back through the terminal library. Whichever way out comes first (Quit,
// a runtime error, an ending signal) gives the terminal back, exactly once. The ending
// signals are dos/signals.h's, the stop terminal/terminal_signals.h's: arming starts
// catching the ending signals with the signal path below as what runs before one ends the
// program and wraps the stop, and giving back stops both.
//
// The signal path writes the prepared bytes and puts back the line modes, nothing more, as
// only that is safe inside a signal handler; a terminal whose output queue is full is
// waited for, within a bound.
//
// Job control: the terminal library stops the program on SIGTSTP with its own modes undone
// and sets them again on SIGCONT; the restore adds the backend's modes to both, and while
// the program is stopped there is nothing to give back.
#pragma once

#include <functional>
#include <string_view>

namespace ui {

// Saves the line modes of the terminal on standard input and the dispositions of the
// ending signals as they are now, for the restore to put back and to hand signals to. Call
// before anything changes them: the terminal library installs handlers of its own.
void SaveTerminalAsFound();

// The backend's own modes that the terminal library does not know of: `off` undoes them
// when the program is stopped (SIGTSTP), `on` sets them again when it continues. Set
// before ArmTerminalRestore.
void SetJobControlBytes(std::string_view off, std::string_view on);

// Takes the terminal: from now on every way out gives it back. `undo_bytes` is written on
// the signal path; `normal_restore` is the ordinary way back, run outside signal handlers.
// Both are followed by the saved line modes. Starts catching the ending signals.
void ArmTerminalRestore(std::string_view undo_bytes, std::function<void()> normal_restore);

// Writes all of `bytes` to standard output, async-signal-safe. A terminal in non-blocking
// mode (another program sharing it can leave it so) refuses bytes while its output queue
// is full: the write waits for room, a bounded time in all, rather than drop them.
void WriteToTerminal(std::string_view bytes);

// Gives the terminal back the ordinary way if it is still taken, and stops catching the
// ending signals. Later calls do nothing.
void RestoreTerminal();

}  // namespace ui
