// SPDX-License-Identifier: MIT
// What the end-to-end tests look for on tessaringovale's screen and on the terminal it
// leaves behind.
#pragma once

#include <gtest/gtest.h>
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

inline bool MenuShown(const VtermSession& s) { return s.Text(33, 9, 14) == "Tessaringovale"; }
inline bool BarOnRow(const VtermSession& s, int row) { return s.Text(29, row, 1) == "\u25ba"; }
inline bool EditorShown(const VtermSession& s) { return s.Text(29, 7, 23) == "Korvanta Tessaringovale"; }

// The line modes a shell needs back: a program that leaves any of them off leaves a
// terminal that neither shows nor ends what is typed.
inline void ExpectLineModesRestored(const VtermSession& s) {
  const termios modes = s.LineModes();
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  EXPECT_NE(modes.c_lflag & ISIG, 0u);
}

// The user's own screen again, cursor shown, no mouse reports, the line modes as found.
inline void ExpectTerminalGivenBack(const VtermSession& s) {
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  ExpectLineModesRestored(s);
}

}  // namespace e2e
