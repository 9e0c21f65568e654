// SPDX-License-Identifier: MIT
// The main menu and the field settings the program fills from main_menu_settings.h, run
// through the toolkit: where the menu stands, its keys and hot letters, the keys that
// end the editor's fields.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "netsubs/main_menu_settings.h"
#include "netsubs/record_sort.h"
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

// Drives the program's main menu with scripted keys and compares the cells drawn, the topic chosen
// and the ending code with what the topics and their layout call for. The MainMenu fixture paints
// a backdrop and builds the menu and its layout from MainMenuTopics; its Run queues the keys, runs
// the menu and keeps the code for the test to read. Most positions come from the layout, whose
// absolute numbers are pinned in one test. Two tests do without the fixture: one feeds the topic
// checks made-up lists, the other edits text under the settings of MakeFieldSettings.
constexpr std::uint8_t kBackdrop = glyph::kShade;

class MainMenu : public ::testing::Test {
 protected:
  // Fills all 80 by 25 cells with the shade glyph, so that a cell the menu leaves alone or gives
  // back can be told from the blanks and glyphs it draws.
  MainMenu() { toolkit.FillArea(1, 1, 80, 25, 15, 1, kBackdrop); }

  // Runs the menu from `pick` on `keys`; every key must be used up by the time it ends.
  int Run(int pick, const std::vector<KeyCode>& keys, ui::AfterMenu after = ui::AfterMenu::kRestoreScreen) {
    // The keys go behind those already queued, so a test may push events of its own first and let
    // Run add the closing Enter.
    for (KeyCode k : keys) terminal.Push(k);
    const ui::MenuChoice choice = toolkit.RunMenu(menu, pick, after);
    EXPECT_EQ(terminal.KeysLeft(), 0u) << "the menu ended before its last key";
    // Run returns only the pick; the code stays here until the next Run overwrites it.
    code = choice.code;
    return choice.pick;
  }

  // The number of the topic that reads `text`.
  int Topic(std::string_view text) const {
    // Compares the whole text, with the blank each topic begins with, and counts from 1 as the
    // menu's picks do; 0 is therefore no topic.
    for (std::size_t i = 0; i < topics.size(); ++i)
      if (topics[i].text == text) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no topic" << text;
    return 0;
  }

  // Members are initialised in the order they are declared: the toolkit needs the terminal, the
  // menu and the quit number need the topics, and the layout needs the menu.
  ScriptedTerminal terminal;
  ui::Toolkit toolkit{terminal};
  const std::span<const netsubs::MainMenuTopic> topics = netsubs::MainMenuTopics();
  const ui::MenuSpec menu = netsubs::MainMenuSpec(topics);
  const ui::MenuLayout layout = ui::LayoutOf(menu);
  const int quit = netsubs::QuitTopicOf(topics);
  int code = -1;
};

// Both end columns are included; with x1 beyond x2 nothing is checked, as happens after a hot
// letter that ends its row.
void ExpectColours(const ui::Screen& s, int x1, int x2, int row, std::uint8_t fg, std::uint8_t bg) {
  for (int x = x1; x <= x2; ++x) {
    EXPECT_EQ(s.At(x, row).fg, fg) << "at " << x << "," << row;
    EXPECT_EQ(s.At(x, row).bg, bg) << "at " << x << "," << row;
  }
}

// The topic on its row without the bar: the marker column blank, the text padded to the
// longest, light grey on blue but for its hot letter in white where it first stands.
void ExpectTopicRow(const ui::Screen& s, const ui::MenuLayout& l, int number,
                    const netsubs::MainMenuTopic& topic) {
  const int row = l.TopicRow(number), last = l.topic_column + l.topic_width - 1;
  std::string padded(topic.text);
  padded.resize(static_cast<std::size_t>(l.topic_width), ' ');
  EXPECT_EQ(RowText(s, row, l.marker_column, last), " " + padded) << "topic " << number;
  // The offset in the text counts from 0 and is added to the first text column: the Q of " Quit"
  // is at offset 1, so with the topics starting in column 30 it stands in column 31.
  const int hot = l.topic_column + static_cast<int>(topic.text.find(topic.hot_letter));
  EXPECT_EQ(s.At(hot, row).ch, topic.hot_letter) << "topic " << number;
  ExpectColours(s, l.marker_column, hot - 1, row, 7, 1);
  ExpectColours(s, hot, hot, row, 15, 1);
  ExpectColours(s, hot + 1, last, row, 7, 1);
}

