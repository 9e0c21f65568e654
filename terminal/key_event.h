// SPDX-License-Identifier: MIT
// One key press as the screens see it: a key, named by its PC code (terminal/key_codes.h), or a
// typed character, named by itself. The two never stand for each other: a typed letter
// whose glyph has a number above 127 in code page 437 is still a letter, not the key or
// mouse action of that number, and no key types text. A mouse button pressed is a key
// that also tells where the pointer stood.
#pragma once

#include <optional>

#include "terminal/key_codes.h"

namespace ui {

// A place on the screen, counted from 1 as the screen's own positions.
struct ScreenPosition {
  int column = 0;
  int row = 0;
  friend constexpr bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

class KeyEvent {
 public:
  static constexpr KeyEvent Key(KeyCode code) { return KeyEvent(false, code); }
  static constexpr KeyEvent Typed(char32_t character) { return KeyEvent(true, character); }
  // A mouse button pressed with the pointer at `where`.
  static constexpr KeyEvent Click(KeyCode button, ScreenPosition where) {
    KeyEvent event(false, button);
    event.where_ = where;
    return event;
  }

  constexpr bool IsTyped() const { return typed_; }
  constexpr bool IsKey(KeyCode code) const { return !typed_ && value_ == code; }

  // The code the screens act on: a key's PC code, and for a typed character of printable
  // ASCII (32 to 126) its own code, as the PC gives it; nothing for any other typed
  // character, which no screen takes for a key.
  constexpr std::optional<KeyCode> PcCode() const {
    if (!typed_ || TextCharacter()) return static_cast<KeyCode>(value_);
    return std::nullopt;
  }

  // The typed character as text a field can hold: printable ASCII only.
  constexpr std::optional<char> TextCharacter() const {
    if (typed_ && value_ >= 32 && value_ <= 126) return static_cast<char>(value_);
    return std::nullopt;
  }

  // The character typed (Unicode); 0 for a key.
  constexpr char32_t Character() const { return typed_ ? value_ : 0; }

  // Where the pointer stood for a click; nothing for any other key or a typed character.
  constexpr std::optional<ScreenPosition> Where() const {
    if (where_.column == 0) return std::nullopt;
    return where_;
  }

  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;

 private:
  constexpr KeyEvent(bool typed, char32_t value) : typed_(typed), value_(value) {}

  bool typed_;
  char32_t value_;
  ScreenPosition where_{};  // column 0: no position
};

}  // namespace ui
