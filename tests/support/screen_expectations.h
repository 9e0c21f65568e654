// SPDX-License-Identifier: MIT
// How the screen tests compare what they see: runs of cells expected alike, printed
// readably in a failure message (tests/support/ui_printers.h).
#pragma once

#include <gtest/gtest.h>

#include <bitset>
#include <initializer_list>

#include "terminal/key_codes.h"
#include "terminal/screen.h"
#include "tests/support/ui_printers.h"

namespace testing_support {

// A field's ending keys, for settings of a test's own.
inline std::bitset<256> EndingKeys(std::initializer_list<ui::KeyCode> keys) {
  std::bitset<256> set;
  for (const ui::KeyCode k : keys) set.set(k);
  return set;
}

// Every cell of `row` from `x1` to `x2` is `cell`.
inline void ExpectCells(const ui::Screen& screen, int x1, int x2, int row, const ui::Cell& cell) {
  for (int x = x1; x <= x2; ++x) EXPECT_EQ(screen.At(x, row), cell) << "at " << x << "," << row;
}

}  // namespace testing_support
