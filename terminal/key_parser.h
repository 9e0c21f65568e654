// SPDX-License-Identifier: MIT
// Terminal input to key events, from units of input and "nothing more came" alone: no
// terminal, no clock. The terminal library hands over the units (bytes, and the keys it
// decoded from its terminal description by its own codes) and says when none came within
// the wait the parser asked for; the parser says what was pressed.
//
// Esc followed at once by a key is Alt with the key; Esc followed by '[' or 'O' and a
// sequence the terminal library did not know is swallowed whole, so that none of it is
// typed into a field. A byte of 0x80 or more begins a character of the locale's encoding,
// whose rest follows within the Esc delay. A character the locale decodes is a typed
// character, whatever its glyph's number in code page 437; control characters are keys.
// Every key the terminal reports is a key pressed: one the PC has no code for, and bytes
// that make no whole character, read as key::kNoPcCode. The Linux console's keymap sends
// the same bytes for Ctrl-PgUp as for PgUp: there the console is asked which modifiers
// are held when such a key arrives.
#pragma once

#include <optional>
#include <vector>

#include "terminal/key_codes.h"
#include "terminal/key_event.h"

namespace ui {

struct DecodedInput {
  // kEnd: the terminal has gone (end of file or an error on input).
  enum class Kind { kKey, kResize, kNone, kTimeout, kEnd };
  Kind kind = Kind::kNone;
  KeyEvent key = KeyEvent::Key(key::kNoPcCode);  // kKey only
};

// One unit of input. kEvent is a resize or a mouse report: it ends a key begun before it
// and is acted on by the feeder, between keys.
struct InputUnit {
  enum class Kind { kByte, kKey, kEvent };
  Kind kind = Kind::kByte;
  int value = 0;  // kByte: the byte; kKey, kEvent: the terminal library's code for it
};

// The modifier keys held as the Linux console reports them (1 Shift, 4 Ctrl, 8 Alt), or -1
// where the terminal is no console.
using ShiftStateProbe = int (*)();

struct KeyTable {
  struct Binding {
    int library_key;  // the terminal library's code
    KeyCode pc_key;
  };
  std::vector<Binding> bindings;
  int backspace_key = -1;           // the library's code of Backspace: Esc and it is Alt-Backspace
  int console_shifted_f1 = -1;      // the console sends Shift-F1 to Shift-F10 as these ten codes
  ShiftStateProbe probe = nullptr;  // set on the Linux console only
};

class KeyParser {
 public:
  struct Step {
    std::optional<DecodedInput> decoded;  // what was pressed, once a key is complete
    bool unit_used = true;                // false: the unit fed begins the next key; feed it again
  };

  explicit KeyParser(KeyTable table = {}) : table_(std::move(table)) {}

  // Between keys: the next unit begins one, and the feeder waits for it as long as it
  // likes (and acts on a kEvent itself).
  bool Idle() const { return state_ == State::kIdle; }
  // In a key: the next unit counts only when it is there at once (after Esc, which the
  // terminal library has already waited its Esc delay on) or else within the Esc delay.
  bool WantsUnitAtOnce() const { return state_ == State::kAfterEsc; }

  Step Feed(const InputUnit& unit);
  // Nothing came within the wait: the key begun is complete as it is.
  DecodedInput NothingMore();

 private:
  enum class State { kIdle, kAfterEsc, kCsi, kSs3, kCharacter };

  Step FromIdle(const InputUnit& unit);
  Step AfterEsc(const InputUnit& unit);
  Step CharacterByte(int byte);
  Step Done(DecodedInput decoded, bool unit_used = true);
  DecodedInput FunctionKeyInput(int library_key) const;
  KeyCode CodeOfFunctionKey(int library_key) const;
  KeyCode WithConsoleModifiers(KeyCode key) const;
  DecodedInput Character(wchar_t character) const;
  int ConsoleShiftState() const { return table_.probe != nullptr ? table_.probe() : -1; }

  KeyTable table_;
  State state_ = State::kIdle;
  bool alt_ = false;  // kCharacter: after Esc, a character of no Alt code
  std::vector<char> bytes_;
};

// The PC key of Alt with `character` held: the letters by their scan codes, Alt-1 to Alt-8,
// and Alt-0 and Alt-2 as F10 and F2 for terminals that keep F10 for their own menu.
std::optional<KeyCode> AltKeyOf(char32_t character);

}  // namespace ui
