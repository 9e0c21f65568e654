// SPDX-License-Identifier: MIT
// The main menu and the field settings the program fills from main_menu_settings.h, run
// through the toolkit: where the menu stands, its keys and hot letters, the keys that
// end the editor's fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netsubs/main_menu_settings.h"
#include "tests/support/national_letters.h"
#include "tests/support/screen_expectations.h"
#include "tests/support/scripted_terminal.h"
#include "ui/screen_glyphs.h"
#include "ui/toolkit.h"

namespace {

using testing_support::ExpectCells;
using testing_support::RowText;
using testing_support::ScriptedTerminal;
using ui::Cell;
using ui::KeyCode;
namespace key = ui::key;

namespace glyph = ui::glyph;

constexpr std::uint8_t kBackdrop = glyph::kShade;

class MainMenu : public ::testing::Test {
 protected:
  MainMenu() { toolkit.FillArea(1, 1, 80, 25, 15, 1, kBackdrop); }

  // Runs the menu from `pick` on `keys`; every key must be used up by the time it ends.
  int Run(int pick, const std::vector<KeyCode>& keys, bool remove = true) {
    for (KeyCode k : keys) terminal.Push(k);
    toolkit.RunMenu(menu, remove, pick, code);
    EXPECT_EQ(terminal.KeysLeft(), 0u) << "the menu ended before its last key";
    return pick;
  }

  ScriptedTerminal terminal;
  ui::Toolkit toolkit{terminal};
  ui::MenuSpec menu = netsubs::MainMenuSpec();
  int code = -1;
};

void ExpectColours(const ui::Screen& s, int x1, int x2, int row, std::uint8_t fg, std::uint8_t bg) {
  for (int x = x1; x <= x2; ++x) {
    EXPECT_EQ(s.At(x, row).fg, fg) << "at " << x << "," << row;
    EXPECT_EQ(s.At(x, row).bg, bg) << "at " << x << "," << row;
  }
}

void ExpectTopicRow(const ui::Screen& s, int row, const std::string& topic, int hot_at) {
  std::string padded = topic;
  padded.resize(21, ' ');
  EXPECT_EQ(RowText(s, row, 29, 50), " " + padded);
  ExpectColours(s, 29, 29 + hot_at, row, 7, 1);
  ExpectColours(s, 30 + hot_at, 30 + hot_at, row, 15, 1);
  ExpectColours(s, 31 + hot_at, 50, row, 7, 1);
}

TEST_F(MainMenu, MainMenuStandsWhereItsSettingsPutIt) {
  const ui::Screen before = toolkit.screen();
  Run(1, {key::kDown, key::kEnter});
  const ui::Screen& s = terminal.snapshots()[0];

  ExpectCells(s, 23, 56, 7, Cell{glyph::kUpperHalfBlock, 15, 1});
  EXPECT_EQ(RowText(s, 8, 23, 56), std::string(13, ' ') + "Korvanta" + std::string(13, ' '));
  EXPECT_EQ(RowText(s, 9, 23, 56), std::string(10, ' ') + "Tessaringovale" + std::string(10, ' '));
  ExpectColours(s, 36, 43, 8, 15, 1);
  ExpectColours(s, 33, 46, 9, 15, 1);
  ExpectCells(s, 23, 56, 10, Cell{glyph::kHorizontalLine, 15, 1});
  ExpectCells(s, 23, 56, 11, Cell{' ', 7, 1});
  ExpectCells(s, 23, 56, 18, Cell{' ', 7, 1});
  for (int row = 12; row <= 17; ++row) {
    ExpectCells(s, 23, 28, row, Cell{' ', 7, 1});
    ExpectCells(s, 51, 56, row, Cell{' ', 7, 1});
  }

  EXPECT_EQ(s.At(29, 12), (Cell{glyph::kMarker, 15, 7}));
  EXPECT_EQ(RowText(s, 12, 30, 50), " Enter/Edit Data     ");
  ExpectColours(s, 30, 50, 12, 15, 7);
  ExpectTopicRow(s, 13, " List all Net Subs", 1);
  ExpectTopicRow(s, 14, " Print to Printer", 1);
  ExpectTopicRow(s, 15, " Print to NETSUBS.TXT", 1);
  ExpectTopicRow(s, 16, " Sort Records", 1);
  ExpectTopicRow(s, 17, " Quit", 1);

  for (int row = 8; row <= 19; ++row)
    EXPECT_EQ(s.At(22, row), (Cell{glyph::kFullBlock, 8, 0})) << "shadow row " << row;
  ExpectCells(s, 23, 54, 19, Cell{glyph::kFullBlock, 8, 0});
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {22, 7}, {55, 19}, {56, 19}, {57, 7}, {57, 12}, {21, 12}, {30, 20}, {40, 6}})
    EXPECT_EQ(s.At(x, y), before.At(x, y)) << "backdrop kept at " << x << "," << y;

  EXPECT_EQ(s.cursor.shape, ui::CursorShape::kHidden);

  const ui::Screen& moved = terminal.ScreenAtKey(key::kEnter);
  ExpectTopicRow(moved, 12, " Enter/Edit Data", 1);
  EXPECT_EQ(moved.At(29, 13), (Cell{glyph::kMarker, 15, 7}));
  EXPECT_EQ(RowText(moved, 13, 30, 50), " List all Net Subs   ");

  EXPECT_EQ(toolkit.screen().cursor, before.cursor) << "the cursor gets its shape back";
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(toolkit.screen().At(x, y), before.At(x, y)) << x << "," << y;
}

