// SPDX-License-Identifier: MIT
#include "terminal/mouse.h"

#include <gtest/gtest.h>

namespace {

using Action = ui::MouseReport::Action;
namespace key = ui::key;

ui::MouseReport Move(int column, int row) { return {Action::kMove, column, row}; }

TEST(MouseTrackerTest, MovesCountFromWhereTheWaitBegan) {
  ui::MouseTracker mouse;
  mouse.BeginWait();
  EXPECT_FALSE(mouse.KeyOf(Move(40, 12)));  // no reference yet
  EXPECT_FALSE(mouse.KeyOf(Move(40, 12)));
  EXPECT_EQ(mouse.KeyOf(Move(41, 14)), key::kMouseDown);

  mouse.BeginWait();  // the reference is now (41, 14)
  EXPECT_EQ(mouse.KeyOf(Move(40, 14)), key::kMouseLeft);
  mouse.BeginWait();
  EXPECT_EQ(mouse.KeyOf(Move(43, 13)), key::kMouseRight);  // the larger movement wins
  mouse.BeginWait();
  EXPECT_EQ(mouse.KeyOf(Move(42, 12)), key::kMouseUp);  // a tie goes to up or down
}

TEST(MouseTrackerTest, ButtonsAndWheelWhereverThePointerIs) {
  ui::MouseTracker mouse;
  mouse.BeginWait();
  EXPECT_EQ(mouse.KeyOf({Action::kLeftPress, 70, 20}), key::kLeftButton);
  EXPECT_EQ(mouse.KeyOf({Action::kRightPress, 70, 20}), key::kRightButton);
  EXPECT_EQ(mouse.KeyOf({Action::kWheelUp, 70, 20}), key::kMouseUp);
  EXPECT_EQ(mouse.KeyOf({Action::kWheelDown, 70, 20}), key::kMouseDown);
  EXPECT_FALSE(mouse.KeyOf({Action::kOther, 70, 20}));
  // A click also tells where the pointer is: a move from there counts.
  EXPECT_EQ(mouse.KeyOf(Move(70, 21)), key::kMouseDown);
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
  EXPECT_EQ(mouse.KeyOf(Move(40, 10)), key::kMouseUp);
}

}  // namespace
