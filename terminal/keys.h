// SPDX-License-Identifier: MIT
// Terminal input to PC key codes.
//
// ncurses does the decoding of escape sequences, from the terminal's own description: the
// standard keys by their fixed codes and modified keys by its extended names (kPRV5 is
// Ctrl-PgUp), with xterm's forms of the modified keys taught to it where the description
// lacks them. What is left to do here is a table from those codes to PC codes, Alt keys
// (Esc followed by the key within the Esc delay), characters assembled byte by byte in the
// locale's encoding, and the Linux console, whose keymap sends the same bytes for Ctrl-PgUp
// as for PgUp: there the console is asked which modifiers are held when such a key arrives.
//
// A character the locale decodes is a typed character, whatever its glyph's number in code
// page 437: ä is a letter, never the right mouse button (132). Control characters are
// keys (Tab, Enter, Esc, Backspace, Ctrl-C). Every key the terminal reports is a key
// pressed: one the PC has no code for, and a byte that is no whole character, reads as
// key::kNoPcCode, so that it pages the listing and is refused in a field like any other key
// of no use there, and never types text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_codes.h"
#include "terminal/key_event.h"
#include "terminal/mouse.h"

namespace ui {

// The modifier keys held as the Linux console reports them (1 Shift, 4 Ctrl, 8 Alt), or -1
// where the terminal is no console.
using ShiftStateProbe = int (*)();

// The milliseconds to wait after Esc (and after the first byte of a character) for the
// rest: long enough that a sequence split in transit, as over ssh, still arrives as one
// key, short enough that a lone Esc answers without a felt delay.
constexpr int kEscDelayMs = 100;

// The Esc delay a setting of the ESCDELAY environment variable asks for: a whole number
// of milliseconds; kEscDelayMs when it is unset or no such number.
int EscDelayOf(const char* setting);

struct DecodedInput {
  // kEnd: the terminal has gone (end of file or an error on input).
  enum class Kind { kKey, kResize, kNone, kTimeout, kEnd };
  Kind kind = Kind::kNone;
  KeyEvent key = KeyEvent::Key(key::kNoPcCode);  // kKey only
};

class KeyDecoder {
 public:
  // `input_fd` is the file ncurses reads the keys from (0: standard input).
  explicit KeyDecoder(ShiftStateProbe probe = nullptr, int input_fd = 0)
      : probe_(probe), input_fd_(input_fd) {}

  // Learns the codes of the current ncurses screen's keys and teaches it the xterm forms of
  // the modified keys where its description lacks them (screen, the console), as tmux and
  // screen pass them on from the outer terminal.
  void BindTerminalKeys();

  // Reads one input from the current ncurses screen, waiting at most `timeout_ms`
  // (negative: for ever). A resize that comes at any time before or during the wait ends
  // it as kResize.
  DecodedInput ReadOne(MouseTracker& mouse, int timeout_ms);

 private:
  struct Binding {
    int curses_key;
    KeyCode pc_key;
  };
  std::optional<KeyCode> FunctionKey(int curses_key) const;
  KeyCode CodeOfFunctionKey(int curses_key) const;
  DecodedInput FunctionKeyInput(int curses_key) const;
  DecodedInput AfterEsc();
  int NextInput(int timeout_ms);
  DecodedInput MultibyteCharacter(int first_byte);
  DecodedInput Character(wchar_t character) const;
  KeyCode WithConsoleModifiers(KeyCode key) const;
  int ConsoleShiftState() const { return probe_ != nullptr ? probe_() : -1; }

  ShiftStateProbe probe_;
  int input_fd_;
  std::vector<Binding> bindings_;
  int failed_reads_ = 0;  // waits in a row that failed though input was there
};

// Sets the current ncurses screen up for reading keys as KeyDecoder expects: raw mode (so
// Ctrl-C and Ctrl-Z are keys), no echo, the keypad and the Esc delay (ESCDELAY when set),
// and with `want_mouse` the mouse where the terminal reports one. True when the mouse is on.
// From here on SIGWINCH is blocked but while ReadOne waits.
bool SetUpKeyInput(bool want_mouse);

// Puts SIGWINCH's blocking back as SetUpKeyInput found it.
void EndKeyInput();

// The PC key of Alt with `character` held: the letters by their scan codes, Alt-1 to Alt-8,
// and Alt-0 and Alt-2 as F10 and F2 for terminals that keep F10 for their own menu.
std::optional<KeyCode> AltKeyOf(char32_t character);

}  // namespace ui