TEST_F(MainMenu, WithoutRemoveThePanelStays) {
  Run(1, {key::kDown, key::kEnter}, false);
  EXPECT_EQ(toolkit.screen().At(29, 13), (Cell{glyph::kMarker, 15, 7}));
  EXPECT_EQ(toolkit.screen().At(22, 19), (Cell{glyph::kFullBlock, 8, 0}));
}

TEST_F(MainMenu, Keys) {
  struct Case {
    const char* what;
    int from;
    std::vector<KeyCode> keys;
    int chosen;
  };
  const std::vector<Case> cases{
      {"Down", 1, {key::kDown, key::kEnter}, 2},
      {"Right", 1, {key::kRight, key::kEnter}, 2},
      {"Space", 2, {key::kSpace, key::kEnter}, 3},
      {"Down wraps from Quit", 6, {key::kDown, key::kEnter}, 1},
      {"Up", 3, {key::kUp, key::kEnter}, 2},
      {"Up wraps to Quit", 1, {key::kUp, key::kEnter}, 6},
      {"Left wraps to Quit", 1, {key::kLeft, key::kEnter}, 6},
      {"mouse down", 3, {key::kMouseDown, key::kEnter}, 4},
      {"mouse down stops at the last", 5, {key::kMouseDown, key::kMouseDown, key::kEnter}, 6},
      {"mouse up stops at the first", 2, {key::kMouseUp, key::kMouseUp, key::kEnter}, 1},
      {"mouse left stops at the first", 1, {key::kMouseLeft, key::kEnter}, 1},
      {"Home", 4, {key::kHome, key::kEnter}, 1},
      {"End", 2, {key::kEnd, key::kEnter}, 6},
      {"left button chooses", 3, {key::kLeftButton}, 3},
      {"Esc jumps to Quit", 2, {key::kEsc, key::kEnter}, 6},
      {"right button jumps to Quit", 1, {key::kRightButton, key::kEnter}, 6},
      {"P chooses Print to Printer", 1, {'P'}, 3},
      {"P on Print to NETSUBS.TXT chooses it", 4, {'P'}, 4},
      {"p searches on from the bar and wraps", 5, {'p'}, 3},
      {"q chooses Quit", 2, {'q'}, 6},
      {"E wraps from Quit", 6, {'E'}, 1},
      {"L and S", 1, {'s'}, 5},
      {"a letter of no topic does nothing", 2, {'x', 'Z', key::kEnter}, 2},
      {"other keys do nothing", 2, {key::kF1, key::kMouseRight, '1', key::kTab, key::kIns, key::kEnter}, 2},
      {"a pick out of range starts on the nearest topic", 0, {key::kEnter}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.from, c.keys), c.chosen) << c.what;
    EXPECT_EQ(code, ui::kMenuChosen) << c.what;
  }
  EXPECT_TRUE(terminal.beeps().empty());
}

// No typed letter outside ASCII is a hot letter or moves the bar, whatever key its
// glyph's number is the code of.
TEST_F(MainMenu, TypedLettersOutsideAsciiDoNothing) {
  for (const char32_t letter : testing_support::kNationalLetters) terminal.Push(ui::KeyEvent::Typed(letter));
  EXPECT_EQ(Run(2, {key::kEnter}), 2);
  EXPECT_EQ(code, ui::kMenuChosen);
  EXPECT_EQ(terminal.snapshots().size(), testing_support::kNationalLetters.size() + 1);
  EXPECT_TRUE(terminal.beeps().empty());
}

TEST_F(MainMenu, EscLeavesTheMenuWhenAllowed) {
  menu.esc_allowed = true;
  EXPECT_EQ(Run(3, {key::kDown, key::kEsc}), 4);
  EXPECT_EQ(code, ui::kMenuEscaped);
}

TEST(EditorFieldSettings, EveryEndingKeyStoresTheTextAndIsLeftInLastKey) {
  ScriptedTerminal terminal;
  ui::Toolkit toolkit{terminal};
  netsubs::MakeFieldSettings(toolkit.field_settings);
  for (KeyCode ending : netsubs::kFieldEndingKeys) {
    terminal.Push({'c', ending});
    std::string text = "ab";
    toolkit.EditText(30, 11, 5, text);
    EXPECT_EQ(text, "abc") << int(ending);
    EXPECT_EQ(toolkit.LastKey(), ending);
  }
  EXPECT_TRUE(terminal.beeps().empty());
}

}  // namespace
