// SPDX-License-Identifier: MIT
#include "terminal/mouse.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Action = ui::MouseReport::Action;
namespace key = ui::key;

ui::MouseReport Move(int column, int row) { return {Action::kMove, column, row}; }
std::optional<ui::KeyEvent> Key(ui::KeyCode code) { return ui::KeyEvent::Key(code); }
std::optional<ui::KeyEvent> Click(ui::KeyCode button, int column, int row) {
  return ui::KeyEvent::Click(button, {column, row});
}

TEST(MouseTrackerTest, MovesCountFromWhereTheWaitBegan) {
  ui::MouseTracker mouse;
  mouse.BeginWait();
  EXPECT_FALSE(mouse.KeyOf(Move(40, 12)));  // no reference yet
  EXPECT_FALSE(mouse.KeyOf(Move(40, 12)));
  EXPECT_EQ(mouse.KeyOf(Move(41, 14)), Key(key::kMouseDown));

  mouse.BeginWait();  // the reference is now (41, 14)
  EXPECT_EQ(mouse.KeyOf(Move(40, 14)), Key(key::kMouseLeft));
  mouse.BeginWait();
  EXPECT_EQ(mouse.KeyOf(Move(43, 13)), Key(key::kMouseRight));  // the larger movement wins
  mouse.BeginWait();
  EXPECT_EQ(mouse.KeyOf(Move(42, 12)), Key(key::kMouseUp));  // a tie goes to up or down
}

TEST(MouseTrackerTest, ButtonsAndWheelWhereverThePointerIs) {
  ui::MouseTracker mouse;
  mouse.BeginWait();
  // A button says where it was pressed, in the screen's positions from 1.
  EXPECT_EQ(mouse.KeyOf({Action::kLeftPress, 70, 20}), Click(key::kLeftButton, 71, 21));
  EXPECT_EQ(mouse.KeyOf({Action::kRightPress, 70, 20}), Click(key::kRightButton, 71, 21));
  EXPECT_EQ(mouse.KeyOf({Action::kWheelUp, 70, 20}), Key(key::kMouseUp));
  EXPECT_EQ(mouse.KeyOf({Action::kWheelDown, 70, 20}), Key(key::kMouseDown));
  EXPECT_FALSE(mouse.KeyOf({Action::kOther, 70, 20}));
  // A click also tells where the pointer is: a move from there counts.
  EXPECT_EQ(mouse.KeyOf(Move(70, 21)), Key(key::kMouseDown));
}

// A terminal that shrinks to 24 rows shows the screen from its row 2: the pointer that
// stays on the same cell of the screen has not moved, though the terminal's row for it
// is one less.
TEST(MouseTrackerTest, PositionsCountFromTheScreensOwnTopRow) {
  ui::MouseTracker mouse;
  mouse.BeginWait();
  EXPECT_FALSE(mouse.KeyOf(Move(40, 12)));
  mouse.SetHiddenTopRows(1);
  mouse.BeginWait();
  EXPECT_FALSE(mouse.KeyOf(Move(40, 11)));
  EXPECT_EQ(mouse.KeyOf(Move(40, 10)), Key(key::kMouseUp));
  EXPECT_EQ(mouse.KeyOf({Action::kLeftPress, 30, 10}), Click(key::kLeftButton, 31, 12));
}

}  // namespace
