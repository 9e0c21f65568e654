// SPDX-License-Identifier: MIT
// What a screen reader or a braille display, which follow the terminal's cursor and read
// the screen row by row, gets from tessaringovale: the cursor on what is chosen after
// every key, page, resize and message, and in plain mode the screens' words without the
// backdrop's shades.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dos/record_file.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/lock_holder.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::BarOnRow;
using e2e::EditorShown;
using e2e::MenuShown;
using e2e::ScreenShows;
using e2e::VtermSession;
using namespace std::chrono_literals;

// Every topic begins with a blank; its first letter stands after it.
int TopicLetterColumn() { return e2e::MainMenu().topic_column + 1; }

// The cursor at `column`, `row` and hidden or shown as asked.
auto CursorAt(int column, int row, bool visible = false) {
  return [=](const VtermSession& s) {
    return s.CursorPosition() == std::make_pair(column, row) && s.CursorVisible() == visible;
  };
}

// The bar on `topic` (from 1) and the cursor on its first letter.
auto ChosenTopic(int topic, int terminal_row_offset = 0) {
  const int row = e2e::MainMenu().TopicRow(topic) - terminal_row_offset;
  return [=](const VtermSession& s) { return BarOnRow(s, row) && CursorAt(TopicLetterColumn(), row)(s); };
}

std::string Position(const VtermSession& s) {
  return std::to_string(s.CursorPosition().first) + "," + std::to_string(s.CursorPosition().second);
}

void WriteList(int records) {
  std::vector<std::uint8_t> list;
  for (int n = 0; n < records; ++n) {
    const auto record =
        testing_support::RecordBytes(static_cast<std::uint8_t>(n), "Sub " + std::to_string(n), "");
    list.insert(list.end(), record.begin(), record.end());
  }
  testing_support::WriteFileBytes("netsubs.dat", list);
}

class CursorOnTheChoice : public testing::Test {
 protected:
  testing_support::ScopedTempDir dir_;
};

// Every key of the menu, each from where the one before left the bar, wrapping both ways.
TEST_F(CursorOnTheChoice, FollowsTheBarAfterEveryMenuKey) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(ChosenTopic(1))) << Position(s);
  const struct {
    const char* what;
    std::string bytes;
    int topic;
  } steps[] = {
      {"Down", "\x1bOB", 2},
      {"Up", "\x1bOA", 1},
      {"Up wraps", "\x1bOA", 6},
      {"Down wraps", "\x1bOB", 1},
      {"End", "\x1bOF", 6},
      {"Home", "\x1bOH", 1},
      {"Space", " ", 2},
      {"Right", "\x1bOC", 3},
      {"Left", "\x1bOD", 2},
      {"a letter of no topic", "x", 2},
      {"the wheel down", "\x1b[<65;5;5M", 3},
      {"the wheel up", "\x1b[<64;5;5M", 2},
      {"Esc", "\x1b", 6},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    s.Send(step.bytes);
    EXPECT_TRUE(s.WaitUntil(ChosenTopic(step.topic))) << Position(s);
  }
  s.Type("e");  // a letter chooses at once: the cursor is in the editor's first field
  ASSERT_TRUE(s.WaitUntil(EditorShown));
  EXPECT_TRUE(s.WaitUntil(CursorAt(30, 10, true))) << Position(s);
  s.Send("\x1b");
  EXPECT_TRUE(s.WaitUntil(ChosenTopic(1))) << Position(s);
}

// A resize draws everything again, the cursor included; the notice has it on its first
// line, and the menu has it back on the bar.
TEST_F(CursorOnTheChoice, StaysOnTheBarThroughResizesAndTheNotice) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Send("\x1bOB");
  ASSERT_TRUE(s.WaitUntil(ChosenTopic(2)));
  s.Resize(100, 30);
  EXPECT_TRUE(s.WaitUntil(ChosenTopic(2))) << Position(s);
  s.Resize(80, 24);  // rows 2 to 25 of the screen
  EXPECT_TRUE(s.WaitUntil(ChosenTopic(2, 1))) << Position(s);
  s.Resize(60, 20);
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Make it larger"); }));
  EXPECT_TRUE(s.WaitUntil([](const VtermSession& v) {
    const auto [column, row] = v.CursorPosition();
    return v.Text(column, row, 19) == "This program needs " && !v.CursorVisible();
  })) << Position(s);
  s.Resize(80, 25);
  EXPECT_TRUE(s.WaitUntil(ChosenTopic(2))) << Position(s);
}

