// SPDX-License-Identifier: MIT
// Two instances of the program on one list, each in its own pseudo-terminal, as the same
// operator logged in twice: paging in one never writes a stale copy over what the other
// sorted or saved, and the new record and a held list are shown as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/lock_holder.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::WaitForMenu;
using testing_support::Joined;
using testing_support::ReadFileBytes;
using testing_support::RecordBytes;
using testing_support::WriteFileBytes;

// Waits for the record line, then for the rest of the screen: a menu topic drawn before
// must not be taken for the menu come back.
bool WaitForRecordLine(e2e::VtermSession& s, const std::string& position) {
  const std::string line = "  Record # " + position + "  ";
  if (!s.WaitForText(40 - static_cast<int>(line.size()) / 2, 8, line)) return false;
  s.WaitForQuiet();
  return true;
}

// Reads `s` until the list can be held to write, so that a step of `s` (a sort's last
// flush) is over.
bool WaitUntilNoOneHolds(e2e::VtermSession& s, const std::string& list) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (testing_support::LockHolder(list, dos::RecordFile::Mode::kReadWrite).holding()) return true;
    s.WaitForQuiet(std::chrono::milliseconds(20));
  }
  return false;
}

// Waits for the message centred on row 25.
bool WaitForMessage(e2e::VtermSession& s, const std::string& message) {
  return s.WaitForText(40 - static_cast<int>(message.size()) / 2, 25, message);
}

std::string NetSubShown(const e2e::VtermSession& s) { return s.Text(30, 11, 12); }

// Records whose Net IDs run downwards (4, 3, 2, 1, 0), so that a sort reverses them.
std::vector<std::vector<std::uint8_t>> Descending() {
  std::vector<std::vector<std::uint8_t>> records;
  for (int k = 0; k < 5; ++k)
    records.push_back(RecordBytes(static_cast<std::uint8_t>(4 - k), "Sub " + std::to_string(k), ""));
  return records;
}

// B edits record 3 (the fourth in the file) and saves it with F10.
void EditRecordThree(e2e::VtermSession& b, const std::string& typed) {
  b.Type("e");  // the editor, wherever the bar stands
  ASSERT_TRUE(WaitForRecordLine(b, "5/5"));
  b.PressKey(VTERM_KEY_PAGEUP);
  ASSERT_TRUE(WaitForRecordLine(b, "4/5"));
  b.PressKey(VTERM_KEY_PAGEUP);
  ASSERT_TRUE(WaitForRecordLine(b, "3/5"));
  b.PressKey(VTERM_KEY_TAB);
  b.Type(typed);
  b.PressFunctionKey(10);
  ASSERT_TRUE(WaitForMenu(b));
}

// The list of Descending() and two instances at the main menu, A gone into the editor
// on the new record 5/5.
class TwoInstancesEditing : public testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes("netsubs.dat", Joined(records));
    a_.emplace(TSV_TESSARINGOVALE);
    b_.emplace(TSV_TESSARINGOVALE);
    ASSERT_TRUE(WaitForMenu(*a_));
    ASSERT_TRUE(WaitForMenu(*b_));
    a_->PressKey(VTERM_KEY_ENTER);
    ASSERT_TRUE(WaitForRecordLine(*a_, "5/5"));
  }
  void QuitBoth() {
    a_->Type("q");
    b_->Type("q");
    EXPECT_EQ(a_->WaitForExit(), 0);
    EXPECT_EQ(b_->WaitForExit(), 0);
  }

  testing_support::ScopedTempDir dir_;
  std::vector<std::vector<std::uint8_t>> records = Descending();
  std::optional<e2e::VtermSession> a_, b_;
};

TEST_F(TwoInstancesEditing, PagingInOneNeverWritesOverWhatTheOtherSortedOrSaved) {
  e2e::VtermSession &a = *a_, &b = *b_;
  a.PressKey(VTERM_KEY_PAGEUP);
  ASSERT_TRUE(WaitForRecordLine(a, "4/5"));
  // B sorts while A shows record 4; A pages on without a change.
  b.Type("s");
  ASSERT_TRUE(b.WaitForText(30, 20, " 5 records sorted "));
  ASSERT_TRUE(WaitUntilNoOneHolds(b, "netsubs.dat")) << "the sort ends";
  std::reverse(records.begin(), records.end());
  a.PressKey(VTERM_KEY_PAGEUP);
  ASSERT_TRUE(WaitForRecordLine(a, "3/5"));
  EXPECT_EQ(NetSubShown(a), "Sub 1       ") << "record 3 as the sort left it";
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), Joined(records)) << "sorted, every record once";

  // B saves an edit of record 3, which A shows; A pages on without a change.
  EditRecordThree(b, "B");
  records[3] = RecordBytes(3, "Sub 1B", "");
  a.PressKey(VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(WaitForRecordLine(a, "4/5"));
  a.PressKey(VTERM_KEY_PAGEUP);
  ASSERT_TRUE(WaitForRecordLine(a, "3/5"));
  EXPECT_EQ(NetSubShown(a), "Sub 1B      ");
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), Joined(records)) << "B's edit kept";

  // A changes record 3 while B saves another edit of it: A's save is refused, and the
  // next page key shows record 3 as B left it.
  a.PressKey(VTERM_KEY_TAB);
  a.Type("A");
  EditRecordThree(b, "2");
  records[3] = RecordBytes(3, "Sub 1B2", "");
  a.PressKey(VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(WaitForMessage(a, "Record not saved: changed by another program - press a key"));
  a.Type("x");
  ASSERT_TRUE(a.WaitForText(3, 25, "\u2191\u2193 keys move bar."));
  a.WaitForQuiet();
  EXPECT_EQ(NetSubShown(a), "Sub 1BA     ") << "what A typed, until the next key";
  a.PressKey(VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(a.WaitForText(30, 11, "Sub 1B2 "));
  EXPECT_EQ(a.Text(32, 8, 16), "  Record # 3/5  ");
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), Joined(records));

  a.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForMenu(a));
  QuitBoth();
}

TEST_F(TwoInstancesEditing, TheNewRecordIsCountOverCountAndAHeldListIsSaidSo) {
  e2e::VtermSession &a = *a_, &b = *b_;
  a.Type("9\tMine");

  // B adds a record while A types the new one.
  b.PressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForRecordLine(b, "5/5"));
  b.Type("7\tTheirs");
  b.PressFunctionKey(10);
  ASSERT_TRUE(WaitForMenu(b));
  a.PressKey(VTERM_KEY_PAGEDOWN);  // beeps: A is still on the new record, now 6/6
  ASSERT_TRUE(WaitForRecordLine(a, "6/6"));
  EXPECT_EQ(NetSubShown(a), "Mine        ");
  a.PressFunctionKey(2);
  ASSERT_TRUE(WaitForRecordLine(a, "7/7"));
  records.push_back(RecordBytes(7, "Theirs", ""));
  records.push_back(RecordBytes(9, "Mine", ""));
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), Joined(records));
  a.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForMenu(a));

  // Another program holds the list to write it: the listing says so instead of showing it
  // empty.
  testing_support::LockHolder sorting("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
  ASSERT_TRUE(sorting.holding());
  a.Type("l");
  ASSERT_TRUE(WaitForMessage(a, "netsubs.dat is in use by another program - press a key"));
  a.Type("x");
  ASSERT_TRUE(WaitForMenu(a, " List all Net Subs"));
  QuitBoth();
}

}  // namespace
