// SPDX-License-Identifier: MIT
#include "netsubs/main_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/screen_compare.h"
#include "tests/support/screen_expectations.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"
#include "ui/screen_glyphs.h"

namespace {

using testing_support::RowText;
using testing_support::ScopedTempDir;
using testing_support::ScriptedTerminal;
using ui::Cell;
using ui::KeyCode;
namespace key = ui::key;

namespace glyph = ui::glyph;

constexpr Cell kBackdrop{glyph::kShade, 15, 1};

const std::span<const netsubs::MainMenuTopic> kTopics = netsubs::MainMenuTopics();
const ui::MenuLayout kLayout = netsubs::MainMenuLayout(kTopics);
const int kQuit = netsubs::QuitTopicOf(kTopics);

// What the topic numbered `topic` runs in the tests below: it notes itself in the test
// running, and scribbles on the help row.
void RecordTopic(int topic, ui::Toolkit& toolkit);

template <int Topic>
void Record(ui::Toolkit& toolkit, netsubs::PrinterStream&, netsubs::NetSubList&) {
  RecordTopic(Topic, toolkit);
}

template <std::size_t... N>
constexpr std::array<netsubs::TopicAction, sizeof...(N)> RecordersOf(std::index_sequence<N...>) {
  return {&Record<static_cast<int>(N) + 1>...};
}
constexpr auto kRecorders = RecordersOf(std::make_index_sequence<16>{});

class MainProgram : public ::testing::Test {
 protected:
  MainProgram() { running = this; }
  ~MainProgram() override { running = nullptr; }

  static inline MainProgram* running = nullptr;  // the test whose topics run

  // Runs the program's menu with topics that record their number instead of running their
  // screens.
  int Run(std::initializer_list<KeyCode> keys, std::uint8_t quit_fg = 7, std::uint8_t quit_bg = 0) {
    terminal.Push(keys);
    std::vector<netsubs::MainMenuTopic> topics(kTopics.begin(), kTopics.end());
    for (std::size_t i = 0; i < topics.size(); ++i)
      if (topics[i].action != nullptr) topics[i].action = kRecorders.at(i);
    return netsubs::RunTessaringovale(toolkit, printer, topics, quit_fg, quit_bg);
  }

  ScopedTempDir dir;
  ScriptedTerminal terminal;
  ui::Toolkit toolkit{terminal};
  netsubs::PrinterStream printer;
  std::vector<int> topics_run;
  std::vector<ui::Screen> screens_under_topics;
  std::vector<std::size_t> waits_before_topics;

  // The menu at its first wait after the n-th topic run (from 0) returned.
  const ui::Screen& MenuAfterTopic(std::size_t n) const {
    // at() throws when no wait followed the topic, where [] would read past the end.
    return terminal.snapshots().at(waits_before_topics.at(n));
  }

  friend void RecordTopic(int topic, ui::Toolkit& toolkit);
};

void RecordTopic(int topic, ui::Toolkit& toolkit) {
  MainProgram& test = *MainProgram::running;
  test.topics_run.push_back(topic);
  test.screens_under_topics.push_back(toolkit.screen());
  test.waits_before_topics.push_back(test.terminal.snapshots().size());
  toolkit.PutText(1, 25, 0, 7, std::string(80, 'x'));
}

int BarRow(const ui::Screen& s) {
  for (int topic = 1; topic <= kQuit; ++topic)
    if (s.At(kLayout.marker_column, kLayout.TopicRow(topic)).ch == glyph::kMarker)
      return kLayout.TopicRow(topic);
  return 0;
}

TEST_F(MainProgram, FirstStartCreatesTheFileAndShowsTheMenuOnTheBackdrop) {
  bool file_at_first_wait = false;  // there before the menu showed
  terminal.BeforeRead(1, [&] { file_at_first_wait = std::filesystem::exists("netsubs.dat"); });
  EXPECT_EQ(Run({'q'}), 0);
  EXPECT_TRUE(file_at_first_wait);
  EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), 0u);

  const ui::Screen& s = terminal.snapshots().at(0);
  const ui::MenuLayout& l = kLayout;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {1, 1}, {80, 1}, {1, 24}, {80, 24}, {l.ShadowColumn(), l.top}, {l.right + 1, l.TopicRow(1)}})
    EXPECT_EQ(s.At(x, y), kBackdrop) << x << "," << y;
  EXPECT_EQ(s.At(l.left, l.top), (Cell{glyph::kUpperHalfBlock, 15, 1}));
  EXPECT_EQ(RowText(s, l.top + 1, 36, 43), "Korvanta");
  EXPECT_EQ(BarRow(s), l.TopicRow(1)) << "the bar starts on Enter/Edit Data";

  for (int x : {1, 2, 79, 80}) EXPECT_EQ(s.At(x, 25), kBackdrop) << x;
  EXPECT_EQ(RowText(s, 25, 3, 78),
            std::string(12, ' ') + glyph::Run(glyph::kUpArrow) + glyph::Run(glyph::kDownArrow) +
                " keys move bar.  <Enter> selects desired option." + std::string(14, ' '));
  for (int x = 3; x <= 78; ++x) EXPECT_EQ(s.At(x, 25), (Cell{s.At(x, 25).ch, 15, 1})) << x;
}

