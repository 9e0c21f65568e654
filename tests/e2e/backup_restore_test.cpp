// SPDX-License-Identifier: MIT
// The backups before the sort and the import, --restore, and the put-back of an
// interrupted step at the next start, through the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/dropped_privileges.h"
#include "tests/support/failing_disk.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::ProgramOutput;
using e2e::ProgramRunOptions;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The tests change directory before they start the program, so the path handed to RunProgram is
// made absolute first.
std::string Program() { return fs::absolute(TSV_TESSARINGOVALE); }

// `arguments` replaces whatever options.arguments held; the other options go to RunProgram as
// given.
ProgramOutput RunStep(std::vector<std::string> arguments, ProgramRunOptions options = {}) {
  options.arguments = std::move(arguments);
  return RunProgram(Program(), options);
}

// Just the NetId of the numbered records is replaced, with the low 8 bits of a generator seeded by
// `seed`, so the same count and seed give the same bytes. With more than 256 records some NetIds
// must repeat.
Bytes ShuffledList(int count, unsigned seed) {
  std::vector<netsubs::NetSubRecord> records = testing_support::NumberedNetSubs(count);
  std::mt19937 random(seed);
  for (auto& record : records) record.NetId = static_cast<std::uint8_t>(random());
  return testing_support::BytesOfRecords(records);
}

// The records of a list, each 163 bytes, in file order.
std::vector<Bytes> RecordsOf(const Bytes& list) {
  std::vector<Bytes> records;
  // The bound leaves out a last piece shorter than a record: of 400 bytes, the records at 0 and
  // 163 are taken and the 74 bytes from 326 on are dropped.
  for (std::size_t at = 0; at + netsubs::kNetSubRecordSize <= list.size(); at += netsubs::kNetSubRecordSize)
    records.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(at),
                         list.begin() + static_cast<std::ptrdiff_t>(at + netsubs::kNetSubRecordSize));
  return records;
}

// Order is judged by a record's first byte alone, as an unsigned number, so 200 comes after 7.
// Records with equal first bytes may stand in either order, and an empty list counts as sorted.
bool IsSortedList(const Bytes& list) {
  const std::vector<Bytes> records = RecordsOf(list);
  return std::is_sorted(records.begin(), records.end(),
                        [](const Bytes& a, const Bytes& b) { return a[0] < b[0]; });
}