// The one place that says where the six topics put the menu on the screen; everything
// else is computed from the layout, so that a topic more or less changes only this.
TEST_F(MainMenu, TheLayoutIsTheScreensAndTheProgramsOwnCheckAgrees) {
  EXPECT_EQ(topics.size(), 6u);
  EXPECT_EQ(quit, 6);
  EXPECT_EQ(topics.back().text, " Quit") << "Esc and the right button jump to the last topic";
  EXPECT_EQ(layout.left, 23);
  EXPECT_EQ(layout.right, 56);
  EXPECT_EQ(layout.top, 7);
  EXPECT_EQ(layout.rule_row, 10);
  EXPECT_EQ(layout.TopicRow(1), 12);
  EXPECT_EQ(layout.bottom, 18);
  // The shadow falls to the left and below, one cell outside the panel: column 23 - 1 = 22 and row
  // 18 + 1 = 19.
  EXPECT_EQ(layout.ShadowColumn(), 22);
  EXPECT_EQ(layout.ShadowRow(), 19);
  EXPECT_EQ(layout.marker_column, 29);
  EXPECT_EQ(layout.topic_column, 30);
  // The longest text sets the width: " Print to NETSUBS.TXT" has 21 characters with its leading
  // blank.
  EXPECT_EQ(layout.topic_width, 21);

  // LayoutOf works from the menu spec and MainMenuLayout from the topics, so a check made on the
  // second holds for the menu on the screen only while the two agree in each of these fields.
  const ui::MenuLayout checked = netsubs::MainMenuLayout(topics);
  for (const auto& [what, drawn, compiled] : std::vector<std::tuple<const char*, int, int>>{
           {"left", layout.left, checked.left},
           {"right", layout.right, checked.right},
           {"top", layout.top, checked.top},
           {"bottom", layout.bottom, checked.bottom},
           {"rule", layout.rule_row, checked.rule_row},
           {"first topic", layout.first_topic_row, checked.first_topic_row},
           {"marker", layout.marker_column, checked.marker_column},
           {"topic column", layout.topic_column, checked.topic_column},
           {"topic width", layout.topic_width, checked.topic_width}})
    EXPECT_EQ(drawn, compiled) << what << ": the compile-time check sees another menu than is drawn";
}

// The checks the program's topics pass at compile time, on rows they must refuse.
TEST(MainMenuTopicChecks, RefuseWhatWouldBreakTheMenu) {
  using netsubs::MainMenuTopic;
  // Stands in for a topic's action and is not run here; a topic with nullptr instead is the one
  // that quits.
  const auto act = [](ui::Toolkit&, netsubs::PrinterStream&, netsubs::NetSubList&) {};
  // The x does occur in " Export", so this list is refused for the letter's case alone; in the
  // next one the X is a capital but missing from " Quit".
  const std::vector<MainMenuTopic> small{
      {" Enter", 'E', act}, {" Export", 'x', act}, {" Quit", 'Q', nullptr}};
  EXPECT_FALSE(netsubs::HotLettersStandInTheirTopics(small)) << "a small letter";
  const std::vector<MainMenuTopic> absent{{" Enter", 'E', act}, {" Quit", 'X', nullptr}};
  EXPECT_FALSE(netsubs::HotLettersStandInTheirTopics(absent)) << "a letter not in the text";
  const std::vector<MainMenuTopic> doubled{{" Enter", 'E', act},
                                           {" Print", 'P', act},
                                           {" Export", 'E', act},
                                           {" Paste", 'P', act},
                                           {" Quit", 'Q', nullptr}};
  // Two topics sharing a letter pass this check, which looks at each topic by itself; sharing is
  // for DoubledHotLetter to find.
  EXPECT_TRUE(netsubs::HotLettersStandInTheirTopics(doubled));
  EXPECT_EQ(netsubs::DoubledHotLetter(doubled, ""), 'E');
  // The second argument names the letters that may be shared: with E excused the P of " Print" and
  // " Paste" is reported, and with both excused the answer is 0.
  EXPECT_EQ(netsubs::DoubledHotLetter(doubled, "E"), 'P');
  EXPECT_EQ(netsubs::DoubledHotLetter(doubled, "EP"), 0);
  EXPECT_EQ(netsubs::QuitTopicOf(doubled), 5);
  // The answer is a topic number only when a single topic has no action; two such topics, or none,
  // give 0.
  EXPECT_EQ(netsubs::QuitTopicOf(std::vector<MainMenuTopic>{{" Quit", 'Q', nullptr}, {" End", 'E', nullptr}}),
            0);
  EXPECT_EQ(netsubs::QuitTopicOf(std::vector<MainMenuTopic>{{" Enter", 'E', act}}), 0);

  // Each topic more moves the shadow a row down, towards the sort's count line.
  std::vector<MainMenuTopic> more(netsubs::MainMenuTopics().begin(), netsubs::MainMenuTopics().end());
  const int shadow = netsubs::MainMenuLayout(more).ShadowRow();
  // Put in front, so that Quit stays last. The text is shorter than the longest topic, so only the
  // height grows, and the shadow goes from row 19 to 20.
  more.insert(more.begin(), {" Topic", 'T', act});
  EXPECT_EQ(netsubs::MainMenuLayout(more).ShadowRow(), shadow + 1);
}

