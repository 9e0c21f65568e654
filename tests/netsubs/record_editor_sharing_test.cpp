// SPDX-License-Identifier: MIT
// The record editor beside another instance and on a disk whose flush fails: what the
// editor says about a save is what the file holds, and no key writes a stale copy over
// the other instance's work.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "netsubs/list_backup.h"
#include "netsubs/listing_screen.h"
#include "netsubs/record_editor.h"
#include "tests/netsubs/data_sync_probe.h"
#include "tests/netsubs/netsub_screen_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/lock_holder.h"

namespace {

using netsubs::NetSubRecord;
using testing_support::BytesOfRecords;
using testing_support::DataSyncProbe;
using testing_support::EditorShown;
using testing_support::MakeNetSub;
using testing_support::NetSubScreenFixture;
using testing_support::Row25Says;
using testing_support::RowText;
using testing_support::WriteFileBytes;
namespace key = ui::key;

// The editor over a list, another instance at work in it at chosen waits
// (terminal.BeforeRead).
struct Editor {
  explicit Editor(const std::vector<NetSubRecord>& records) : fixture(records) { DataSyncProbe::Reset(); }
  ~Editor() { DataSyncProbe::Reset(); }
  void Run() { netsubs::EditNetSubs(toolkit, -1); }
  std::vector<std::uint8_t> FileBytes() const { return fixture.FileBytes(); }