// The listing has the cursor on the first record line of the page shown, after every
// page forward and back; an empty listing on its heading.
TEST_F(CursorOnTheChoice, IsOnThePagesFirstRecordLine) {
  WriteList(12);
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("l");
  ASSERT_TRUE(s.WaitForText(5, 8, "0   Sub 0"));
  EXPECT_TRUE(s.WaitUntil(CursorAt(5, 8))) << Position(s);
  s.Type(" ");
  ASSERT_TRUE(s.WaitForText(5, 8, "10  Sub 10"));
  EXPECT_TRUE(s.WaitUntil(CursorAt(5, 8))) << Position(s);
  s.Send("\x1b[5~");  // PgUp: page 1 again, record 2 on row 10 shown, not blue on blue
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) {
    return v.Text(9, 10, 5) == "Sub 2" && v.Colours(9, 10).fg != v.Colours(9, 10).bg;
  }));
  EXPECT_TRUE(s.WaitUntil(CursorAt(5, 8))) << Position(s);
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitUntil(ChosenTopic(2)));

  WriteList(0);
  s.Type("l");
  ASSERT_TRUE(
      s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Press any key for next page"); }));
  EXPECT_TRUE(s.WaitUntil(CursorAt(4, 6))) << Position(s);
  EXPECT_EQ(s.Text(4, 6, 5), "  # \u2502");
}

// A message or prompt has the cursor at its start while it stands, and the field gets
// it back after the key.
TEST_F(CursorOnTheChoice, IsAtTheStartOfAMessageWhileItStands) {
  WriteList(1);
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("e");
  ASSERT_TRUE(s.WaitUntil(EditorShown));
  s.Type("300\r");
  ASSERT_TRUE(s.WaitForText(11, 11, " Error! Value must be in the range 0 to 255"));
  EXPECT_TRUE(s.WaitUntil(CursorAt(11, 11, true))) << Position(s);
  s.Type("x");
  EXPECT_TRUE(s.WaitUntil(CursorAt(33, 10, true))) << Position(s);
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitUntil(ChosenTopic(1)));

  // The list held by another instance: the listing says so on row 25.
  testing_support::LockHolder sort_elsewhere("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
  ASSERT_TRUE(sort_elsewhere.holding());
  s.Type("l");
  ASSERT_TRUE(
      s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "is in use by another program"); }));
  EXPECT_TRUE(s.WaitUntil([](const VtermSession& v) {
    const auto [column, row] = v.CursorPosition();
    return row == 25 && v.Text(column, row, 11) == "netsubs.dat";
  })) << Position(s);
}

// Plain mode, by --plain or the variable: no shade anywhere on the menu, the editor and the listing,
// no shadow, and every text, the bar's marker, the bars and the frames as ever.
TEST_F(CursorOnTheChoice, PlainModeDrawsNoShadesAndKeepsEveryText) {
  WriteList(3);
  const auto no_shade = [](const VtermSession& v) {
    for (int row = 1; row <= v.Rows(); ++row)
      for (int column = 1; column <= v.Columns(); ++column)
        if (v.Glyph(column, row) == U'\u2592') return false;
    return true;
  };
  for (const char* term : {"xterm-256color", "xterm", "vt100"}) {
    SCOPED_TRACE(term);
    VtermSession::Options options;
    options.term = term;
    if (std::string(term) == "xterm-256color")
      options.arguments = {"--plain"};
    else
      options.environment = {{"TESSARINGOVALE_PLAIN", "1"}};
    VtermSession s(TSV_TESSARINGOVALE, options);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.WaitForQuiet();
    EXPECT_TRUE(no_shade(s));
    for (const char* topic : {"Enter/Edit Data", "List all Net Subs", "Print to Printer",
                              "Print to NETSUBS.TXT", "Sort Records", "Quit"})
      EXPECT_TRUE(ScreenShows(s, topic)) << topic;
    EXPECT_TRUE(BarOnRow(s, e2e::FirstMenuRow()));
    EXPECT_EQ(s.Text(22, 8, 1), " ") << "no shadow";
    if (std::string(term) != "vt100") {
      EXPECT_EQ(s.Text(23, 7, 1), "\u2580") << "the top bar";
      EXPECT_EQ(s.Text(23, 10, 1), "\u2500") << "the rule";
    }
    s.Type("e");
    ASSERT_TRUE(s.WaitUntil(EditorShown));
    s.WaitForQuiet();
    EXPECT_TRUE(no_shade(s));
    EXPECT_TRUE(ScreenShows(s, "Net Sub"));
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Type("l");
    ASSERT_TRUE(s.WaitForText(5, 10, "2   Sub 2"));
    s.WaitForQuiet();
    EXPECT_TRUE(no_shade(s));
    EXPECT_NE(s.Glyph(3, 5), U' ') << "the listing's frame";
  }
}

}  // namespace
