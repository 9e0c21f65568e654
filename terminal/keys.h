// SPDX-License-Identifier: MIT
// Terminal input to PC key codes, fed from the current ncurses screen.
//
// ncurses does the decoding of escape sequences, from the terminal's own description: the
// standard keys by their fixed codes and modified keys by its extended names (kPRV5 is
// Ctrl-PgUp), with xterm's forms of the modified keys taught to it where the description
// lacks them. KeyDecoder binds those codes to PC codes, reads from ncurses, and hands what
// it reads to the KeyParser (terminal/key_parser.h), which makes keys of it: Alt keys,
// characters of the locale's encoding, the Linux console's modifiers. The resize and the
// mouse are acted on here.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_codes.h"
#include "terminal/key_event.h"
#include "terminal/key_parser.h"
#include "terminal/mouse.h"

namespace ui {

// The milliseconds to wait after Esc (and after the first byte of a character) for the
// rest: long enough that a sequence split in transit, as over ssh, still arrives as one
// key, short enough that a lone Esc answers without a felt delay.
constexpr int kEscDelayMs = 100;

// The Esc delay a setting of the ESCDELAY environment variable asks for: a whole number
// of milliseconds; kEscDelayMs when it is unset or no such number.
int EscDelayOf(const char* setting);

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
  int NextCode(int timeout_ms);
  int NextInput(int timeout_ms);
  DecodedInput MouseInput(MouseTracker& mouse);
  DecodedInput NextMouseKey();

  ShiftStateProbe probe_;
  int input_fd_;
  KeyParser parser_;
  std::optional<InputUnit> held_;    // a unit that ended a key and begins the next
  int failed_reads_ = 0;             // waits in a row that failed though input was there
  std::deque<KeyEvent> mouse_keys_;  // keys of mouse reports taken but not yet given
};

// Sets the current ncurses screen up for reading keys as KeyDecoder expects: raw mode (so
// Ctrl-C and Ctrl-Z are keys), no echo, the keypad and the Esc delay (ESCDELAY when set),
// and with `want_mouse` the mouse where the terminal reports one. True when the mouse is on.
// From here on SIGWINCH is blocked but while ReadOne waits.
bool SetUpKeyInput(bool want_mouse);

// Puts SIGWINCH's blocking back as SetUpKeyInput found it.
void EndKeyInput();

}  // namespace ui
