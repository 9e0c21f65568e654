// SPDX-License-Identifier: MIT
// The record editor and the listing through the real program: records typed in the
// editor reach netsubs.dat byte for byte and come back on the listing screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ReadFileBytes;

constexpr int kBlue = e2e::colour256::kBlue;

using testing_support::Joined;
using testing_support::RecordBytes;

// The macro adds to an enum value and so yields an int, which C++ does not turn back into a
// VTermKey without the cast.
VTermKey FunctionKey(int n) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)); }

// Tab ends the field and moves on to the next one. The last field before a save key is typed with
// Type alone, so that the save happens from inside it.
void TypeField(e2e::VtermSession& s, const std::string& text) {
  s.Type(text);
  s.PressKey(VTERM_KEY_TAB);
}

TEST(EditorEndToEnd, AddsTwoRecordsAndListsThem) {
  testing_support::ScopedTempDir dir;
  e2e::VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(e2e::WaitForMenu(s));

  s.PressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(s.WaitForText(32, 8, "  Record # 0/0  "));
  // The wait above ends as soon as its own text stands, while other rows may still be on their
  // way. The checks below read the screen once, so the drawing has to be over first.
  s.WaitForQuiet();
  EXPECT_EQ(s.Text(29, 7, 23), "Korvanta Tessaringovale");
  EXPECT_EQ(s.Text(3, 25, 21), "\u2191\u2193 keys move bar. <F2");
  TypeField(s, "7");
  TypeField(s, "General chat");
  s.Type("first");
  s.PressKey(FunctionKey(2));
  ASSERT_TRUE(s.WaitForText(32, 8, "  Record # 1/1  "));
  s.WaitForQuiet();
  // Twelve blanks cover the length of "General chat": F2 saved the record and left an empty form
  // for the next.
  EXPECT_EQ(s.Text(30, 11, 12), std::string(12, ' '));

  TypeField(s, "255");
  s.Type("Net mail");
  s.PressKey(FunctionKey(10));
  // F10 saves and leaves the editor; the file is read only once the menu is back. The comment
  // field was never entered, hence the empty string in the second record.
  ASSERT_TRUE(e2e::WaitForMenu(s));

  EXPECT_EQ(ReadFileBytes("netsubs.dat"),
            Joined({RecordBytes(7, "General chat", "first"), RecordBytes(255, "Net mail", "")}));

  s.Type("l");
  ASSERT_TRUE(s.WaitForText(4, 6, "  # \u2502   Net Sub"));
  ASSERT_TRUE(s.WaitForText(5, 8, "7   General chat"));
  s.WaitForQuiet();
  EXPECT_EQ(s.Text(39, 8, 5), "first");
  EXPECT_EQ(s.Text(5, 9, 12), "255 Net mail");
  // Columns 4 to 77 of the row after the second record are blank, so no third one was listed.
  EXPECT_EQ(s.Text(4, 10, 74), std::string(74, ' '));
  EXPECT_EQ(s.Colours(9, 8).bg, kBlue);
  EXPECT_EQ(s.Glyph(3, 5), U'\u2588');

  s.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(e2e::WaitForMenu(s, " List all Net Subs"));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A save that fails is shown and the typing kept; a file-size limit (ulimit -f, 512-byte
// blocks) fails the save as a disk write error instead of ending the program.
TEST(EditorEndToEnd, AFailedSaveIsShownAndTheTypingKept) {
  struct Case {
    const char* what;
    int records;  // in netsubs.dat; -1 for a directory of that name
    bool size_limit;
    std::string position;
    std::string message;
  };
  // Four records are 4 * 163 = 652 bytes, already past the one block of 512, so a fifth cannot be
  // stored.
  const Case cases[] = {
      {"netsubs.dat a directory", -1, false, "  Record # 0/0  ",
       "Record not saved: access denied - press a key"},
      {"past the file-size limit", 4, true, "  Record # 4/4  ",
       "Record not saved: disk write error - press a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScopedTempDir dir;
    std::vector<std::uint8_t> list;
    for (int n = 0; n < c.records; ++n) {
      const auto record = RecordBytes(static_cast<std::uint8_t>(n), "sub", "");
      list.insert(list.end(), record.begin(), record.end());
    }
    if (c.records < 0) {
      std::filesystem::create_directory("netsubs.dat");
    } else {
      testing_support::WriteFileBytes("netsubs.dat", list);
    }
    e2e::VtermSession::Options options;
    // The shell takes the argument after the command string as $0. With exec the program replaces
    // the shell, keeps its limit, and gives the session its own exit status.
    if (c.size_limit) options.arguments = {"-c", "ulimit -f 1 && exec \"$0\"", TSV_TESSARINGOVALE};
    e2e::VtermSession s(c.size_limit ? "/bin/sh" : TSV_TESSARINGOVALE, options);
    ASSERT_TRUE(e2e::WaitForMenu(s));

    s.PressKey(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.WaitForText(32, 8, c.position));
    TypeField(s, "3");
    s.Type("Kept");
    s.PressKey(FunctionKey(10));
    // For example, the 45 characters of the access denied message start in column 40 - 22 = 18.
    ASSERT_TRUE(s.WaitForText(40 - static_cast<int>(c.message.size()) / 2, 25, c.message));  // centred
    s.Type("x");
    ASSERT_TRUE(s.WaitForText(3, 25, "\u2191\u2193 keys move bar. <F2>"));
    s.WaitForQuiet();
    EXPECT_EQ(s.Text(32, 8, 16), c.position);
    EXPECT_EQ(s.Text(30, 10, 3), "3  ");
    EXPECT_EQ(s.Text(30, 11, 4), "Kept");

    s.PressKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(e2e::WaitForMenu(s));
    s.Type("q");
    EXPECT_EQ(s.WaitForExit(), 0);
    if (c.records >= 0) {
      // The failed save must leave no part of a fifth record behind; a directory has no bytes to
      // compare.
      EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
    }
  }
}

}  // namespace