// Both lists are cut into records and sorted by their full bytes before they are compared, so the
// order in the file does not matter, but a record lost, doubled or altered in one list makes the
// result false.
bool SameRecords(const Bytes& a, const Bytes& b) {
  std::vector<Bytes> x = RecordsOf(a), y = RecordsOf(b);
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

// The bytes are written as they stand, so the \r\n line ends of the CSV texts reach the program
// unchanged.
void WriteText(const fs::path& path, const std::string& text) {
  WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

// A sort, an import and a restore are each undone by --restore, and a restore by the next.
TEST(Restore, UndoesASortAnImportAndItself) {
  ScopedTempDir dir;
  const Bytes original = ShuffledList(30, 26);
  WriteFileBytes("netsubs.dat", original);

  ASSERT_EQ(RunStep({"--sort"}).status, 0);
  const Bytes sorted = ReadFileBytes("netsubs.dat");
  ASSERT_TRUE(IsSortedList(sorted));
  EXPECT_EQ(ReadFileBytes("netsubs.bak"), original);

  // A heading and two rows: the import further down adds 2 records to the 30. The sort and the
  // restores before it do not name this file.
  WriteText("in.csv", "netid,netsub,comment\r\n7,Seven,\r\n9,Nine,\r\n");
  const ProgramOutput restored = RunStep({"--restore"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_TRUE(restored.out.starts_with("netsubs.dat restored from netsubs.bak, made by the sort on "))
      << restored.out;
  // A sort only reorders, so the count is 30 on both sides of this restore.
  EXPECT_TRUE(
      restored.out.ends_with(": 30 records before, 30 after; netsubs.bak now holds the list it replaced\n"))
      << restored.out;
  // The restore has exchanged the two files: the list is the original again and the sorted list it
  // replaced is now the backup. That exchange is what lets the next restore undo this one.
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), original);
  EXPECT_EQ(ReadFileBytes("netsubs.bak"), sorted);

  const ProgramOutput undone = RunStep({"--restore"});
  EXPECT_TRUE(undone.out.starts_with("netsubs.dat restored from netsubs.bak, made by the restore on "))
      << undone.out;
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), sorted);
  EXPECT_EQ(ReadFileBytes("netsubs.bak"), original);
  EXPECT_FALSE(fs::exists("netsubs.bk1")) << "a restore replaces the newest backup, it moves none down";

  // Before this import the list is the sorted one and netsubs.bak the original. The import moves
  // the original down to netsubs.bk1 and saves the sorted list as netsubs.bak.
  ASSERT_EQ(RunStep({"--import", "in.csv"}).status, 0);
  EXPECT_EQ(ReadFileBytes("netsubs.bak"), sorted);
  EXPECT_EQ(ReadFileBytes("netsubs.bk1"), original);
  const ProgramOutput unimported = RunStep({"--restore"});
  EXPECT_TRUE(unimported.out.starts_with("netsubs.dat restored from netsubs.bak, made by the import on "))
      << unimported.out;
  // 32 is the 30 records plus the two rows of in.csv; the backup made before the import has 30.
  EXPECT_TRUE(
      unimported.out.ends_with(": 32 records before, 30 after; netsubs.bak now holds the list it replaced\n"))
      << unimported.out;
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), sorted);
  // The older backup is still in its place, because a restore exchanges the list with netsubs.bak
  // and leaves netsubs.bk1 as it was.
  EXPECT_EQ(ReadFileBytes("netsubs.bk1"), original);
  // netsubs.run is the mark of a step under way. If it stayed after a finished step, the next
  // start would take that step for an interrupted one.
  for (const char* leftover : {"netsubs.run", "netsubs.bk_", "netsubs.bi_", "netsubs.rs_"})
    EXPECT_FALSE(fs::exists(leftover)) << leftover;
}

TEST(Restore, WithNoBackupSaysSoAndChangesNothing) {
  ScopedTempDir dir;
  const Bytes list = ShuffledList(3, 1);
  WriteFileBytes("netsubs.dat", list);
  const ProgramOutput refused = RunStep({"--restore"});
  // A missing backup is an ordinary refusal with status 1 and a message in plain words, not a
  // runtime error with a DOS code.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "tessaringovale: no backup of netsubs.dat to restore (netsubs.bak is not there)\n");
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
}

