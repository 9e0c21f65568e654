// SPDX-License-Identifier: MIT
#include "ui/key_help.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/screen_compare.h"
#include "tests/support/scripted_terminal.h"
#include "ui/screen_glyphs.h"
#include "ui/toolkit.h"

namespace {

using testing_support::FirstDifference;
using testing_support::RowText;
namespace glyph = ui::glyph;

// Checks the key help box in two ways: by its rows on a scribbled screen with one scripted key,
// and by its place alone at the largest row count. The first test copies the screen, runs the
// help, reads the box from the terminal's snapshot and then compares the live screen with the
// copy, so the scribbling and copying must come before the help.
constexpr auto kRows = std::to_array<ui::KeyHelpRow>({
    {"F2", "saves"},
    {"Left, Right, Home, End", "moves in the field, forty-two characters!!"},
    {"Esc", "leaves"},
});
constexpr ui::KeyHelp kHelp{"Keys of a test", kRows};
// Checked while compiling, so a sample row that no longer fits stops the build.
static_assert(ui::KeyHelpFits(kHelp));
static_assert(!ui::KeyHelpFits({"Too many", std::span(kRows.data(), 0)}), "a help of no rows");

// A screen where every cell differs from its neighbours, so that any cell not put back shows.
void Scribble(ui::Toolkit& toolkit) {
  // Character codes grow by one per column and per row; diagonal neighbours that share a code,
  // such as (5, 3) and (6, 2), still differ in colour.
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column)
      toolkit.screen().At(column, row) =
          ui::Cell{static_cast<std::uint8_t>(column + row), static_cast<std::uint8_t>(column % 16),
                   static_cast<std::uint8_t>(row % 8)};
  toolkit.GotoXY(33, 11);
  toolkit.CursorHalfBlock();
}

TEST(KeyHelp, ListsTheRowsInTheScreensStyleAndPutsEveryCellBack) {
  testing_support::ScriptedTerminal terminal{'x'};
  ui::Toolkit toolkit{terminal};
  Scribble(toolkit);
  const ui::Screen before = toolkit.screen();
  ui::ShowKeyHelp(toolkit, kHelp);

  // An assertion that ends the test, since the next line would index an empty list if no snapshot
  // was taken.
  ASSERT_EQ(terminal.snapshots().size(), 1u);
  const ui::Screen& s = terminal.snapshots()[0];
  const ui::KeyHelpPlace at = ui::KeyHelpPlaceOf(3);
  // Three rows of keys and six of frame, title and prompt.
  EXPECT_EQ(at.bottom - at.top + 1, 9);
  EXPECT_GE(at.top, 2) << "row 1 is hidden on a 24-row terminal";
  EXPECT_LE(at.bottom, 24) << "row 25 keeps the screen's help line";
  EXPECT_EQ(RowText(s, at.top, at.left + 1, at.right), glyph::Run(glyph::kUpperHalfBlock, 69));
  EXPECT_NE(RowText(s, at.top + 1).find("Keys of a test"), std::string::npos);
  EXPECT_EQ(RowText(s, at.top + 2, at.left + 1, at.right), glyph::Run(glyph::kHorizontalLine, 69));
  // The longest key text takes 22 cells from column 9 and two blanks follow, so descriptions start
  // at column 33; 42 characters then end at 74, leaving 75 blank.
  EXPECT_EQ(RowText(s, at.top + 4, 9, 75),
            "Left, Right, Home, End  moves in the field, forty-two characters!! ");
  EXPECT_EQ(s.At(9, at.top + 3), (ui::Cell{'F', ui::kWhite, ui::kBlue}));
  EXPECT_EQ(s.At(33, at.top + 3), (ui::Cell{'s', ui::kLightGrey, ui::kBlue}));
  EXPECT_NE(RowText(s, at.bottom - 1).find("Press any key to go back"), std::string::npos);
  // The shadow falls to the left and below, starting one row down and ending one column short,
  // which leaves two corners uncovered.
  for (int row = at.top + 1; row <= at.bottom; ++row)
    EXPECT_EQ(s.At(at.left, row), (ui::Cell{glyph::kShade, ui::kDarkGrey, ui::kBlack})) << row;
  EXPECT_EQ(s.At(at.right - 1, at.bottom), (ui::Cell{glyph::kShade, ui::kDarkGrey, ui::kBlack}));
  EXPECT_EQ(s.At(at.left, at.top), before.At(at.left, at.top)) << "the corners keep what lay there";
  EXPECT_EQ(s.At(at.right, at.bottom), before.At(at.right, at.bottom));
  EXPECT_EQ(s.cursor.shape, ui::CursorShape::kHidden);
  EXPECT_EQ(s.cursor.row, at.top + 1) << "on the title, for a screen reader";

  EXPECT_EQ(FirstDifference(toolkit.screen(), before), "");
  EXPECT_EQ(toolkit.OpenWindowCount(), 0);
}

// Seventeen rows, the most there is room for, still leave rows 1 and 25 alone.
TEST(KeyHelp, TheLargestHelpStaysWithinRows2To24) {
  const ui::KeyHelpPlace at = ui::KeyHelpPlaceOf(ui::kKeyHelpRowsAtMost);
  EXPECT_EQ(at.top, 2);
  EXPECT_EQ(at.bottom, 24);
}

}  // namespace
