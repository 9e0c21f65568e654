// SPDX-License-Identifier: MIT
// The mouse as the PC screens expect it: a click is a key, and so is a move of the pointer
// by at least one cell since the program began waiting. A terminal reports where the
// pointer is, not how far it went, so the position at the start of each wait is the
// reference; before the first report there is none, and that report sets it.
#pragma once

#include <optional>

#include "terminal/key_codes.h"
#include "terminal/key_event.h"

namespace ui {

struct MouseReport {
  enum class Action { kMove, kLeftPress, kRightPress, kWheelUp, kWheelDown, kOther };
  Action action = Action::kMove;
  int column = 0;  // cells, counted from 0 as the terminal reports them
  int row = 0;     // as the terminal reports it
};

class MouseTracker {
 public:
  // Takes the pointer's latest known position as the reference for moves.
  void BeginWait();
  // How many of the screen's top rows the terminal does not show, so that positions it
  // reports count from the screen's own top row.
  void SetHiddenTopRows(int rows) { hidden_top_rows_ = rows; }
  // The key a report gives, if any. A button gives its code and where the pointer stood
  // on the screen; the wheel gives a move up or down, one a notch, wherever the pointer
  // is; a move gives the direction of its larger component.
  std::optional<KeyEvent> KeyOf(const MouseReport& report);

 private:
  struct Position {
    int column, row;
  };
  std::optional<Position> latest_;
  std::optional<Position> origin_;
  int hidden_top_rows_ = 0;
};

}  // namespace ui
