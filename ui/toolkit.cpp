// SPDX-License-Identifier: MIT
#include "ui/toolkit.h"

#include <algorithm>

namespace ui {

// Draws text, fills and windows into the 80x25 cell buffer, counting columns and rows from 1 and
// clipping what falls outside. Nothing here reaches the terminal until the buffer is presented or
// a key is read. Windows form a stack: opening one pushes the cells and cursor it covers, and
// closing pops the latest, so nested windows must close in reverse order.
void Toolkit::PutText(int column, int row, std::uint8_t fg, std::uint8_t bg, std::string_view text) {
  if (row < 1 || row > kRows) return;
  const std::size_t shown = std::min<std::size_t>(text.size(), kColumns);
  for (std::size_t i = 0; i < shown; ++i) {
    const int x = column + static_cast<int>(i);
    // Bytes left of the screen still use up their columns: "ABCD" from column -1 shows C at 1 and
    // D at 2.
    if (x < 1) continue;
    if (x > kColumns) break;
    screen_.At(x, row) = Cell{static_cast<std::uint8_t>(text[i]), fg, bg};
  }
}

// Ten bytes start at 40 - 5 = 35 and end at 44.
int CentredColumn(std::string_view text) { return 40 - static_cast<int>(text.size()) / 2; }

void Toolkit::PutCentred(int row, std::uint8_t fg, std::uint8_t bg, std::string_view text) {
  PutText(CentredColumn(text), row, fg, bg, text);
}

void Toolkit::FillArea(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg, std::uint8_t ch) {
  for (int y = std::max(y1, 1); y <= std::min(y2, kRows); ++y)
    for (int x = std::max(x1, 1); x <= std::min(x2, kColumns); ++x) screen_.At(x, y) = Cell{ch, fg, bg};
}

// Recolours cells and keeps their characters.
void Toolkit::PaintArea(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg) {
  for (int y = std::max(y1, 1); y <= std::min(y2, kRows); ++y)
    for (int x = std::max(x1, 1); x <= std::min(x2, kColumns); ++x) {
      screen_.At(x, y).fg = fg;
      screen_.At(x, y).bg = bg;
    }
}

void Toolkit::OpenWindow(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg, int style) {
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, kColumns);
  y2 = std::min(y2, kRows);
  // Must come before the fills, which overwrite these cells.
  windows_.push_back(SavedWindow{SavedCells(screen_, x1, y1, x2, y2), screen_.cursor});

  const std::uint8_t border = style == 0 ? ' ' : static_cast<std::uint8_t>(style);
  FillArea(x1, y1, x2, y2, fg, bg, border);
  // Leaves a border one cell wide; under three columns or rows there is no inside, so all stays
  // border.
  FillArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg, ' ');
}

void Toolkit::CloseWindow() {
  if (windows_.empty()) return;
  // Moved out first, because pop_back destroys the entry.
  const SavedWindow saved = std::move(windows_.back());
  windows_.pop_back();
  saved.cells.RestoreTo(screen_);
  screen_.cursor = saved.cursor;
}

void Toolkit::CursorOn() { screen_.cursor.shape = CursorShape::kUnderline; }
void Toolkit::CursorOff() { screen_.cursor.shape = CursorShape::kHidden; }
void Toolkit::CursorHalfBlock() { screen_.cursor.shape = CursorShape::kHalfBlock; }

void Toolkit::GotoXY(int column, int row) {
  screen_.cursor.column = std::clamp(column, 1, kColumns);
  screen_.cursor.row = std::clamp(row, 1, kRows);
}

std::string NumberText(std::int32_t value) { return std::to_string(value); }

}  // namespace ui
