// SPDX-License-Identifier: MIT
// What the record editor shows, read back from the cell buffer in the short forms that the
// editor's tests compare.
#pragma once

#include <string>

#include "tests/support/scripted_terminal.h"

namespace testing_support {

inline std::string EditorFieldShown(const ui::Screen& screen, int row) {
  std::string text = RowText(screen, row, 30, 59);
  return text.erase(text.find_last_not_of(' ') + 1);
}

// "4/5 Sub 3": the record line's position and the Net Sub shown.
inline std::string EditorShown(const ui::Screen& screen) {
  const std::string line = RowText(screen, 8);
  const std::size_t at = line.find("Record # ");
  if (at == std::string::npos) return "(no record line)";
  const std::size_t from = at + 9;
  return line.substr(from, line.find(' ', from) - from) + " " + EditorFieldShown(screen, 11);
}

inline bool Row25Says(const ui::Screen& screen, const std::string& text) {
  return RowText(screen, 25).find(text) != std::string::npos;
}

}  // namespace testing_support
