// SPDX-License-Identifier: MIT
// The bar menu drawn from its description; the program's own menu and its keys are
// tested with the program (tests/netsubs/main_menu_settings_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_expectations.h"
#include "tests/support/scripted_terminal.h"
#include "ui/screen_glyphs.h"
#include "ui/toolkit.h"

namespace {

using testing_support::ExpectCells;
using testing_support::RowText;
using ui::Cell;
namespace glyph = ui::glyph;

constexpr std::uint8_t kBackdrop = glyph::kShade;

TEST(BarMenu, LayoutFollowsTheDescription) {
  testing_support::ScriptedTerminal terminal{ui::key::kEnter};
  ui::Toolkit toolkit{terminal};
  toolkit.FillArea(1, 1, 80, 25, 15, 1, kBackdrop);
  ui::MenuSpec menu;  // box style 5, white and light grey on blue, as defaulted
  menu.heading1 = "Hi";
  menu.topics = {" Alpha", " beta Go"};
  menu.gap = 2;
  menu.left_column = 10;
  menu.top_row = 3;
  int pick = 2, code = -1;
  toolkit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(pick, 2);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  const ui::Screen& s = terminal.snapshots()[0];
  // Width: the 8-character topic and its marker, 2 gaps and two edge columns: 10..24.
  ExpectCells(s, 10, 24, 3, Cell{glyph::kUpperHalfBlock, 15, 1});
  EXPECT_EQ(RowText(s, 4, 10, 24), "      Hi       ");
  ExpectCells(s, 10, 24, 5, Cell{glyph::kHorizontalLine, 15, 1});
  EXPECT_EQ(RowText(s, 7, 13, 21), "  Alpha  ");
  EXPECT_EQ(s.At(15, 7).fg, 15) << "hot letter A";
  EXPECT_EQ(s.At(13, 8), (Cell{glyph::kMarker, 15, 7}));
  EXPECT_EQ(RowText(s, 8, 14, 21), " beta Go");
  ExpectCells(s, 10, 24, 9, Cell{' ', 7, 1});
  for (int row = 4; row <= 10; ++row) EXPECT_EQ(s.At(9, row), (Cell{glyph::kFullBlock, 8, 0})) << row;
  ExpectCells(s, 10, 22, 10, Cell{glyph::kFullBlock, 8, 0});
  EXPECT_EQ(s.At(25, 7).ch, kBackdrop);
  EXPECT_EQ(s.At(23, 10).ch, kBackdrop);
}

}  // namespace