// Backups beside a list spelt otherwise, with links of the backups' names to the list: no
// step writes through them, the list keeps its name and its file, and --restore refuses a
// backup that is the list itself.
TEST(Backups, NeverWriteThroughALinkOrAnotherSpelling) {
  ScopedTempDir dir;
  const Bytes original = ShuffledList(12, 5);
  WriteFileBytes("NetSubs.Dat", original);
  // Both backup names now lead to the list's own content, one by name and one by inode. A backup
  // written by opening either name would overwrite the list it is meant to save.
  fs::create_symlink("NetSubs.Dat", "netsubs.bak");
  fs::create_hard_link("NetSubs.Dat", "netsubs.bk1");
  // Taken before the sort, so the inode comparison below covers the sort and the restore together.
  struct stat before;
  ASSERT_EQ(stat("NetSubs.Dat", &before), 0);

  ASSERT_EQ(RunStep({"--sort"}).status, 0);
  const Bytes sorted = ReadFileBytes("NetSubs.Dat");
  EXPECT_TRUE(IsSortedList(sorted));
  // symlink_status looks at the name itself; status would follow a link and report a regular file
  // even if the old link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("netsubs.bak")));
  EXPECT_EQ(ReadFileBytes("netsubs.bak"), original);
  EXPECT_TRUE(fs::is_symlink("netsubs.bk1")) << "the link moved down, as it was";
  // Where file names ignore case, netsubs.dat exists as another spelling of the list, and that is
  // accepted. The existence test comes first because equivalent reports an error for a missing
  // file.
  EXPECT_FALSE(fs::exists("netsubs.dat") && !fs::equivalent("netsubs.dat", "NetSubs.Dat"));

  ASSERT_EQ(RunStep({"--restore"}).status, 0);
  struct stat after;
  ASSERT_EQ(stat("NetSubs.Dat", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the list is written in place, its links kept";
  EXPECT_EQ(ReadFileBytes("NetSubs.Dat"), original);
  EXPECT_EQ(ReadFileBytes("netsubs.bak"), sorted);

  fs::remove("netsubs.bak");
  // The backup is now a second name of the list's inode, so there is no separate content to
  // restore from, and the step ends with code 5 at the backup's name.
  fs::create_hard_link("NetSubs.Dat", "netsubs.bak");
  const ProgramOutput refused = RunStep({"--restore"});
  EXPECT_EQ(refused.status, 5);
  EXPECT_EQ(refused.err, "Runtime error 5 at RestoreNetSubs (netsubs.bak)\n");
  EXPECT_EQ(ReadFileBytes("NetSubs.Dat"), original);
}

// The list a link to a file of a backup's name here: moving that file down (or replacing
// it) would leave the link on the old content and the step's result in a backup, with the
// step reported done. Each step is refused before it writes anything.
TEST(Backups, OfAListThatIsALinkToABackupsNameAreRefused) {
  ScopedTempDir dir;
  const Bytes original = ShuffledList(6, 3);
  WriteText("in.csv", "netid,netsub,comment\r\n7,Seven,\r\n");
  struct Case {
    const char* target;
    std::vector<std::string> step;
    std::string err;
  };
  // The error names the link's target, not netsubs.dat, and the operation of the step that was
  // asked for.
  const Case cases[] = {
      {"netsubs.bak", {"--sort"}, "Runtime error 5 at SortNetSubs (netsubs.bak)\n"},
      {"netsubs.bk1", {"--import", "in.csv"}, "Runtime error 5 at ImportNetSubs (netsubs.bk1)\n"},
      {"netsubs.bki", {"--sort"}, "Runtime error 5 at SortNetSubs (netsubs.bki)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // This removes the link the last round left, not what it points to. In the first round there
    // is nothing to remove, which fs::remove reports by returning false rather than by an error.
    fs::remove("netsubs.dat");
    WriteFileBytes(c.target, original);
    fs::create_symlink(c.target, "netsubs.dat");
    const ProgramOutput refused = RunStep(c.step);
    EXPECT_EQ(refused.status, 5);
    EXPECT_EQ(refused.err, c.err);
    EXPECT_TRUE(fs::is_symlink("netsubs.dat"));
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), original);
    EXPECT_FALSE(fs::exists("netsubs.run"));
    // Without this the next round would begin with a leftover backup as well as its own target.
    fs::remove(c.target);
  }
}

// Through a symbolic link the list is the file the link names; the backup is a copy beside
// the link, and the link stays a link.
TEST(Backups, OfAListBehindASymbolicLinkAreCopiesBesideTheLink) {
  ScopedTempDir dir;
  const Bytes original = ShuffledList(10, 8);
  fs::create_directory("elsewhere");
  WriteFileBytes("elsewhere/real.dat", original);
  fs::create_symlink("elsewhere/real.dat", "netsubs.dat");
  ASSERT_EQ(RunStep({"--sort"}).status, 0);
  ASSERT_EQ(RunStep({"--restore"}).status, 0);
  EXPECT_TRUE(fs::is_symlink("netsubs.dat"));
  // The sort and the restore both wrote through the link, so the real file has its first content
  // back, while netsubs.bak beside the link holds the sorted list.
  EXPECT_EQ(ReadFileBytes("elsewhere/real.dat"), original);
  EXPECT_TRUE(IsSortedList(ReadFileBytes("netsubs.bak")));
  EXPECT_FALSE(fs::exists("elsewhere/netsubs.bak"));
}

TEST(Backups, KeepTheListsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the list to another owner";
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", ShuffledList(5, 2));
  ASSERT_EQ(chown("netsubs.dat", testing_support::kNobody, testing_support::kNobody), 0);
  ASSERT_EQ(chmod("netsubs.dat", 0640), 0);
  // The program runs as root here, so a backup made without copying the owner would belong to root
  // and fail the checks below.
  ASSERT_EQ(RunStep({"--sort"}).status, 0);
  struct stat backup;
  ASSERT_EQ(stat("netsubs.bak", &backup), 0);
  EXPECT_EQ(backup.st_uid, testing_support::kNobody);
  EXPECT_EQ(backup.st_gid, testing_support::kNobody);
  // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(backup.st_mode & 07777, 0640u);
}

// A backup that cannot be made stops the step before it starts, with the step's runtime
// error at the backup's name; the list is as it was and nothing of the backup is left.
TEST(Backups, ARefusedBackupStopsTheStepBeforeItStarts) {
  struct Case {
    const char* what;
    std::string option;
    std::string operation;
  };
  const Case kSteps[] = {
      {"sort", "--sort", "SortNetSubs"},
      {"import", "--import=../in.csv", "ImportNetSubs"},
  };
  const Bytes list = ShuffledList(20, 9);  // 3260 bytes: one page of a full tmpfs
  for (const Case& step : kSteps) {
    SCOPED_TRACE(step.what);
    {
      SCOPED_TRACE("a directory named netsubs.bak");
      ScopedTempDir dir;
      // The list gets a directory of its own, one level below in.csv, which is why the import
      // option says ../in.csv.
      fs::create_directory("work");
      fs::current_path("work");
      WriteText("../in.csv", "netid,netsub,comment\r\n7,Seven,\r\n");
      WriteFileBytes("netsubs.dat", list);
      // The capitals show that the backup's name is matched without regard to case, and the error
      // gives the name as it is found on the disk.
      fs::create_directory("NETSUBS.BAK");
      const ProgramOutput refused = RunStep({step.option});
      EXPECT_EQ(refused.status, 5);
      EXPECT_EQ(refused.err, "Runtime error 5 at " + step.operation + " (NETSUBS.BAK)\n");
      EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
      EXPECT_TRUE(fs::is_empty("NETSUBS.BAK"));
      fs::current_path("..");
    }
    {
      SCOPED_TRACE("a full disk");
      testing_support::FailingDisk disk(testing_support::FailingDisk::Kind::kFull);
      // Where the full disk cannot be set up, this part is passed over and the other two still
      // run.
      if (disk.Ready()) {
        ScopedTempDir dir;
        WriteText("in.csv", "netid,netsub,comment\r\n7,Seven,\r\n");
        const fs::path here = fs::current_path();
        fs::current_path(disk.Mount());
        WriteFileBytes("netsubs.dat", list);
        const ProgramOutput refused =
            RunStep({step.option == "--sort" ? step.option : "--import=" + (here / "in.csv").string()});
        EXPECT_EQ(refused.status, 101);
        EXPECT_EQ(refused.err, "Runtime error 101 at " + step.operation + " (netsubs.bak)\n");
        EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
        EXPECT_EQ(fs::directory_iterator(".")->path().filename(), "netsubs.dat");
        // Together with the line above: one entry in the directory, and it is the list, so no part
        // of a backup was left on the full disk.
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
        // The mount must not be the current directory any more when `dir` and then `disk` are
        // destroyed at the end of this block.
        fs::current_path(here);
      }
    }
    {
      SCOPED_TRACE("a read-only directory, as an ordinary user");
      ScopedTempDir dir;
      WriteText("in.csv", "netid,netsub,comment\r\n7,Seven,\r\n");
      fs::create_directory("work");
      WriteFileBytes("work/netsubs.dat", list);
      ProgramRunOptions options;
      std::string program = Program();
      options.arguments = {step.option};
      // Root may write in a directory of mode 0555, so the refusal would not happen. As root the
      // test therefore runs the program through setpriv as user 65534; an ordinary user runs it
      // directly.
      if (testing_support::CanDropPrivileges()) {
        // The list belongs to the user the program runs as, so that what is refused is making a
        // file in the directory, not access to the list.
        ASSERT_EQ(chown("work/netsubs.dat", testing_support::kNobody, testing_support::kNobody), 0);
        ASSERT_EQ(chmod(".", 0755), 0);
        // Inserted before the step's option, which gives: setpriv's own options, --, the program,
        // then --sort or --import.
        options.arguments.insert(options.arguments.begin(),
                                 {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program});
        program = "/usr/bin/setpriv";
      }
      // Done after the list is in place, because from here an ordinary user can add no file to the
      // directory.
      ASSERT_EQ(chmod("work", 0555), 0);
      fs::current_path("work");
      const ProgramOutput refused = RunProgram(program, options);
      fs::current_path("..");
      // Write permission comes back so that an ordinary user can delete the directory's content
      // afterwards.
      chmod("work", 0755);
      EXPECT_EQ(refused.status, 5);
      EXPECT_EQ(refused.err, "Runtime error 5 at " + step.operation + " (netsubs.bak)\n");
      EXPECT_EQ(ReadFileBytes("work/netsubs.dat"), list);
    }
  }
}

TEST(Backups, ARefusedBackupEndsTheMenusSortBeforeItStarts) {
  ScopedTempDir dir;
  const Bytes list = ShuffledList(20, 9);
  WriteFileBytes("netsubs.dat", list);
  fs::create_directory("netsubs.bak");
  e2e::VtermSession s(Program());
  ASSERT_TRUE(e2e::WaitForMenu(s));
  s.Type("s");
  EXPECT_EQ(s.WaitForExit(), 5);
  EXPECT_EQ(e2e::WhatIsNotGivenBack(s), "");
  EXPECT_TRUE(e2e::ScreenShows(s, "Runtime error 5 at SortNetSubs (netsubs.bak)"));
  EXPECT_FALSE(e2e::ScreenShows(s, "records sorted")) << "the sort did not start";
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
}

// Three lines, the adjacent literals joining into one text: a heading, the name of the step, and a
// sentence for a reader. The step's name matches the "last sort" in the messages expected below.
constexpr const char* kInterruptedSortMark =
    "tessaringovale bulk step\nsort\nnetsubs.bak holds the list as it was before this sort; the next start "
    "of "
    "tessaringovale puts it back\n";

// A list left half sorted by a crash, with the sort's backup and mark.
Bytes LeaveAnInterruptedSort() {
  const Bytes original = ShuffledList(25, 4);
  Bytes damaged = original;
  // Record 0 is copied over record 1, bytes 0 to 162 onto 163 to 325. The length stays the same,
  // but one record is doubled and another lost, which no sorting could mend; the backup is needed.
  std::copy_n(original.begin(), netsubs::kNetSubRecordSize, damaged.begin() + netsubs::kNetSubRecordSize);
  WriteFileBytes("netsubs.dat", damaged);
  WriteFileBytes("netsubs.bak", original);
  WriteText("netsubs.run", kInterruptedSortMark);
  return original;
}

TEST(InterruptedStep, AStepPutsTheListBackFirstAndSaysSoOnStandardError) {
  ScopedTempDir dir;
  const Bytes original = LeaveAnInterruptedSort();
  const ProgramOutput exported = RunStep({"--export", "list.csv"});
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.err, "tessaringovale: the last sort was interrupted: netsubs.dat is as before it\n");
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), original);
  EXPECT_FALSE(fs::exists("netsubs.run"));
  // The first start removed the mark when it put the list back, so the second finds nothing to
  // report.
  const ProgramOutput again = RunStep({"--export", "list.csv"});
  EXPECT_EQ(again.err, "") << "said once";
}

