// SPDX-License-Identifier: MIT
// Ctrl-L after another program wrote over the screen, and clicks that go where they
// point, in SGR and X10 reports, with the relative moves of the mouse around them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::BackAtTheMenu;
using e2e::BarOnRow;
using e2e::EditorShown;
using e2e::MenuShown;
using e2e::ScreenShows;
using e2e::VtermSession;
using namespace std::chrono_literals;

// Every cell as the emulator shows it (glyph and colours), and the cursor.
std::vector<std::string> Cells(const VtermSession& s) {
  std::vector<std::string> cells;
  for (int row = 1; row <= s.Rows(); ++row)
    for (int column = 1; column <= s.Columns(); ++column) {
      const e2e::CellColours c = s.Colours(column, row);
      cells.push_back(s.Text(column, row, 1) + " " + std::to_string(c.fg) + " " + std::to_string(c.bg) +
                      (c.bold ? " bold" : "") + (c.reverse ? " reverse" : ""));
    }
  cells.push_back("cursor " + std::to_string(s.CursorPosition().first) + "," +
                  std::to_string(s.CursorPosition().second) + (s.CursorVisible() ? " shown" : " hidden"));
  return cells;
}

// What `wall` or a background job leaves: text in colours of its own, the cursor shown.
constexpr std::string_view kWallMessage =
    "\x1b[5;3H\x1b[31;43mBroadcast message from root@host (pts/1):\r\n\r\nThe system is going down\x1b[?25h";

// On each screen and prompt the program is left at, bytes from elsewhere change it and
// Ctrl-L makes every cell, and the cursor, the program's again; at a "press a key" message
// it is also the key that closes the message.
TEST(Repaint, CtrlLGivesEveryCellBackAfterAnotherProgramWrote) {
  testing_support::ScopedTempDir dir;
  testing_support::WriteFileBytes("netsubs.dat", testing_support::RecordBytes(7, "General", "Chat"));
  VtermSession s(TSV_TESSARINGOVALE);
  const auto repaints = [&s](const char* shown) {
    ASSERT_TRUE(s.WaitUntil([&](const VtermSession& v) { return ScreenShows(v, shown); }));
    s.WaitForQuiet();
    const std::vector<std::string> programs = Cells(s);
    s.WriteFromElsewhere(kWallMessage);
    ASSERT_NE(Cells(s), programs);
    s.Send("\x0c");
    EXPECT_TRUE(s.WaitUntil([&](const VtermSession& v) { return Cells(v) == programs; }));
  };
  {
    SCOPED_TRACE("the menu");
    repaints("Tessaringovale");
  }
  {
    SCOPED_TRACE("the editor, a field being typed");
    s.Send("e\tnew");
    repaints("Record #");
  }
  {
    SCOPED_TRACE("the range message, which Ctrl-L closes as any key does");
    s.Send(
        "\x1bOA"
        "999");
    ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Net ID 999"); }));
    s.WaitForQuiet();
    const std::vector<std::string> typed = Cells(s);
    s.Send("\r");
    ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Error! Value must be"); }));
    s.WaitForQuiet();
    s.WriteFromElsewhere(kWallMessage);
    s.Send("\x0c");
    EXPECT_TRUE(s.WaitUntil([&](const VtermSession& v) { return Cells(v) == typed; }))
        << "the editor as it was before Enter, the number still there to edit";
  }
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitUntil(BackAtTheMenu));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  // Ctrl-L was no key of the editor's fields: nothing refused it, nothing was typed.
  EXPECT_EQ(testing_support::ReadFileBytes("netsubs.dat"),
            testing_support::RecordBytes(7, "General", "Chat"));
}

