// SPDX-License-Identifier: MIT
// The bar menu drawn from its description; the program's own menu and its keys are
// tested with the program (tests/netsubs/main_menu_settings_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  menu.topics = {{" Alpha", 'A'}, {" beta Go", 'G'}};
  menu.gap = 2;
  menu.left_column = 10;
  menu.top_row = 3;
  const ui::MenuChoice choice = toolkit.RunMenu(menu, 2, ui::AfterMenu::kRestoreScreen);
  EXPECT_EQ(choice.pick, 2);
  EXPECT_EQ(choice.code, ui::kMenuChosen);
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

  const ui::MenuLayout l = ui::LayoutOf(menu);
  EXPECT_EQ((std::vector<int>{l.left, l.right, l.top, l.bottom, l.rule_row, l.TopicRow(2), l.ShadowColumn(),
                              l.ShadowRow(), l.marker_column, l.topic_column}),
            (std::vector<int>{10, 24, 3, 9, 5, 8, 9, 10, 13, 14}))
      << "the layout says where the panel was drawn";
}

// A topic's hot letter is its own field: the letter chooses it in either case, and it is
// shown where it first stands in the text, whatever capitals come before it.
TEST(BarMenu, TheHotLetterIsTheTopicsOwn) {
  struct Case {
    const char* what;
    std::vector<ui::MenuTopic> topics;
    ui::KeyCode key;
    int chosen;    // 0: the letter chooses nothing and Enter takes the bar's topic, 1
    int shown_at;  // the column of the first topic's letter in white; 0: none
  };
  const std::vector<Case> cases{
      {"a later capital", {{" Sort Records", 'R'}, {" Sort", 'S'}}, 'r', 1, 11},
      {"past the first capital", {{" Sort", 'S'}, {" Sort Records", 'R'}}, 'R', 2, 6},
      {"the first capital is no hot letter of its own", {{" Sort Records", 'R'}, {" Quit", 'Q'}}, 's', 0, 11},
      {"no hot letter", {{" Sort", 0}, {" Quit", 'Q'}}, 's', 0, 0},
  };
  for (const Case& c : cases) {
    testing_support::ScriptedTerminal terminal;
    terminal.Push(c.key);
    if (c.chosen == 0) terminal.Push(ui::key::kEnter);
    ui::Toolkit toolkit{terminal};
    ui::MenuSpec menu;
    menu.topics = c.topics;
    menu.gap = 1;
    menu.left_column = 2;  // the marker in column 4, the topics from column 5
    const ui::MenuChoice choice = toolkit.RunMenu(menu, 1, ui::AfterMenu::kRestoreScreen);
    EXPECT_EQ(choice.pick, c.chosen == 0 ? 1 : c.chosen) << c.what;
    EXPECT_EQ(terminal.KeysLeft(), 0u) << c.what;
    // The first topic without the bar, as drawn once the bar has gone to the second.
    terminal.Push({ui::key::kDown, ui::key::kEnter});
    toolkit.RunMenu(menu, 1, ui::AfterMenu::kRestoreScreen);
    const ui::Screen& s = terminal.snapshots().back();
    const int row = ui::LayoutOf(menu).TopicRow(1);
    for (int x = 5; x < 5 + static_cast<int>(c.topics[0].text.size()); ++x)
      EXPECT_EQ(s.At(x, row).fg, x == c.shown_at ? 15 : 7) << c.what << " at " << x;
  }
}

// A left click chooses the topic whose row of the panel it is on, from its left edge to its
// right one, and elsewhere nothing; a click with no position (no terminal reports one)
// chooses the highlighted topic. The cursor stands on the chosen topic's first letter.
TEST(BarMenu, AClickChoosesTheTopicUnderIt) {
  ui::MenuSpec menu;
  menu.topics = {{" Alpha", 'A'}, {" Beta", 'B'}, {" Gamma", 'G'}};
  menu.gap = 2;
  menu.left_column = 10;
  menu.top_row = 3;
  const ui::MenuLayout l = ui::LayoutOf(menu);
  const auto click = [](int column, int row) {
    return ui::KeyEvent::Click(ui::key::kLeftButton, {column, row});
  };
  const struct {
    std::vector<ui::KeyEvent> keys;
    int chosen;
  } cases[] = {
      {{click(l.left, l.TopicRow(2))}, 2},
      {{click(l.right, l.TopicRow(3))}, 3},
      {{click(l.left - 1, l.TopicRow(2)), click(l.right + 1, l.TopicRow(2)), click(l.marker_column, l.top),
        click(l.marker_column, l.TopicRow(3) + 1), ui::KeyEvent::Key(ui::key::kEnter)},
       1},
      {{ui::KeyEvent::Key(ui::key::kLeftButton)}, 1},
  };
  for (const auto& c : cases) {
    testing_support::ScriptedTerminal terminal;
    for (const ui::KeyEvent& key : c.keys) terminal.Push(key);
    ui::Toolkit toolkit{terminal};
    const ui::MenuChoice choice = toolkit.RunMenu(menu, 1, ui::AfterMenu::kRestoreScreen);
    EXPECT_EQ(choice.pick, c.chosen);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    for (const ui::Screen& s : terminal.snapshots()) EXPECT_EQ(s.cursor.row, l.TopicRow(1));
  }
  testing_support::ScriptedTerminal terminal{ui::key::kDown, ui::key::kEnd, ui::key::kEnter};
  ui::Toolkit toolkit{terminal};
  toolkit.RunMenu(menu, 1, ui::AfterMenu::kRestoreScreen);
  for (std::size_t wait = 0; wait < 3; ++wait) {
    const ui::Cursor cursor = terminal.snapshots()[wait].cursor;
    EXPECT_EQ(cursor.column, l.topic_column + 1) << "on the letter after the topic's blank";
    EXPECT_EQ(cursor.row, l.TopicRow(std::vector<int>{1, 2, 3}[wait]));
    EXPECT_EQ(cursor.shape, ui::CursorShape::kHidden);
  }
}

// Work the first screen need not wait for runs once, after the menu is on the terminal and
// before its first key is read; later keys do not run it again.
TEST(BarMenu, WorkGivenToWhenShownRunsOnceTheMenuIsOnTheTerminal) {
  testing_support::ScriptedTerminal terminal{ui::key::kDown, ui::key::kEnter};
  ui::Toolkit toolkit{terminal};
  ui::MenuSpec menu;
  menu.topics = {{" Alpha", 'A'}, {" Beta", 'B'}};
  int runs = 0;
  std::size_t presented_before_work = 0, keys_read_before_work = 0;
  toolkit.WhenShown([&] {
    ++runs;
    presented_before_work = terminal.presented().size();
    keys_read_before_work = terminal.snapshots().size();
  });
  toolkit.RunMenu(menu, 1, ui::AfterMenu::kRestoreScreen);
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(presented_before_work, 1u);
  EXPECT_EQ(keys_read_before_work, 0u);
  for (int row = 1; row <= ui::kRows; ++row)
    EXPECT_EQ(RowText(terminal.presented()[0], row, 1, ui::kColumns),
              RowText(terminal.snapshots()[0], row, 1, ui::kColumns))
        << "row " << row << ": the menu was on the terminal";
}

}  // namespace