TEST(InterruptedStep, TheMenuPutsTheListBackFirstAndSaysSoOnRow25) {
  ScopedTempDir dir;
  const Bytes original = LeaveAnInterruptedSort();
  e2e::VtermSession s(Program());
  ASSERT_TRUE(s.WaitUntil([](const e2e::VtermSession& shown) {
    return e2e::ScreenShows(shown,
                            "The last sort was interrupted: netsubs.dat is as before it - press a key");
  }));
  EXPECT_FALSE(e2e::MenuShown(s) && e2e::BarOnRow(s, e2e::FirstMenuRow())) << "the menu waits for the key";
  // Read before a key is typed: the list is already put back while the notice is still waiting.
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), original);
  s.Type("x");
  ASSERT_TRUE(e2e::WaitForMenu(s));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A mark whose list cannot be put back (the backup gone) stops every mode before it
// touches the list.
TEST(InterruptedStep, AListThatCannotBePutBackEndsTheProgramFirst) {
  ScopedTempDir dir;
  LeaveAnInterruptedSort();
  fs::remove("netsubs.bak");
  const Bytes damaged = ReadFileBytes("netsubs.dat");
  const ProgramOutput sorted = RunStep({"--sort"});
  EXPECT_EQ(sorted.status, 2);
  // The operation is PutBackNetSubs although --sort was asked for, which shows that the failure
  // came before the sort began.
  EXPECT_EQ(
      sorted.err,
      "Runtime error 2 at PutBackNetSubs (netsubs.dat: the last sort was interrupted and it could not be put "
      "back from netsubs.bak)\n");
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), damaged);
  // The mark stays, so a later start still knows that the list is not whole.
  EXPECT_TRUE(fs::exists("netsubs.run"));
}

