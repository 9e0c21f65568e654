// The program's video memory: 80x25 cells, each a code page 437 byte with a foreground
// 0-15 and a background 0-7, plus the text cursor. Screen logic writes only here; the
// terminal backend draws it.
#pragma once

#include <array>
#include <cstdint>

namespace ui {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// The PC text palette.
enum Colour : std::uint8_t {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
  kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
  kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15,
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
  static bool Contains(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }
  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }

  Cursor cursor;

 private:
  static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace ui