TEST_F(MainMenu, MainMenuStandsWhereItsLayoutPutsIt) {
  // A copy, since the toolkit's own screen changes as the menu draws; the backdrop and the
  // restored screen are compared with it below.
  const ui::Screen before = toolkit.screen();
  // The terminal takes a snapshot at each key it is asked for: the first shows the menu as opened
  // on topic 1, the second, at Enter, shows it after Down.
  Run(1, {key::kDown, key::kEnter});
  const ui::Screen& s = terminal.snapshots()[0];
  const ui::MenuLayout& l = layout;
  const int last_topic_column = l.topic_column + l.topic_width - 1;

  ExpectCells(s, l.left, l.right, l.top, Cell{glyph::kUpperHalfBlock, 15, 1});
  // Each title line fills the panel's 34 columns, 23 to 56: 13 + 8 + 13 here and 10 + 14 + 10 on
  // the next. The colour checks below use the same offsets, 13 to 20 and 10 to 23.
  EXPECT_EQ(RowText(s, l.top + 1, l.left, l.right), std::string(13, ' ') + "Korvanta" + std::string(13, ' '));
  EXPECT_EQ(RowText(s, l.top + 2, l.left, l.right),
            std::string(10, ' ') + "Tessaringovale" + std::string(10, ' '));
  ExpectColours(s, l.left + 13, l.left + 20, l.top + 1, 15, 1);
  ExpectColours(s, l.left + 10, l.left + 23, l.top + 2, 15, 1);
  ExpectCells(s, l.left, l.right, l.rule_row, Cell{glyph::kHorizontalLine, 15, 1});
  ExpectCells(s, l.left, l.right, l.rule_row + 1, Cell{' ', 7, 1});
  ExpectCells(s, l.left, l.right, l.bottom, Cell{' ', 7, 1});
  // Six blank columns stand on either side of marker and text, 23 to 28 and 51 to 56, and the bar
  // must not spill into them on topic 1's row.
  for (int topic = 1; topic <= quit; ++topic) {
    ExpectCells(s, l.left, l.marker_column - 1, l.TopicRow(topic), Cell{' ', 7, 1});
    ExpectCells(s, last_topic_column + 1, l.right, l.TopicRow(topic), Cell{' ', 7, 1});
  }

  EXPECT_EQ(s.At(l.marker_column, l.TopicRow(1)), (Cell{glyph::kMarker, 15, 7}));
  EXPECT_EQ(RowText(s, l.TopicRow(1), l.topic_column, last_topic_column), " Enter/Edit Data     ");
  // Under the bar the whole text is white on light grey, so the hot letter does not stand out
  // there; ExpectTopicRow therefore fits only the other topics.
  ExpectColours(s, l.topic_column, last_topic_column, l.TopicRow(1), 15, 7);
  for (int topic = 2; topic <= quit; ++topic) ExpectTopicRow(s, l, topic, topics[topic - 1]);

  // The shadow starts a row below the panel's top and ends two columns short of its right edge:
  // rows 8 to 19 in column 22, and columns 23 to 54 in row 19.
  for (int row = l.top + 1; row <= l.ShadowRow(); ++row)
    EXPECT_EQ(s.At(l.ShadowColumn(), row), (Cell{glyph::kFullBlock, 8, 0})) << "shadow row " << row;
  ExpectCells(s, l.left, l.right - 2, l.ShadowRow(), Cell{glyph::kFullBlock, 8, 0});
  // Cells just outside the panel and its shadow: the corners the shadow leaves free, the columns
  // beyond either side, the row above, and the row of the sort's count line, which the shadow must
  // not reach.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{l.ShadowColumn(), l.top},
                                                             {l.right - 1, l.ShadowRow()},
                                                             {l.right, l.ShadowRow()},
                                                             {l.right + 1, l.top},
                                                             {l.right + 1, l.TopicRow(1)},
                                                             {l.ShadowColumn() - 1, l.TopicRow(1)},
                                                             {30, netsubs::kSortCountLineRow},
                                                             {40, l.top - 1}})
    EXPECT_EQ(s.At(x, y), before.At(x, y)) << "backdrop kept at " << x << "," << y;

  EXPECT_EQ(s.cursor.shape, ui::CursorShape::kHidden);

  const ui::Screen& moved = terminal.ScreenAtKey(key::kEnter);
  // The topic the bar has left must be drawn as the others are, its hot letter white again.
  ExpectTopicRow(moved, l, 1, topics[0]);
  EXPECT_EQ(moved.At(l.marker_column, l.TopicRow(2)), (Cell{glyph::kMarker, 15, 7}));
  EXPECT_EQ(RowText(moved, l.TopicRow(2), l.topic_column, last_topic_column), " List all Net Subs   ");

  EXPECT_EQ(toolkit.screen().cursor, before.cursor) << "the cursor gets its shape back";
  // ASSERT stops at the first cell that differs; EXPECT could report all 2000.
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(toolkit.screen().At(x, y), before.At(x, y)) << x << "," << y;
}

