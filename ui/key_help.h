// SPDX-License-Identifier: MIT
// The help window of a screen: every key of that screen and what it does, one row each,
// shown on F1 (or Alt-1, where the terminal keeps F1 for itself) until any key. A screen
// keeps its keys as a table of rows, so that a new key of it is one row more.
#pragma once

#include <span>
#include <string_view>

#include "terminal/key_codes.h"

namespace ui {

class Toolkit;

struct KeyHelpRow {
  std::string_view keys;  // as the keyboard names them: "PgUp, PgDn"
  std::string_view does;
};

struct KeyHelp {
  std::string_view title;
  std::span<const KeyHelpRow> rows;
};

// What fits the window: it stands within rows 2 to 24, which every terminal shows.
inline constexpr int kKeyHelpKeysWidth = 22;
inline constexpr int kKeyHelpTextWidth = 42;
inline constexpr int kKeyHelpRowsAtMost = 17;

constexpr bool KeyHelpFits(const KeyHelp& help) {
  if (help.rows.empty() || static_cast<int>(help.rows.size()) > kKeyHelpRowsAtMost) return false;
  if (static_cast<int>(help.title.size()) > kKeyHelpKeysWidth + 2 + kKeyHelpTextWidth) return false;
  for (const KeyHelpRow& row : help.rows)
    if (static_cast<int>(row.keys.size()) > kKeyHelpKeysWidth ||
        static_cast<int>(row.does.size()) > kKeyHelpTextWidth)
      return false;
  return true;
}

constexpr bool IsHelpKey(KeyCode k) { return k == key::kF1 || k == key::kAlt1; }

// Where the window stands for `row_count` rows: its shadow column and top edge, its right
// column and shadow row. Everything it covers comes back when it closes.
struct KeyHelpPlace {
  int left, top, right, bottom;
};
constexpr KeyHelpPlace KeyHelpPlaceOf(int row_count) {
  constexpr int kLeft = 6, kRight = 75;
  const int height = row_count + 6;  // top edge, title, rule, rows, prompt, shadow
  const int top = 2 + (23 - height) / 2;
  return {kLeft, top, kRight, top + height - 1};
}

// Shows the window over whatever is on the screen, waits for a key and puts back every
// cell and the cursor as they were. The key is taken: it does nothing else.
void ShowKeyHelp(Toolkit& toolkit, const KeyHelp& help);

}  // namespace ui
