// SPDX-License-Identifier: MIT
// The notice a terminal too small for the screens shows instead of them: what it says and
// where each line goes, for the backend to draw.
#pragma once

#include <string>
#include <vector>

#include "terminal/screen.h"

namespace ui {

// The rows the screens need: row 1 of every screen holds only backdrop.
constexpr int kLeastRows = kRows - 1;

struct NoticeLine {
  int row = 0;     // from 0, the terminal's top row
  int column = 0;  // from 0
  std::string text;
};

// The notice for a terminal of `columns` by `rows`: its paragraphs wrapped at blanks to
// the width, every line centred and cut to the width, the block centred from the top.
// Lines past the bottom of a very short terminal are kept; they do not show.
std::vector<NoticeLine> SmallTerminalNotice(int columns, int rows);

}  // namespace ui
