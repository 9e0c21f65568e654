// SPDX-License-Identifier: MIT
// The editor's keys for a long list through the real program in a pseudo-terminal: help
// that leaves the screen as it was, a find, a go-to and a deletion in a list of a few
// hundred records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ReadFileBytes;

// Every cell's text and colours and the cursor, as the emulator shows them.
std::string WholeScreen(const e2e::VtermSession& s) {
  std::string shown;
  for (int row = 1; row <= s.Rows(); ++row) {
    shown += s.Text(1, row, s.Columns()) + "\n";
    for (int column = 1; column <= s.Columns(); ++column) {
      const e2e::CellColours c = s.Colours(column, row);
      shown += std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.bold ? "b" : "") + " ";
    }
    shown += "\n";
  }
  // Where a hidden cursor stands is only where the last drawing ended.
  if (!s.CursorVisible()) return shown + "cursor hidden";
  const auto [column, row] = s.CursorPosition();
  return shown + "cursor " + std::to_string(column) + "," + std::to_string(row) + " shape " +
         std::to_string(s.CursorShape());
}

// The lines of `after` that differ from `before`, for the message.
std::string Differences(const std::string& before, const std::string& after) {
  std::string lines;
  std::size_t b = 0, a = 0;
  for (int line = 1; b < before.size() || a < after.size(); ++line) {
    const std::size_t b_end = std::min(before.find('\n', b), before.size());
    const std::size_t a_end = std::min(after.find('\n', a), after.size());
    const std::string was = before.substr(b, b_end - b), is = after.substr(a, a_end - a);
    if (was != is) lines += "line " + std::to_string(line) + ": " + was + "\n  now: " + is + "\n";
    b = b_end + 1;
    a = a_end + 1;
  }
  return lines;
}

void WriteNumberedList(int count) {
  testing_support::WriteFileBytes("netsubs.dat",
                                  testing_support::BytesOfRecords(testing_support::NumberedNetSubs(count)));
}

void PressHelp(e2e::VtermSession& s, bool alt) {
  if (alt)
    s.PressChar(U'1', VTERM_MOD_ALT);
  else
    s.PressFunctionKey(1);
}

// F1 in the menu and in a field with typing under way, Alt-1 as VTE users press it: the
// window shows, and after any key the terminal shows exactly what it showed before.
TEST(EditorListKeysEndToEnd, HelpAndAnyKeyLeaveTheScreenAsItWas) {
  for (const bool alt : {false, true}) {
    SCOPED_TRACE(alt ? "Alt-1" : "F1");
    testing_support::ScopedTempDir dir;
    WriteNumberedList(3);
    e2e::VtermSession s(TSV_TESSARINGOVALE);
    ASSERT_TRUE(e2e::WaitForMenu(s));
    s.WaitForQuiet();
    const std::string menu = WholeScreen(s);
    PressHelp(s, alt);
    ASSERT_TRUE(
        s.WaitUntil([](const e2e::VtermSession& v) { return e2e::ScreenShows(v, "Keys of the main menu"); }));
    s.Type("x");
    ASSERT_TRUE(s.WaitUntil([&](const e2e::VtermSession& v) { return WholeScreen(v) == menu; }))
        << Differences(menu, WholeScreen(s));

    s.PressKey(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.WaitForText(32, 8, "  Record # 3/3  "));
    s.PressKey(VTERM_KEY_TAB);
    s.Type("Half typed");
    s.PressKey(VTERM_KEY_LEFT);
    s.WaitForQuiet();
    const std::string editor = WholeScreen(s);
    PressHelp(s, alt);
    ASSERT_TRUE(
        s.WaitUntil([](const e2e::VtermSession& v) { return e2e::ScreenShows(v, "Keys of the editor"); }));
    s.PressKey(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.WaitUntil([&](const e2e::VtermSession& v) { return WholeScreen(v) == editor; }))
        << Differences(editor, WholeScreen(s));
    s.Type("!");  // the edit goes on where it stood, over the d
    s.PressFunctionKey(10);
    ASSERT_TRUE(s.WaitUntil(e2e::BackAtTheMenu));
    s.Type("q");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(ReadFileBytes("netsubs.dat"),
              testing_support::BytesOfRecords(
                  {testing_support::NumberedNetSub(0), testing_support::NumberedNetSub(1),
                   testing_support::NumberedNetSub(2), testing_support::MakeNetSub(0, "Half type!", "")}));
  }
}

