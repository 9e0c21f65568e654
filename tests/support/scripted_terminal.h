// SPDX-License-Identifier: MIT
// A terminal for in-process screen tests: keys come from a script, beeps are recorded,
// and the cell buffer can be read back at every wait.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/screen.h"
#include "terminal/terminal.h"
#include "tests/support/ui_printers.h"

namespace testing_support {

// Thrown when a screen waits for a key after the script has run out, so that a screen
// that does not end when it should fails the test instead of hanging it.
struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("the key script ran out") {}
};

// A script written in PC codes: a code of printable ASCII (32 to 126) is that character
// typed, any other code is the key (or mouse action) of that code, as the keyboard gives
// them. Other typed characters are pushed as KeyEvents.
inline ui::KeyEvent ScriptedKey(ui::KeyCode code) {
  return code >= 32 && code <= 126 ? ui::KeyEvent::Typed(code) : ui::KeyEvent::Key(code);
}

class ScriptedTerminal : public ui::Terminal {
 public:
  ScriptedTerminal() = default;
  explicit ScriptedTerminal(std::initializer_list<ui::KeyCode> keys) { Push(keys); }

  void Push(ui::KeyCode key) { keys_.push_back(ScriptedKey(key)); }
  void Push(ui::KeyEvent key) { keys_.push_back(key); }
  void Push(std::initializer_list<ui::KeyCode> keys) {
    for (ui::KeyCode k : keys) Push(k);
  }
  // Control characters in `text` (Tab, Enter) are their keys.
  void Type(std::string_view text) {
    for (char c : text) Push(static_cast<ui::KeyCode>(c));
  }
  void Type(std::u32string_view text) {
    for (char32_t c : text)
      keys_.push_back(c < 32 ? ui::KeyEvent::Key(static_cast<ui::KeyCode>(c)) : ui::KeyEvent::Typed(c));
  }
  std::size_t KeysLeft() const { return keys_.size(); }
  // Runs `action` at the `n`-th (from 1) wait for a key, before the key is handed out:
  // another instance at work, or a look at the disk, while this one waits.
  void BeforeRead(std::size_t n, std::function<void()> action) { before_read_[n] = std::move(action); }

  ui::KeyEvent ReadKey(const ui::Screen& screen) override {
    if (const auto found = before_read_.find(snapshots_.size() + 1); found != before_read_.end())
      found->second();
    snapshots_.push_back(screen);
    if (keys_.empty()) throw KeyScriptExhausted();
    const ui::KeyEvent key = keys_.front();
    keys_.pop_front();
    keys_read_.push_back(key);
    return key;
  }
  void Present(const ui::Screen& screen) override { presented_.push_back(screen); }
  void Beep(int hertz, int milliseconds) override { beeps_.emplace_back(hertz, milliseconds); }
  bool IsMonochrome() const override { return monochrome_; }

  void SetMonochrome(bool monochrome) { monochrome_ = monochrome; }
  const std::vector<std::pair<int, int>>& beeps() const { return beeps_; }
  void ClearBeeps() { beeps_.clear(); }
  // The screen as it stood at each wait for a key, oldest first.
  const std::vector<ui::Screen>& snapshots() const { return snapshots_; }
  // The screen at the wait that read the `occurrence`-th (from 1) `key` of the script.
  const ui::Screen& ScreenAtKey(ui::KeyCode key, int occurrence = 1) const {
    for (std::size_t wait = 0; wait < keys_read_.size(); ++wait)
      if (keys_read_[wait] == ScriptedKey(key) && --occurrence == 0) return snapshots_[wait];
    throw std::out_of_range("no wait read key " + std::to_string(key) + " that often");
  }
  // The screen as it stood at each Present, oldest first.
  const std::vector<ui::Screen>& presented() const { return presented_; }

 private:
  std::deque<ui::KeyEvent> keys_;
  std::map<std::size_t, std::function<void()>> before_read_;
  std::vector<std::pair<int, int>> beeps_;
  std::vector<ui::Screen> snapshots_;
  std::vector<ui::KeyEvent> keys_read_;  // one for each snapshot but a last one the script ran out at
  std::vector<ui::Screen> presented_;
  bool monochrome_ = false;
};

// The characters of columns from..to of a row, as CP437 bytes.
inline std::string RowText(const ui::Screen& screen, int row, int from = 1, int to = ui::kColumns) {
  std::string text;
  for (int x = from; x <= to; ++x) text += static_cast<char>(screen.At(x, row).ch);
  return text;
}

}  // namespace testing_support