TEST_F(MainMenu, WithoutRemoveThePanelStays) {
  Run(1, {key::kDown, key::kEnter}, ui::AfterMenu::kKeepPanel);
  // The bar is still on topic 2, where Enter chose it, and the shadow's lower left corner is there
  // too, so neither panel nor shadow was taken away.
  EXPECT_EQ(toolkit.screen().At(layout.marker_column, layout.TopicRow(2)), (Cell{glyph::kMarker, 15, 7}));
  EXPECT_EQ(toolkit.screen().At(layout.ShadowColumn(), layout.ShadowRow()), (Cell{glyph::kFullBlock, 8, 0}));
}

TEST_F(MainMenu, Keys) {
  struct Case {
    const char* what;
    int from;
    std::vector<KeyCode> keys;
    int chosen;
  };
  // Both texts have the hot letter P, so they are looked up by their text, and the cases below
  // hold wherever the two stand in the list.
  const int print_to_printer = Topic(" Print to Printer"), print_to_file = Topic(" Print to NETSUBS.TXT");
  // Arrows wrap while mouse movements stop at the ends: two mouse steps down from topic 5 give 6,
  // where wrapping would give 1. A letter chooses at once, without Enter, searching from the bar's
  // own topic onwards and around. Esc and the right button only move the bar to Quit, and Enter
  // must follow.
  const std::vector<Case> cases{
      {"Down", 1, {key::kDown, key::kEnter}, 2},
      {"Right", 1, {key::kRight, key::kEnter}, 2},
      {"Space", 2, {key::kSpace, key::kEnter}, 3},
      {"Down wraps from Quit", quit, {key::kDown, key::kEnter}, 1},
      {"Up", 3, {key::kUp, key::kEnter}, 2},
      {"Up wraps to Quit", 1, {key::kUp, key::kEnter}, quit},
      {"Left wraps to Quit", 1, {key::kLeft, key::kEnter}, quit},
      {"mouse down", 3, {key::kMouseDown, key::kEnter}, 4},
      {"mouse down stops at the last", quit - 1, {key::kMouseDown, key::kMouseDown, key::kEnter}, quit},
      {"mouse up stops at the first", 2, {key::kMouseUp, key::kMouseUp, key::kEnter}, 1},
      {"mouse left stops at the first", 1, {key::kMouseLeft, key::kEnter}, 1},
      {"Home", 4, {key::kHome, key::kEnter}, 1},
      {"End", 2, {key::kEnd, key::kEnter}, quit},
      {"left button chooses", 3, {key::kLeftButton}, 3},
      {"Esc jumps to Quit", 2, {key::kEsc, key::kEnter}, quit},
      {"right button jumps to Quit", 1, {key::kRightButton, key::kEnter}, quit},
      {"P chooses Print to Printer", 1, {'P'}, print_to_printer},
      {"P on Print to NETSUBS.TXT chooses it", print_to_file, {'P'}, print_to_file},
      {"p searches on from the bar and wraps", print_to_file + 1, {'p'}, print_to_printer},
      {"q chooses Quit", 2, {'q'}, quit},
      {"E wraps from Quit", quit, {'E'}, Topic(" Enter/Edit Data")},
      {"L and S", 1, {'s'}, Topic(" Sort Records")},
      {"a letter of no topic does nothing", 2, {'x', 'Z', key::kEnter}, 2},
      {"other keys do nothing", 2, {key::kF1, key::kMouseRight, '1', key::kTab, key::kIns, key::kEnter}, 2},
      {"a pick out of range starts on the nearest topic", 0, {key::kEnter}, 1},
  };
  for (const Case& c : cases) {
    // The cases share one terminal, so keys that one leaves unread are met first by the next;
    // after several failures, look at the earliest.
    EXPECT_EQ(Run(c.from, c.keys), c.chosen) << c.what;
    EXPECT_EQ(code, ui::kMenuChosen) << c.what;
  }
  EXPECT_TRUE(terminal.beeps().empty());
}