// kill -9 at random moments of the menu's sort of 20,000 records: after the next start
// every record is there once, in the old order or sorted. The moments are spread over the
// time a whole sort takes here, measured first, and a little beyond it.
class KilledSort : public testing::TestWithParam<unsigned> {
 protected:
  // Starts the menu on the list and picks Sort Records; `wait` runs meanwhile.
  template <typename Wait>
  void Sort(const Bytes& list, Wait wait) {
    WriteFileBytes("netsubs.dat", list);
    e2e::VtermSession s(Program());
    ASSERT_TRUE(e2e::WaitForMenu(s));
    s.Type("s");
    wait(s);
  }
};

TEST_P(KilledSort, LeavesTheOldListOrTheSortedOneAtTheNextStart) {
  constexpr int kRuns = 10;
  const Bytes original = ShuffledList(20000, GetParam());
  std::mt19937 random(GetParam());
  std::chrono::milliseconds whole{};
  {
    // The clock starts before the list is written and the menu comes up, so `whole` is somewhat
    // longer than the sort itself, while the delays below count from the key press.
    ScopedTempDir dir;
    const auto start = std::chrono::steady_clock::now();
    Sort(original, [](e2e::VtermSession& s) {
      ASSERT_TRUE(e2e::WaitForMenu(s, " Sort Records", std::chrono::seconds(60)));
    });
    whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }
  int old_order = 0, sorted_order = 0;
  for (int run = 0; run < kRuns; ++run) {
    ScopedTempDir dir;
    // With `whole` at 500 ms this gives 0 to 550 ms. The added 1 makes the upper end reachable and
    // keeps the divisor from being 0.
    const std::chrono::milliseconds moment(random() % (whole.count() * 11 / 10 + 1));
    Sort(original, [&](e2e::VtermSession& s) {
      std::this_thread::sleep_for(moment);
      // SIGKILL cannot be caught, so the program gets no chance to tidy up. Waiting for its end
      // makes sure it no longer writes when the next start reads the files.
      s.Signal(SIGKILL);
      ASSERT_TRUE(s.WaitForExit().has_value());
    });
    // Any step would put the list back at its start; an export to /dev/null does so without
    // changing the list or leaving a file.
    const ProgramOutput next = RunStep({"--export", "/dev/null"});
    EXPECT_EQ(next.status, 0) << next.err;
    const Bytes list = ReadFileBytes("netsubs.dat");
    ASSERT_TRUE(SameRecords(list, original)) << "run " << run << ": a record lost or doubled";
    // Exactly the old bytes count as the old order. Anything else must be fully sorted, since the
    // check above has already shown that the records are the same.
    if (list == original) {
      ++old_order;
    } else {
      ASSERT_TRUE(IsSortedList(list)) << "run " << run << ", killed at " << moment.count() << " ms";
      ++sorted_order;
    }
    EXPECT_FALSE(fs::exists("netsubs.run"));
  }
  // These go into the test report and are not checked: a set of runs in which every kill landed on
  // the same side still passes.
  RecordProperty("sort_ms", static_cast<int>(whole.count()));
  RecordProperty("old_order", old_order);
  RecordProperty("sorted", sorted_order);
}

// Five seeds with ten kills each make the fifty runs. A seed sets both the list's NetIds and the
// random draws for the moments, but the moments also depend on the measured time.
INSTANTIATE_TEST_SUITE_P(FiftyRuns, KilledSort, testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
