// Terminal input to PC key codes.
//
// ncurses does the decoding of escape sequences, from the terminal's own description: the
// standard keys by their fixed codes and modified keys by its extended names (kPRV5 is
// Ctrl-PgUp). What is left to do here is a table from those codes to PC codes, Alt letters
// (Esc followed by the letter within ncurses' short Esc delay), and the Linux console,
// whose keymap sends the same bytes for Ctrl-PgUp as for PgUp: there the console is asked
// which modifiers are held when such a key arrives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/key_codes.h"
#include "ui/terminal_mouse.h"

namespace ui {

// The modifier keys held as the Linux console reports them (1 Shift, 4 Ctrl, 8 Alt), or -1
// where the terminal is no console.
using ShiftStateProbe = int (*)();

// The milliseconds ncurses waits after Esc for the rest of a sequence: short enough that
// Esc answers at once, long enough for a sequence sent in one piece to arrive whole.
constexpr int kEscDelayMs = 25;

struct DecodedInput {
  enum class Kind { kKey, kResize, kNone, kTimeout };
  Kind kind = Kind::kNone;
  KeyCode key = 0;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(ShiftStateProbe probe = nullptr) : probe_(probe) {}

  // Learns the codes of the current ncurses screen's keys and teaches it the xterm forms of
  // Ctrl-PgUp, Ctrl-PgDn and Shift-Tab where its description lacks them (screen, the
  // console), as tmux and screen pass them on from the outer terminal.
  void BindTerminalKeys();

  // Reads one input from the current ncurses screen, waiting at most `timeout_ms`
  // (negative: for ever). Unknown keys and sequences give kNone, never stray characters.
  DecodedInput ReadOne(MouseTracker& mouse, int timeout_ms);

 private:
  struct Binding {
    int curses_key;
    KeyCode pc_key;
  };
  std::optional<KeyCode> FunctionKey(int curses_key) const;
  DecodedInput AfterEsc();
  DecodedInput Character(char32_t character) const;
  KeyCode WithConsoleModifiers(KeyCode key) const;

  ShiftStateProbe probe_;
  std::vector<Binding> bindings_;
};

// Sets the current ncurses screen up for reading keys as KeyDecoder expects: raw mode (so
// Ctrl-C and Ctrl-Z are keys), no echo, the keypad and the short Esc delay, and the mouse
// where the terminal reports one. True when it does.
bool SetUpKeyInput();

// The PC key of Alt with `character` held: the letters by their scan codes, and Alt-0 and
// Alt-2 as F10 and F2 for terminals that keep F10 for their own menu.
std::optional<KeyCode> AltKeyOf(char32_t character);

// The keys a terminal of type `terminal_name` means by `bytes`, decoded by the same code
// the backend runs, with no terminal: ncurses reads the bytes from a pipe. `shift_state`
// stands for the Linux console's answer (-1: no console).
std::vector<KeyCode> DecodeKeyBytes(const std::string& terminal_name, std::string_view bytes,
                                    int shift_state = -1);

}  // namespace ui
