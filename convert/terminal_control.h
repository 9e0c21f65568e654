// SPDX-License-Identifier: MIT
// What the converters need from a terminal: the sequences that put the cursor on column 1
// of the progress row and clear from the cursor to the end of that row, and the row's
// width. This is the converters' only file that knows terminfo.
#pragma once

#include <optional>
#include <string>

namespace convert {

struct ProgressRowControl {
  std::string move_to_row;   // cursor to column 1 of the progress row
  std::string clear_to_end;  // clear from the cursor to the right edge
  int columns = 80;          // cells in a row, where a longer line wraps
};

// Row 24, or the last row of a shorter terminal: 1-based, as on the PC screen.
int ProgressRowFor(int rows);

// The sequences for the terminal on `fd` whose type is `terminal_name` (TERM), from its
// terminfo entry, without delays. Nothing when the type is unknown or cannot move the
// cursor or clear a row (dumb): such a terminal gets plain lines.
std::optional<ProgressRowControl> ProgressRowControlFor(int fd, const char* terminal_name);

}  // namespace convert