// In the listing Ctrl-L is also the key that shows the next page: after another program
// wrote over page 1 it shows every cell of page 2 as the program draws it, and over the
// last page it ends the listing, giving back every cell of the menu.
TEST(Repaint, CtrlLInTheListingRepaintsAndShowsTheNextPage) {
  testing_support::ScopedTempDir dir;
  testing_support::WriteNetSubList(testing_support::NumberedNetSubs(12));
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("l");
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Sub 9"); }));
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return MenuShown(v) && !ScreenShows(v, "Sub 9"); }));
  s.WaitForQuiet();
  const std::vector<std::string> menu = Cells(s);  // the bar on the listing's topic

  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Sub 9"); }));
  s.Send(" ");
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Sub 11"); }));
  s.WaitForQuiet();
  const std::vector<std::string> page_2 = Cells(s);
  s.Send("\x1b[5~");  // PgUp
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Sub 9"); }));
  s.WaitForQuiet();

  s.WriteFromElsewhere(kWallMessage);
  s.Send("\x0c");
  EXPECT_TRUE(s.WaitUntil([&](const VtermSession& v) { return Cells(v) == page_2; })) << "page 2, every cell";
  s.WaitForQuiet();
  s.WriteFromElsewhere(kWallMessage);
  s.Send("\x0c");
  EXPECT_TRUE(s.WaitUntil([&](const VtermSession& v) { return Cells(v) == menu; })) << "the listing ended";
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A click as the terminal reports it: SGR (xterm and most terminals) or X10 (tmux,
// GNU screen), each a press and its release.
enum class Report { kSgr, kX10 };

// `button` 0 is the left button, 2 the right one.
std::string ClickReport(Report form, int column, int row, int button = 0) {
  if (form == Report::kSgr) {
    const std::string at = std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<" + at + "M\x1b[<" + at + "m";
  }
  const auto at = [](int n) { return static_cast<char>(32 + n); };
  return std::string("\x1b[M") + at(button) + at(column) + at(row) + "\x1b[M" + at(3) + at(column) + at(row);
}

VtermSession::Options TerminalFor(Report form) {
  VtermSession::Options options;
  options.term = form == Report::kSgr ? "xterm-256color" : "tmux-256color";  // kmous \E[< or \E[M
  return options;
}

const char* NameOf(Report form) { return form == Report::kSgr ? "SGR" : "X10"; }

class Clicks : public testing::Test {
 protected:
  testing_support::ScopedTempDir dir_;
};

// The screen row of a topic of the main menu, by its text.
int Row(std::string_view topic) { return e2e::MenuRow(topic); }
bool BarOn(const VtermSession& s, std::string_view topic) { return BarOnRow(s, Row(topic)); }

// A left click on a topic's row runs that topic, from a bar left elsewhere on purpose.
// " Print to Printer" has its click in the printer's own test, where a file stands in.
TEST_F(Clicks, ALeftClickOnATopicRunsThatTopic) {
  const struct {
    const char* topic;
    std::function<bool(const VtermSession&)> ran;
  } topics[] = {
      {" Enter/Edit Data", EditorShown},
      {" List all Net Subs",
       [](const VtermSession& v) { return ScreenShows(v, "Press any key for next page"); }},
      {" Print to NETSUBS.TXT",
       [](const VtermSession& v) {
         return std::filesystem::exists("netsubs.txt") && BarOn(v, " Print to NETSUBS.TXT");
       }},
      {" Sort Records",  // and back at the menu: the sort has ended
       [](const VtermSession& v) {
         return v.Text(30, 20, 18) == " 0 records sorted " && BarOn(v, " Sort Records");
       }},
      {" Quit", [](const VtermSession& v) { return v.Rows() > 0 && !MenuShown(v); }},
  };
  for (const Report form : {Report::kSgr, Report::kX10})
    for (const auto& t : topics) {
      SCOPED_TRACE(std::string(NameOf(form)) + ":" + t.topic);
      const std::string_view topic = t.topic;
      std::filesystem::remove("netsubs.txt");
      VtermSession s(TSV_TESSARINGOVALE, TerminalFor(form));
      ASSERT_TRUE(s.WaitUntil(MenuShown));
      // The bar on the first topic, or for that one on " Sort Records".
      s.Send(topic == " Sort Records" ? "\x1bOH" : "\x1bOF\x1bOA");
      s.WaitForQuiet(50ms);
      s.Send(ClickReport(form, 44, Row(topic)));
      EXPECT_TRUE(s.WaitUntil(t.ran));
      if (topic == " Quit") {
        EXPECT_EQ(s.WaitForExit(), 0);
      }
      EXPECT_EQ(std::filesystem::exists("netsubs.txt"), topic == " Print to NETSUBS.TXT");
    }
}

// Clicks beside the topics (headings, rules, blank rows of the panel, the shadow, the
// backdrop, the help line) choose nothing, also not the highlighted topic; the right
// button still moves the bar to Quit.
TEST_F(Clicks, ALeftClickBesideEveryTopicChoosesNothing) {
  const ui::MenuLayout menu = e2e::MainMenu();
  const int a_topic_row = Row(" List all Net Subs");
  const std::vector<std::pair<int, int>> beside = {
      {e2e::MenuNameColumn(), e2e::MenuNameRow()},
      {40, menu.rule_row},
      {40, menu.first_topic_row - 1},
      {40, menu.bottom},
      {menu.ShadowColumn(), a_topic_row},
      {menu.right + 1, a_topic_row},
      {5, a_topic_row},
      {40, 25},
      {80, 1},
  };
  for (const Report form : {Report::kSgr, Report::kX10}) {
    SCOPED_TRACE(NameOf(form));
    VtermSession s(TSV_TESSARINGOVALE, TerminalFor(form));
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Send("\x1bOB");  // the bar on " List all Net Subs"
    ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return BarOn(v, " List all Net Subs"); }));
    for (const auto& [column, row] : beside) {
      SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
      s.Send(ClickReport(form, column, row));
      s.WaitForQuiet(100ms);
      EXPECT_TRUE(BackAtTheMenu(s));
      EXPECT_TRUE(BarOn(s, " List all Net Subs"));
    }
    s.Send(ClickReport(form, 5, 5, 2));
    ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return BarOn(v, " Quit"); })) << "the right button";
    s.Send("\r");
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// The mouse's moves still move the bar one step a report, as the keys do; a report the
// terminal lost, or a pointer that jumped, leaves the bar elsewhere than the pointer, and
// the click still runs the topic it was on.
TEST_F(Clicks, ALostMoveReportDoesNotChangeWhatAClickRuns) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  const int first = e2e::FirstMenuRow();
  s.MoveMouse(40, first);      // the first report: where the pointer is
  s.MoveMouse(40, first + 2);  // the report of the row between was lost: one step down all the same
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return BarOn(v, " List all Net Subs"); }));
  const std::string pointer_on_row = "\x1b[<35;40;" + std::to_string(Row(" Print to NETSUBS.TXT")) + "M";
  s.Send(pointer_on_row);  // the pointer a row further, and the bar one step
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return BarOn(v, " Print to Printer"); }));
  s.Send(ClickReport(Report::kSgr, 40, Row(" Print to NETSUBS.TXT")));  // not " Print to Printer"
  EXPECT_TRUE(s.WaitUntil([](const VtermSession& v) {
    return std::filesystem::exists("netsubs.txt") && BarOn(v, " Print to NETSUBS.TXT");
  }));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// In the editor a click on a field's label or value goes to that field; elsewhere it goes
// to the next field, as before.
TEST_F(Clicks, ALeftClickOnAFieldGoesToThatField) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("e");
  ASSERT_TRUE(s.WaitUntil(EditorShown));
  const struct {
    int column, row;
    const char* typed;
    int field_row;
    const char* field_text;
  } clicks[] = {
      {45, 12, "c", 12, "c"},   // the Comment's value
      {22, 11, "s", 11, "s"},   // the Net Sub's label
      {40, 15, "d", 12, "cd"},  // the window beside the fields: the next field
      {31, 10, "7", 10, "7"},   // the Net ID's value
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    s.Send(ClickReport(Report::kSgr, c.column, c.row) + c.typed);  // typed with the report
    const std::string text = c.field_text;
    EXPECT_TRUE(s.WaitUntil([&](const VtermSession& v) {
      return v.Text(30, c.field_row, static_cast<int>(text.size())) == text;
    }));
  }
  s.PressFunctionKey(10);
  ASSERT_TRUE(s.WaitUntil(BackAtTheMenu));
  EXPECT_EQ(testing_support::ReadFileBytes("netsubs.dat"), testing_support::RecordBytes(7, "s", "cd"));
}

}  // namespace
