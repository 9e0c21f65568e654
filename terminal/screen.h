// SPDX-License-Identifier: MIT
// The program's video memory: 80x25 cells, each a code page 437 byte with a foreground
// 0-15 and a background 0-7, plus the text cursor. Screen logic writes only here; the
// terminal backend draws it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace ui {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// The PC text palette.
enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = kLightGrey;
  std::uint8_t bg = kBlack;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { kHidden, kUnderline, kHalfBlock };

struct Cursor {
  int column = 1;  // 1..80
  int row = 1;     // 1..25
  CursorShape shape = CursorShape::kUnderline;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class Screen {
 public:
  // Positions count from 1, as on the PC screen: column 1..80, row 1..25.
  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }

  Cursor cursor;

 private:
  static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kColumns * kRows> cells_{};
};

// The cells of a rectangle as they stood when it was taken, clipped to the screen, so that
// what a window, a menu or a long string covers can be put back.
class SavedCells {
 public:
  SavedCells(const Screen& screen, int x1, int y1, int x2, int y2)
      : x1_(std::max(x1, 1)), y1_(std::max(y1, 1)), x2_(std::min(x2, kColumns)), y2_(std::min(y2, kRows)) {
    for (int y = y1_; y <= y2_; ++y)
      for (int x = x1_; x <= x2_; ++x) cells_.push_back(screen.At(x, y));
  }
  void RestoreTo(Screen& screen) const {
    auto cell = cells_.begin();
    for (int y = y1_; y <= y2_; ++y)
      for (int x = x1_; x <= x2_; ++x) screen.At(x, y) = *cell++;
  }

 private:
  int x1_, y1_, x2_, y2_;
  std::vector<Cell> cells_;
};

}  // namespace ui
