// SPDX-License-Identifier: MIT
// What the end-to-end tests and the terminal fuzzer look for on tessaringovale's screen
// and on the terminal it leaves behind. Free of GoogleTest, as the fuzzer links none.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "tests/e2e/vterm_session.h"

namespace e2e {

inline bool ScreenShows(const VtermSession& s, std::string_view text) {
  for (int row = 1; row <= s.Rows(); ++row)
    if (s.Text(1, row, s.Columns()).find(text) != std::string::npos) return true;
  return false;
}

// The terminal row of screen row `row`: a terminal of 24 rows shows rows 2 to 25.
inline int TerminalRow(const VtermSession& s, int row) { return s.Rows() == 24 ? row - 1 : row; }

inline bool MenuShown(const VtermSession& s) { return s.Text(33, TerminalRow(s, 9), 14) == "Tessaringovale"; }
inline bool BarOnRow(const VtermSession& s, int row) { return s.Text(29, row, 1) == "\u25ba"; }
inline bool EditorShown(const VtermSession& s) {
  return s.Text(29, TerminalRow(s, 7), 23) == "Korvanta Tessaringovale";
}
inline bool BackAtTheMenu(const VtermSession& s) { return MenuShown(s) && !EditorShown(s); }

// Waits for the menu's bar on `topic` (its text as drawn, from the space before it) on
// terminal row `row`; by default the first topic, as the menu starts.
inline bool WaitForMenu(VtermSession& s, int row = 12, const std::string& topic = " Enter/Edit Data") {
  return s.WaitForText(29, row, "\u25BA" + topic);
}

// What the program left changed on the terminal, one line each; empty when it gave back
// the user's own screen, the cursor shown, no mouse reports and the line modes a shell
// needs (without them a terminal neither shows nor ends what is typed).
inline std::string WhatIsNotGivenBack(const VtermSession& s) {
  std::string faults;
  if (s.AltScreen()) faults += "alternate screen left on\n";
  if (!s.CursorVisible()) faults += "cursor left hidden\n";
  if (s.MouseMode() != VTERM_PROP_MOUSE_NONE) faults += "mouse reports left on\n";
  const termios modes = s.LineModes();
  if ((modes.c_lflag & (ICANON | ECHO | ISIG)) != (ICANON | ECHO | ISIG))
    faults += "line modes left changed\n";
  return faults;
}

}  // namespace e2e