// No typed letter outside ASCII is a hot letter or moves the bar, whatever key its
// glyph's number is the code of.
TEST_F(MainMenu, TypedLettersOutsideAsciiDoNothing) {
  // Pushed as typed letters and not as key codes, which is what lets the menu tell a letter from a
  // key with the same number.
  for (const char32_t letter : testing_support::kNationalLetters) terminal.Push(ui::KeyEvent::Typed(letter));
  EXPECT_EQ(Run(2, {key::kEnter}), 2);
  EXPECT_EQ(code, ui::kMenuChosen);
  // One snapshot for each letter and one for Enter: every letter was read, and none ended the menu
  // early.
  EXPECT_EQ(terminal.snapshots().size(), testing_support::kNationalLetters.size() + 1);
  EXPECT_TRUE(terminal.beeps().empty());
}

TEST_F(MainMenu, EscLeavesTheMenuWhenAllowed) {
  ui::MenuSpec escapable = menu;
  // Without this, Esc moves the bar to Quit and the menu goes on, as the table of keys has it.
  escapable.esc_allowed = true;
  terminal.Push({key::kDown, key::kEsc});
  const ui::MenuChoice choice = toolkit.RunMenu(escapable, 3, ui::AfterMenu::kRestoreScreen);
  // Down moved the bar from 3 to 4 before Esc, and the pick reports where it stood; only the code
  // tells leaving from choosing.
  EXPECT_EQ(choice.pick, 4);
  EXPECT_EQ(choice.code, ui::kMenuEscaped);
}

TEST(EditorFieldSettings, EveryEndingKeyStoresTheTextAndIsLeftInLastKey) {
  ScriptedTerminal terminal;
  ui::Toolkit toolkit{terminal};
  // Filled in once, before the first field is edited, and used for every ending key below.
  netsubs::MakeFieldSettings(toolkit.field_settings);
  for (KeyCode ending : netsubs::kFieldEndingKeys) {
    terminal.Push({'c', ending});
    // Fresh for each key, so that the "abc" expected below cannot be left from the round before.
    // An ending that dropped the edit would leave "ab", and one that also went into the text would
    // make it longer.
    std::string text = "ab";
    toolkit.EditText(30, 11, 5, text);
    EXPECT_EQ(text, "abc") << int(ending);
    EXPECT_EQ(toolkit.LastKey(), ending);
  }
  EXPECT_TRUE(terminal.beeps().empty());
}

}  // namespace