TEST_F(MainProgram, MakesTheFieldSettingsTheEditorReliesOn) {
  toolkit.field_settings.pad_char = '.';
  toolkit.field_settings.esc_allowed = false;
  toolkit.field_settings.ending_keys = testing_support::EndingKeys({key::kEsc, key::kF1});
  Run({'q'});
  const ui::FieldSettings& f = toolkit.field_settings;
  EXPECT_EQ(f.pad_char, ' ');
  EXPECT_EQ(f.fg, ui::kWhite);
  EXPECT_EQ(f.bg, ui::kLightGrey);
  EXPECT_TRUE(f.esc_allowed);
  // The documented codes, kept apart from the program's list so that a change to it shows here.
  std::bitset<256> expected;
  for (int k : {9, 13, 128, 129, 132, 133, 138, 188, 196, 200, 201, 208, 209, 246}) expected.set(k);
  EXPECT_EQ(f.ending_keys, expected);
}

TEST_F(MainProgram, EachTopicRunsItsScreenAndTheMenuComesBackOnIt) {
  Run({key::kEnter, key::kDown, key::kEnter, 'P', key::kDown, key::kEnter, 'S', key::kEsc, key::kEnter});
  EXPECT_EQ(topics_run, (std::vector<int>{1, 2, 3, 4, 5}));

  for (const ui::Screen& under : screens_under_topics) {
    EXPECT_EQ(under.At(kLayout.marker_column, kLayout.TopicRow(1)), kBackdrop)
        << "the menu is removed before the screen runs";
    EXPECT_EQ(under.At(kLayout.ShadowColumn(), kLayout.ShadowRow()), kBackdrop) << "and its shadow";
  }
  ASSERT_EQ(terminal.snapshots().size(), 9u);
  for (std::size_t n = 0; n < topics_run.size(); ++n) {
    const ui::Screen& menu = MenuAfterTopic(n);
    EXPECT_EQ(BarRow(menu), kLayout.TopicRow(topics_run[n])) << "the bar back on topic " << topics_run[n];
    EXPECT_EQ(menu.At(3, 25), (Cell{' ', 15, 1})) << "help line written again after topic " << topics_run[n];
    EXPECT_EQ(menu.At(1, 25), (Cell{'x', 0, 7})) << "columns 1 and 2 keep what the screen left";
  }
  EXPECT_EQ(BarRow(terminal.snapshots().back()), kLayout.TopicRow(kQuit)) << "Esc moved the bar to Quit";
}

// F1 and Alt-1 show the menu's keys; the key that closes the help is taken, and the menu
// under it is as it was, the bar where it stood.
TEST_F(MainProgram, HelpShowsTheMenusKeysAndGivesTheMenuBack) {
  EXPECT_EQ(Run({key::kDown, key::kF1, 'q', key::kAlt1, key::kEnter, key::kEnter, 'q'}), 0);
  const auto& shots = terminal.snapshots();
  ASSERT_EQ(shots.size(), 7u);
  for (const std::size_t help : {2u, 4u}) {
    EXPECT_TRUE(testing_support::ScreenHolds(shots[help], "Keys of the main menu")) << help;
    EXPECT_TRUE(testing_support::ScreenHolds(shots[help], "F1, Alt-1")) << help;
    EXPECT_EQ(testing_support::FirstDifference(shots[help + 1], shots[help - 1]), "") << help;
  }
  EXPECT_EQ(topics_run, (std::vector<int>{2})) << "neither closing key chose a topic";
  EXPECT_TRUE(terminal.beeps().empty());
}

TEST_F(MainProgram, QuitClearsTheScreenInTheStartColoursWithTheCursorTopLeft) {
  // Moves the cursor away first, so that finding it at the top left is the program's doing.
  toolkit.GotoXY(40, 12);
  EXPECT_EQ(Run({key::kEnd, key::kLeftButton}, ui::kYellow, ui::kRed), 0);
  EXPECT_TRUE(topics_run.empty());
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(toolkit.screen().At(x, y), (Cell{' ', 14, 4})) << x << "," << y;
  EXPECT_EQ(toolkit.screen().cursor.column, 1);
  EXPECT_EQ(toolkit.screen().cursor.row, 1);
}

}  // namespace

// The printed listing shows nothing of its own and may take long: the terminal is brought
// up to date first, so that the menu it has left is not seen standing meanwhile.
TEST_F(MainProgram, ThePrintedListingStartsWithTheMenuGoneFromTheTerminal) {
  terminal.Push({key::kDown, key::kDown, key::kDown, key::kEnter, 'q'});
  EXPECT_EQ(netsubs::RunTessaringovale(toolkit, printer, 7, 0), 0);
  ASSERT_TRUE(std::filesystem::exists("netsubs.txt"));
  // The menu's own, once it stands (the list is looked up then), and the printed listing's.
  ASSERT_EQ(terminal.presented().size(), 2u);
  const ui::Screen& shown = terminal.presented().back();
  const ui::MenuLayout& l = kLayout;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{l.left, l.top},
                                                             {l.marker_column, l.TopicRow(4)},
                                                             {40, l.TopicRow(1)},
                                                             {l.ShadowColumn(), l.top + 1}})
    EXPECT_EQ(shown.At(x, y), kBackdrop) << x << "," << y;
}
