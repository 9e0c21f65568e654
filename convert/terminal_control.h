// What the converters need from a terminal: the sequences that put the cursor on column 1
// of the progress row and clear from the cursor to the end of that row. This is the only
// file that knows terminfo.
#pragma once

#include <string>

namespace convert {

struct ProgressRowControl {
  std::string move_to_row;   // cursor to column 1 of the progress row
  std::string clear_to_end;  // clear from the cursor to the right edge
};

// Row 24, or the last row of a shorter terminal: 1-based, as on the PC screen.
int ProgressRowFor(int rows);

// The sequences for the terminal on `fd`, from its terminfo entry; ANSI sequences stand in
// for what the entry lacks, or for a terminal that has no entry at all.
ProgressRowControl ProgressRowControlFor(int fd);

}  // namespace convert