  NetSubScreenFixture fixture;
  testing_support::ScriptedTerminal& terminal = fixture.terminal;
  ui::Toolkit& toolkit = fixture.toolkit;
};

// Records whose Net IDs run downwards, so that a sort reverses them.
std::vector<NetSubRecord> Descending(int count) {
  std::vector<NetSubRecord> records;
  for (int k = 0; k < count; ++k)
    records.push_back(MakeNetSub(static_cast<std::uint8_t>(count - 1 - k), "Sub " + std::to_string(k), ""));
  return records;
}

// The editor stands on record 3 of five and pages on without changing it while the
// other instance sorts the list or saves an edit of that record: nothing is written,
// nothing flushed, and the pages show the file as the other instance left it.
TEST(EditorBesideAnotherInstance, PagingOverAnUnchangedRecordWritesNothing) {
  struct Case {
    const char* what;
    std::vector<NetSubRecord> theirs;
  };
  std::vector<NetSubRecord> sorted = Descending(5), edited = Descending(5);
  std::reverse(sorted.begin(), sorted.end());
  edited[3].NetSub.Assign("Sub 3 theirs");
  for (const Case& c : {Case{"sorted", sorted}, Case{"record 3 edited", edited}}) {
    Editor e(Descending(5));
    e.terminal.Push({key::kPgUp, key::kPgUp, key::kPgDn, key::kPgUp, key::kEsc});
    e.terminal.BeforeRead(3, [&] { testing_support::WriteNetSubList(c.theirs); });
    e.Run();

    EXPECT_EQ(e.FileBytes(), BytesOfRecords(c.theirs)) << c.what;
    EXPECT_EQ(DataSyncProbe::Get().calls, 0) << c.what;
    const auto& shots = e.terminal.snapshots();
    EXPECT_EQ(EditorShown(shots[3]), "4/5 " + std::string(c.theirs[4].NetSub.view())) << c.what;
    EXPECT_EQ(EditorShown(shots[4]), "3/5 " + std::string(c.theirs[3].NetSub.view())) << c.what;
  }
}

// The user changes record 3 while the other instance saves a record. When that was
// record 3 itself, the change is not written: the editor says so, keeps what was typed
// until the next record key, and then shows record 3 as the other instance left it. An
// edit of another record does not stand in the way.
TEST(EditorBesideAnotherInstance, AChangeOverAnotherInstancesEditOfTheRecordIsRefused) {
  netsubs::NetSubList list;
  struct Case {
    int their_record;
    bool refused;
  };
  for (const Case c : {Case{3, true}, Case{2, false}}) {
    const auto records = Descending(5);
    auto theirs = records;
    theirs[c.their_record].NetSub.Assign("Theirs");
    Editor e(records);
    e.terminal.Push({key::kPgUp, key::kPgUp, key::kTab, '!', key::kPgDn});
    if (c.refused) e.terminal.Push({'x', key::kPgDn});
    e.terminal.Push(key::kEsc);
    e.terminal.BeforeRead(
        5, [&] { ASSERT_TRUE(netsubs::WriteNetSub(list, c.their_record, theirs[c.their_record]).ok()); });
    e.Run();

    const auto& shots = e.terminal.snapshots();
    auto expected = theirs;
    if (c.refused) {
      EXPECT_TRUE(Row25Says(shots[5], "Record not saved: changed by another program - press a key"));
      EXPECT_EQ(EditorShown(shots[6]), "3/5 Sub 3!") << "what was typed is kept";
      EXPECT_EQ(EditorShown(shots[7]), "3/5 Theirs") << "then the record as it stands";
    } else {
      expected[3].NetSub.Assign("Sub 3!");
      EXPECT_EQ(EditorShown(shots[5]), "4/5 Sub 4");
    }
    EXPECT_EQ(e.FileBytes(), BytesOfRecords(expected)) << c.their_record;
  }
}

// The new record is always count/count: a record that the other instance adds while the
// user types moves it on, and F2 adds it after that record.
TEST(EditorBesideAnotherInstance, TheNewRecordFollowsARecordTheOtherInstanceAdded) {
  netsubs::NetSubList list;
  auto records = Descending(2);
  Editor e(records);
  e.terminal.Type("9\tMine");
  e.terminal.Push({key::kPgDn, key::kF2, key::kEsc});
  const NetSubRecord theirs = MakeNetSub(7, "Theirs", "");
  e.terminal.BeforeRead(7, [&] { ASSERT_TRUE(netsubs::WriteNetSub(list, 2, theirs).ok()); });
  e.Run();

  EXPECT_EQ(EditorShown(e.terminal.ScreenAtKey(key::kPgDn)), "2/2 Mine");
  EXPECT_EQ(EditorShown(e.terminal.ScreenAtKey(key::kF2)), "3/3 Mine") << "after the PgDn's beep";
  EXPECT_EQ(EditorShown(e.terminal.ScreenAtKey(key::kEsc)), "4/4 ");
  records.push_back(theirs);
  records.push_back(MakeNetSub(9, "Mine", ""));
  EXPECT_EQ(e.FileBytes(), BytesOfRecords(records));
}

// A list that another instance holds to write (a sort) is said so where it would have
// shown, instead of an empty listing or an editor on 0/0 with no word why.
TEST(EditorBesideAnotherInstance, AListHeldByAnotherInstanceIsSaidSo) {
  for (const bool listing : {false, true}) {
    Editor e(Descending(3));
    testing_support::LockHolder sorting("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    ASSERT_TRUE(sorting.holding());
    e.terminal.Push('x');
    if (!listing) e.terminal.Push(key::kEsc);
    listing ? netsubs::ListNetSubs(e.toolkit) : e.Run();

    const ui::Screen& message = e.terminal.snapshots().at(0);
    EXPECT_EQ(RowText(message, 25, 13, 66), "netsubs.dat is in use by another program - press a key")
        << listing;
    EXPECT_EQ(message.At(13, 25).fg, ui::kLightRed);
    EXPECT_EQ(e.terminal.KeysLeft(), 0u) << "the listing ends after the message";
    EXPECT_EQ(e.toolkit.OpenWindowCount(), 0);
  }
}

// F8 and Y while another instance has been at work: a deletion is made only while the
// list still holds the record as the editor read it, and never under another's lock or
// beside another's interrupted step. Refused, the list is as the other instance left it
// and no backup is made; an edit of another record does not stand in the way.
TEST(EditorBesideAnotherInstance, ADeletionIsRefusedWhereTheRecordChangedOrTheListIsHeld) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;  // at the wait for the Y
    bool hold;                        // another instance reads the list all along
    std::string reason;               // empty: deleted
  };
  const auto records = Descending(5);
  auto edited = records, other_edited = records, sorted = records;
  edited[3].NetSub.Assign("Theirs");
  other_edited[1].NetSub.Assign("Theirs");
  std::reverse(sorted.begin(), sorted.end());
  const auto write = [](const std::vector<NetSubRecord>& list) {
    return [list] { WriteFileBytes("netsubs.dat", BytesOfRecords(list)); };
  };
  const Case cases[] = {
      {"the record edited", write(edited), false, "changed by another program"},
      {"the list sorted", write(sorted), false, "changed by another program"},
      {"the list shortened past it", write(Descending(3)), false, "changed by another program"},
      {"the list read by another instance", [] {}, true, "in use by another program"},
      {"another's step interrupted", [] { WriteFileBytes("netsubs.run", {'s'}); }, false,
       "netsubs.run: access denied"},
      {"another record edited", write(other_edited), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e(records);
    std::optional<testing_support::LockHolder> reader;
    if (c.hold) reader.emplace("netsubs.dat", dos::RecordFile::Mode::kReadOnly);
    e.terminal.Push({key::kPgUp, key::kPgUp, key::kF8, 'y', 'x', key::kEsc});
    std::vector<std::uint8_t> theirs;
    e.terminal.BeforeRead(4, [&] {
      c.meanwhile();
      theirs = e.FileBytes();
    });
    e.Run();

    auto deleted = other_edited;
    deleted.erase(deleted.begin() + 3);
    EXPECT_EQ(e.FileBytes(), c.reason.empty() ? BytesOfRecords(deleted) : theirs);
    EXPECT_EQ(std::filesystem::exists("netsubs.bak"), c.reason.empty());
    if (!c.reason.empty()) {
      EXPECT_TRUE(
          Row25Says(e.terminal.ScreenAtKey('x'), "Record not deleted: " + c.reason + " - press a key"))
          << RowText(e.terminal.ScreenAtKey('x'), 25);
      EXPECT_EQ(e.terminal.beeps().size(), 1u);
    }
  }
}

// A flush that fails takes the write back: "not saved" leaves the file as it was, and the
// retry saves the record once. When even the undo cannot be flushed the editor says the
// record may be saved; a retry still makes no second copy.
TEST(EditorOnAFailingDisk, AFailedFlushLeavesNoCopyAndARetrySavesOnce) {
  struct Case {
    const char* what;
    bool stored;      // record 1, changed; otherwise the new record
    bool undo_fails;  // every flush fails until the retry
    std::string message;
  };
  const Case cases[] = {
      {"append", false, false, "Record not saved: disk write error - press a key"},
      {"rewrite", true, false, "Record not saved: disk write error - press a key"},
      {"append, undo unflushed", false, true, "Record may be saved: disk write error - press a key"},
      {"rewrite, undo unflushed", true, true, "Record may be saved: disk write error - press a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto records = Descending(2);
    Editor e(records);
    if (c.stored) e.terminal.Push({key::kPgUp, key::kTab});
    e.terminal.Type(c.stored ? "+" : "5\tNew");
    e.terminal.Push({key::kF2, 'x', key::kF2, key::kEsc});
    auto& probe = DataSyncProbe::Get();
    probe.fail_with = ENOSPC;
    probe.on_call = [&] {
      if (!c.undo_fails && probe.calls > 1) probe.fail_with = 0;  // the undo's own flush works
    };
    std::vector<std::uint8_t> at_message;
    e.terminal.BeforeRead(c.stored ? 5 : 7, [&] {
      at_message = e.FileBytes();
      probe.fail_with = 0;  // the disk works again for the retry
    });
    e.Run();

    EXPECT_TRUE(Row25Says(e.terminal.ScreenAtKey('x'), c.message));
    EXPECT_EQ(at_message, BytesOfRecords(records)) << "the failed save left nothing in the file";
    if (c.stored)
      records[1].NetSub.Assign("Sub 1+");
    else
      records.push_back(MakeNetSub(5, "New", ""));
    EXPECT_EQ(e.FileBytes(), BytesOfRecords(records)) << "the retry saved it once";
  }
}

// On real disks: one that takes only part of the record (a full tmpfs: 21 of its 163
// bytes fit after 25 records), and one that takes the write and then fails its flush.
// Either way the new record is not saved, the list keeps its 25 records and not a byte
// more, and what was typed stays on the screen.
TEST(EditorOnAFailingDisk, ANewRecordThatCannotBeStoredLeavesTheListAsItWas) {
  netsubs::NetSubList netsub_list;
  using Kind = testing_support::FailingDisk::Kind;
  for (const Kind kind : {Kind::kFull, Kind::kFlushFails}) {
    const testing_support::FailingDisk disk(kind);
    if (!disk.Ready()) GTEST_SKIP() << testing_support::FailingDisk::kWhyNot;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(disk.Mount());
    const auto before = BytesOfRecords(Descending(25));
    WriteFileBytes("netsubs.dat", before);
    netsubs::EnsureNetSubFile(netsub_list);
    disk.Fill();
    testing_support::ScriptedTerminal terminal;
    ui::Toolkit toolkit(terminal);
    netsubs::MakeFieldSettings(toolkit.field_settings);
    terminal.Type("5\tNew");
    terminal.Push({key::kF2, 'x', key::kEsc});
    netsubs::EditNetSubs(toolkit, -1);
    const auto after = testing_support::ReadFileBytes("netsubs.dat");
    std::filesystem::current_path(previous);

    const bool flush = kind == Kind::kFlushFails;
    EXPECT_TRUE(Row25Says(terminal.ScreenAtKey('x'), "Record not saved: disk write error - press a key"))
        << flush;
    EXPECT_EQ(EditorShown(terminal.ScreenAtKey(key::kEsc)), "25/25 New") << flush;
    EXPECT_EQ(after, before) << flush;
  }
}

// A deletion whose flush fails is taken back: the list is put back from its backup and
// the editor says so; the list keeps every record, in order. When even that cannot be
// flushed the mark stays, and the next start puts the list back.
TEST(EditorOnAFailingDisk, ADeletionWhoseFlushFailsIsTakenBack) {
  struct Case {
    const char* what;
    bool put_back_fails;
    std::string message;
  };
  const Case cases[] = {
      {"put back at once", false, "Record not deleted: disk write error - press a key"},
      {"put back at the next start", true,
       "Record not deleted: disk write error; undone at next start - press a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto records = Descending(5);
    Editor e(records);
    e.terminal.Push({key::kPgUp, key::kPgUp, key::kF8, 'y', 'x', key::kEsc});
    auto& probe = DataSyncProbe::Get();
    bool failing = false;
    probe.on_call = [&] {
      // The list cut to four records is flushed: that flush fails, and with it all after.
      failing = failing || probe.size_at_last_call == 4 * 163;
      probe.fail_with = failing && (c.put_back_fails || probe.size_at_last_call == 4 * 163) ? ENOSPC : 0;
    };
    std::vector<std::uint8_t> at_message;
    e.terminal.BeforeRead(5, [&] { at_message = e.FileBytes(); });
    e.Run();
    DataSyncProbe::Reset();

    EXPECT_TRUE(failing) << "the deletion's flush was reached";
    EXPECT_TRUE(Row25Says(e.terminal.ScreenAtKey('x'), c.message))
        << RowText(e.terminal.ScreenAtKey('x'), 25);
    if (!c.put_back_fails) {
      EXPECT_EQ(at_message, BytesOfRecords(records));
      EXPECT_FALSE(std::filesystem::exists(netsubs::kBulkStepMarkName));
    } else {
      EXPECT_TRUE(std::filesystem::exists(netsubs::kBulkStepMarkName)) << "for the next start";
      EXPECT_EQ(netsubs::PutBackInterruptedStep().outcome, netsubs::PutBackAtStart::Outcome::kPutBack);
    }
    EXPECT_EQ(e.FileBytes(), BytesOfRecords(records));
  }
}

}  // namespace
