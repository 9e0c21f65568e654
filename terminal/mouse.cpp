// SPDX-License-Identifier: MIT
#include "terminal/mouse.h"

#include <cstdlib>

namespace ui {

void MouseTracker::BeginWait() { origin_ = latest_; }

std::optional<KeyEvent> MouseTracker::KeyOf(const MouseReport& report) {
  // Both positions are kept in screen rows: with one top row hidden, a report at row 0 is stored
  // as row 1 and clicked as row 2.
  latest_ = Position{report.column, report.row + hidden_top_rows_};
  // Without a reference, the first report of the wait gives one.
  if (!origin_) {
    origin_ = latest_;
    if (report.action == MouseReport::Action::kMove) return std::nullopt;
  }
  using Action = MouseReport::Action;
  const ScreenPosition where{latest_->column + 1, latest_->row + 1};
  switch (report.action) {
    case Action::kLeftPress: return KeyEvent::Click(key::kLeftButton, where);
    case Action::kRightPress: return KeyEvent::Click(key::kRightButton, where);
    case Action::kWheelUp: return KeyEvent::Key(key::kMouseUp);
    case Action::kWheelDown: return KeyEvent::Key(key::kMouseDown);
    case Action::kOther: return std::nullopt;
    case Action::kMove: break;
  }
  const int dx = report.column - origin_->column;
  // The row comes from latest_, which has the hidden rows added as origin_ does. origin_ stays put
  // until the next BeginWait, so small moves add up.
  const int dy = latest_->row - origin_->row;
  if (dx == 0 && dy == 0) return std::nullopt;
  // A tie goes to the vertical: dx 3, dy -3 gives kMouseUp, while dx -4, dy 1 gives kMouseLeft.
  if (std::abs(dy) >= std::abs(dx)) return KeyEvent::Key(dy < 0 ? key::kMouseUp : key::kMouseDown);
  return KeyEvent::Key(dx < 0 ? key::kMouseLeft : key::kMouseRight);
}

}  // namespace ui
