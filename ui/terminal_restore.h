// SPDX-License-Identifier: MIT
// Giving the terminal back, on every way out, and the signals that end the program.
//
// The backend switches the terminal's modes on and then arms the restore with what undoes
// them: the line modes saved before it changed any, the bytes that undo what it sent, and
// its ordinary way back through the terminal library. Whichever way out comes first (Quit,
// a runtime error, an ending signal) gives the terminal back, exactly once.
//
// An ending signal is caught only if it was not ignored when catching began: under nohup
// SIGHUP stays ignored. A caught one gives the terminal back and is then handed to the
// disposition it had, so the program ends by that same signal and its parent sees why. The
// signal path writes the prepared bytes and puts back the line modes, nothing more, as only
// that is safe inside a signal handler.
//
// Work that must not stop halfway (the sort's exchange of two records) holds the signals:
// while an EndingSignalHold lives, a signal is only noted, and DeliverHeld acts on it at a
// point where stopping loses nothing.
#pragma once

#include <array>
#include <csignal>
#include <string_view>

namespace ui {

// Signals that end the program from outside. In raw mode Ctrl-C and Ctrl-\ are keys, so
// these come from kill, a hang-up or the parent.
inline constexpr std::array<int, 4> kEndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Saves the line modes of the terminal on standard input and the dispositions of the
// ending signals as they are now, for the restore to put back and to hand signals to. Call
// before anything changes them: the terminal library installs handlers of its own.
void SaveTerminalAsFound();

// Takes the terminal: from now on every way out gives it back. `undo_bytes` is written on
// the signal path; `normal_restore` is the ordinary way back, run outside signal handlers.
// Both are followed by the saved line modes. Starts catching the ending signals.
void ArmTerminalRestore(std::string_view undo_bytes, void (*normal_restore)());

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
