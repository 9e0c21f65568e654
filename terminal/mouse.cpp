// SPDX-License-Identifier: MIT
#include "terminal/mouse.h"

#include <cstdlib>

namespace ui {

// Turns mouse reports into key codes: buttons and the wheel map directly, while a move is measured
// from the origin that BeginWait copies from the latest position.
void MouseTracker::BeginWait() { origin_ = latest_; }

std::optional<KeyCode> MouseTracker::KeyOf(const MouseReport& report) {
  latest_ = Position{report.column, report.row + hidden_top_rows_};
  // Without a reference, the first report of the wait gives one.
  if (!origin_) {
    origin_ = latest_;
    if (report.action == MouseReport::Action::kMove) return std::nullopt;
  }
  using Action = MouseReport::Action;
  switch (report.action) {
    case Action::kLeftPress: return key::kLeftButton;
    case Action::kRightPress: return key::kRightButton;
    case Action::kWheelUp: return key::kMouseUp;
    case Action::kWheelDown: return key::kMouseDown;
    case Action::kOther: return std::nullopt;
    case Action::kMove: break;
  }
  // KeyOf leaves a set origin alone, so later moves in the same wait add up from it.
  const int dx = report.column - origin_->column;
  const int dy = latest_->row - origin_->row;
  if (dx == 0 && dy == 0) return std::nullopt;
  // A tie counts as vertical: dx 2 with dy -2 gives kMouseUp.
  if (std::abs(dy) >= std::abs(dx)) return dy < 0 ? key::kMouseUp : key::kMouseDown;
  return dx < 0 ? key::kMouseLeft : key::kMouseRight;
}

}  // namespace ui
