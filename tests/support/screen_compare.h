// SPDX-License-Identifier: MIT
// Comparing whole cell buffers, for screens that must come back exactly as they were.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/scripted_terminal.h"

namespace testing_support {

// Empty when every cell and the cursor are the same; otherwise the first difference.
inline std::string FirstDifference(const ui::Screen& a, const ui::Screen& b) {
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column)
      if (a.At(column, row) != b.At(column, row))
        return "cell " + std::to_string(column) + "," + std::to_string(row) + ": '" + RowText(a, row) +
               "' against '" + RowText(b, row) + "'";
  if (a.cursor != b.cursor)
    return "cursor " + std::to_string(a.cursor.column) + "," + std::to_string(a.cursor.row) + " against " +
           std::to_string(b.cursor.column) + "," + std::to_string(b.cursor.row);
  return "";
}

inline bool ScreenHolds(const ui::Screen& screen, std::string_view text) {
  for (int row = 1; row <= ui::kRows; ++row)
    if (RowText(screen, row).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support