// In a list of 300 records: Ctrl-G to a number, F7 to a text and F7 again for the next.
TEST(EditorListKeysEndToEnd, GoesToAndFindsInALongList) {
  testing_support::ScopedTempDir dir;
  WriteNumberedList(300);
  e2e::VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(e2e::WaitForMenu(s));
  s.PressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(s.WaitForText(30, 8, "  Record # 300/300  "));

  s.Send("\x07");  // Ctrl-G
  ASSERT_TRUE(s.WaitUntil(
      [](const e2e::VtermSession& v) { return e2e::ScreenShows(v, "Go to record (0 to 300): "); }));
  s.Type("150\r");
  ASSERT_TRUE(s.WaitForText(30, 8, "  Record # 150/300  "));
  EXPECT_TRUE(s.WaitForText(30, 11, "Sub 150"));

  s.PressFunctionKey(7);
  s.Type("comment 29\r");
  ASSERT_TRUE(s.WaitForText(30, 8, "  Record # 290/300  ")) << "the next after 150, not 29";
  s.PressChar(U'7', VTERM_MOD_ALT);
  s.PressFunctionKey(7);
  ASSERT_TRUE(s.WaitForText(30, 8, "  Record # 291/300  "));
  s.PressFunctionKey(7);
  s.Type("#7\r");
  ASSERT_TRUE(s.WaitForText(31, 8, "  Record # 7/300  "));

  s.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(s.WaitUntil(e2e::BackAtTheMenu));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(ReadFileBytes("netsubs.dat"),
            testing_support::BytesOfRecords(testing_support::NumberedNetSubs(300)));
}

// The deletion an operator makes in a list of 300 conferences: Ctrl-G to record 150, F8
// and Y. The file is 299 records, every other one byte for byte in its order, and
// --restore brings the 300 back.
TEST(EditorListKeysEndToEnd, F8AndYDeleteRecord150Of300AndRestoreUndoesIt) {
  testing_support::ScopedTempDir dir;
  auto records = testing_support::NumberedNetSubs(300);
  WriteNumberedList(300);
  e2e::VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(e2e::WaitForMenu(s));
  s.PressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(s.WaitForText(30, 8, "  Record # 300/300  "));
  s.Send("\x07");
  s.Type("150\r");
  ASSERT_TRUE(s.WaitForText(30, 8, "  Record # 150/300  "));

  s.PressFunctionKey(8);
  ASSERT_TRUE(s.WaitUntil(
      [](const e2e::VtermSession& v) { return e2e::ScreenShows(v, "Delete record 150 of 300? (Y/N)"); }));
  s.Type("y");
  ASSERT_TRUE(s.WaitForText(30, 8, "  Record # 150/299  "));
  EXPECT_TRUE(s.WaitForText(30, 11, "Sub 151"));
  s.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(s.WaitUntil(e2e::BackAtTheMenu));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);

  const auto all = testing_support::BytesOfRecords(records);
  records.erase(records.begin() + 150);
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), testing_support::BytesOfRecords(records));
  EXPECT_EQ(ReadFileBytes("netsubs.bak"), all);
  e2e::ProgramRunOptions restore;
  restore.arguments = {"--restore"};
  const e2e::ProgramOutput restored = e2e::RunProgram(TSV_TESSARINGOVALE, restore);
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), all);
}

}  // namespace
