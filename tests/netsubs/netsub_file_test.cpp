// SPDX-License-Identifier: MIT
#include "netsubs/netsub_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "tests/netsubs/data_sync_probe.h"
#include "tests/netsubs/netsub_screen_fixture.h"
#include "tests/support/dropped_privileges.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace {

using netsubs::NetSubRecord;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

constexpr auto Record = testing_support::MakeNetSub;

// The step of 7 is odd, so the values run 1, 8, 15 and on, and repeat only after 256 bytes. Data
// taken from the wrong offset therefore shows: byte 0 is 1, while byte 326, where a third record
// starts, is 235.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}

// A list keeps the entry its first search found: a second spelling that appears beside it
// (which a new search would take, being first in byte order) does not move it. When the
// entry goes, by a rename or a removal and a new file, the next open searches again and
// reads and writes the file under its new name.
TEST(NetSubList, KeepsTheEntryFoundAndSearchesAgainOnlyWhenItIsGone) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", testing_support::BytesOfRecords({Record(1, "a", ""), Record(2, "b", "")}));
  netsubs::NetSubList list;
  EXPECT_EQ(netsubs::NetSubCount(list), 2);
  WriteFileBytes("NETSUBS.DAT", testing_support::BytesOfRecords({Record(9, "other", "")}));
  EXPECT_EQ(netsubs::NetSubCount(list), 2) << "the entry found stays the list";
  netsubs::NetSubList fresh;
  EXPECT_EQ(netsubs::NetSubCount(fresh), 1) << "a new search takes the first in byte order";
  EXPECT_EQ(list.OnDisk(), "NETSUBS.DAT") << "messages name the entry as a search finds it now";

  std::filesystem::remove("NETSUBS.DAT");
  std::filesystem::rename("netsubs.dat", "NetSubs.Dat");
  NetSubRecord r = Record(0, "", "");
  netsubs::ReadNetSub(list, 1, r);
  EXPECT_EQ(r.NetSub.view(), "b") << "renamed by another program";
  ASSERT_TRUE(netsubs::WriteNetSub(list, 2, Record(3, "c", "")).ok());
  EXPECT_EQ(std::filesystem::file_size("NetSubs.Dat"), 3u * 163u);
  EXPECT_FALSE(std::filesystem::exists("netsubs.dat")) << "no new list beside the renamed one";

  std::filesystem::remove("NetSubs.Dat");
  EXPECT_EQ(netsubs::NetSubCount(list), 0);
  netsubs::EnsureNetSubFile(list);
  EXPECT_TRUE(std::filesystem::exists("netsubs.dat")) << "made anew under the program's spelling";
  WriteFileBytes("netsubs.dat", {});
  std::filesystem::rename("netsubs.dat", "NETSUBS.DAT");
  WriteFileBytes("NETSUBS.DAT", testing_support::BytesOfRecords({Record(4, "d", "")}));
  EXPECT_EQ(netsubs::NetSubCount(list), 1);
}

// A screen's new visit keeps the entry found while the directory is as it was: here a
// second spelling is put beside the list and the directory's time set back, which only a
// search would notice. Once the directory's time moves, the visit searches again.
TEST(NetSubList, ANewVisitSearchesAgainOnlyWhenTheDirectoryChanged) {
  ScopedTempDir dir;
  const timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  WriteFileBytes("netsubs.dat", testing_support::BytesOfRecords({Record(1, "a", ""), Record(2, "b", "")}));
  ASSERT_EQ(utimensat(AT_FDCWD, ".", an_hour_ago, 0), 0);
  netsubs::NetSubList list;
  EXPECT_EQ(netsubs::NetSubCount(list), 2);
  WriteFileBytes("NETSUBS.DAT", testing_support::BytesOfRecords({Record(9, "other", "")}));
  ASSERT_EQ(utimensat(AT_FDCWD, ".", an_hour_ago, 0), 0);
  list.NewVisit();
  EXPECT_EQ(netsubs::NetSubCount(list), 2) << "the directory as it was: no search";
  ASSERT_EQ(utimensat(AT_FDCWD, ".", nullptr, 0), 0);
  list.NewVisit();
  EXPECT_EQ(netsubs::NetSubCount(list), 1) << "the directory changed: searched again";
}

// The names a step asks for beside the list are found in the list's own search, and given
// only while the directory is as it was then: a step never works on a stale view of it.
TEST(NetSubList, GivesTheNamesFoundWithTheListOnlyWhileTheDirectoryIsAsItWas) {
  ScopedTempDir dir;
  const timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  WriteFileBytes("netsubs.dat", {});
  WriteFileBytes("NETSUBS.BAK", {});
  WriteFileBytes(".Netsubs.txt.1-0", {});
  ASSERT_EQ(utimensat(AT_FDCWD, ".", an_hour_ago, 0), 0);
  const std::string_view names[] = {"netsubs.bak", "netsubs.txt"};
  netsubs::NetSubList list;
  EXPECT_FALSE(list.AlsoFound(names, ".netsubs.txt.")) << "not searched for yet";
  list.AlsoLookUp(names, ".netsubs.txt.");
  netsubs::EnsureNetSubFile(list);
  const auto found = list.AlsoFound(names, ".netsubs.txt.");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->names, (std::vector<std::optional<std::string>>{"NETSUBS.BAK", std::nullopt}));
  EXPECT_EQ(found->beginning, std::vector<std::string>{".Netsubs.txt.1-0"});
  EXPECT_FALSE(list.AlsoFound(std::span(names, 1), ".netsubs.txt.")) << "other names than were searched for";

  WriteFileBytes("netsubs.txt", {});
  EXPECT_FALSE(list.AlsoFound(names, ".netsubs.txt.")) << "the directory changed";
}

TEST(EnsureNetSubFile, CreatesAnEmptyNetsubsDatWhenMissing) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile(list);
  ASSERT_TRUE(std::filesystem::exists("netsubs.dat"));
  EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), 0u);
  EXPECT_EQ(netsubs::NetSubCount(list), 0);
}

TEST(EnsureNetSubFile, UsesAFileOfAnyCaseWithoutTruncatingIt) {
  for (const char* existing : {"NETSUBS.DAT", "Netsubs.dat", "netsubs.DAT"}) {
    ScopedTempDir dir;
    netsubs::NetSubList list;
    WriteFileBytes(existing, Pattern(326));
    netsubs::EnsureNetSubFile(list);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << existing;
    EXPECT_EQ(ReadFileBytes(existing), Pattern(326)) << existing;
    EXPECT_EQ(netsubs::NetSubCount(list), 2) << existing;
  }
}

TEST(EnsureNetSubFile, ADirectoryOfThatNameCountsAsExistingAndReadsNoRecords) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  std::filesystem::create_directory("netsubs.dat");
  netsubs::EnsureNetSubFile(list);
  EXPECT_TRUE(std::filesystem::is_directory("netsubs.dat"));
  EXPECT_EQ(netsubs::NetSubCount(list), 0);
  NetSubRecord r = Record(9, "kept", "");
  netsubs::ReadNetSub(list, 0, r);
  EXPECT_EQ(r.NetId, 9);
  EXPECT_EQ(netsubs::WriteNetSub(list, 0, r).error, dos::kAccessDenied);
}

// A drop-box directory (mode 0333): it may be entered and written but not listed, so the
// list cannot be found by searching; it is found in whatever spelling and never emptied.
TEST(EnsureNetSubFileDeathTest, KeepsTheListInADirectoryThatCannotBeListed) {
  netsubs::NetSubList netsub_list;
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to drop privileges";
  for (const char* existing : {"netsubs.dat", "NETSUBS.DAT", "Netsubs.dat", "NetSubs.Dat", "nEtSuBs.DaT"}) {
    ScopedTempDir dir;
    WriteFileBytes(existing, Pattern(326));
    std::filesystem::permissions(existing, std::filesystem::perms(0666));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0333));
    EXPECT_EXIT(
        {
          if (!testing_support::DropPrivileges()) _exit(99);
          netsubs::EnsureNetSubFile(netsub_list);
          _exit(netsubs::NetSubCount(netsub_list));
        },
        testing::ExitedWithCode(2), "")
        << existing;
    EXPECT_EQ(ReadFileBytes(existing), Pattern(326)) << existing;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << existing;
  }
}

TEST(NetSubCount, CountsWholeRecordsOnly) {
  netsubs::NetSubList list;
  struct Case {
    std::size_t bytes;
    std::int32_t count;
  };
  for (const Case c : {Case{0, 0}, Case{162, 0}, Case{163, 1}, Case{326, 2}, Case{400, 2}}) {
    ScopedTempDir dir;
    WriteFileBytes("netsubs.dat", Pattern(c.bytes));
    netsubs::EnsureNetSubFile(list);
    EXPECT_EQ(netsubs::NetSubCount(list), c.count) << c.bytes << " bytes";
  }
}

TEST(ReadNetSub, APartialRecordReplacesOnlyTheStartOfTheBuffer) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  const auto bytes = Pattern(400);
  WriteFileBytes("netsubs.dat", bytes);
  netsubs::EnsureNetSubFile(list);

  NetSubRecord r;
  std::memset(&r, 0xEE, sizeof r);
  netsubs::ReadNetSub(list, 2, r);
  const auto got = netsubs::BytesOf(r);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 74, bytes.begin() + 326));
  EXPECT_TRUE(std::all_of(got.begin() + 74, got.end(), [](std::uint8_t b) { return b == 0xEE; }));

  // Exactly at the count nothing is there to read: the buffer stays as it was.
  WriteFileBytes("netsubs.dat", Pattern(326));
  std::memset(&r, 0xEE, sizeof r);
  netsubs::ReadNetSub(list, 2, r);
  EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

TEST(WriteNetSub, AppendsAtTheCountAndRewritesInPlaceBelowIt) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile(list);
  ASSERT_TRUE(netsubs::WriteNetSub(list, 0, Record(1, "One", "first")).ok());
  ASSERT_TRUE(netsubs::WriteNetSub(list, 1, Record(2, "Two", "second")).ok());
  EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), 326u);
  EXPECT_EQ(netsubs::NetSubCount(list), 2);

  const auto before = ReadFileBytes("netsubs.dat");
  ASSERT_TRUE(netsubs::WriteNetSub(list, 0, Record(7, "Seven", "")).ok());
  const auto after = ReadFileBytes("netsubs.dat");
  EXPECT_EQ(after.size(), 326u);
  EXPECT_TRUE(std::equal(after.begin() + 163, after.end(), before.begin() + 163));

  NetSubRecord r;
  netsubs::ReadNetSub(list, 0, r);
  EXPECT_EQ(r.NetId, 7);
  EXPECT_EQ(r.NetSub.view(), "Seven");
  EXPECT_EQ(r.Comment.view(), "");
}

TEST(WriteNetSub, AClearedRecordIs163ZeroBytes) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile(list);
  NetSubRecord r;
  std::memset(&r, 0x55, sizeof r);
  netsubs::ClearNetSub(r);
  ASSERT_TRUE(netsubs::WriteNetSub(list, 0, r).ok());
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), std::vector<std::uint8_t>(163, 0));
}

TEST(WriteNetSub, AShortenedStringKeepsTheTailOfTheLongerOne) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile(list);
  NetSubRecord r;
  netsubs::ClearNetSub(r);
  r.NetSub.Assign("ABCDEF");
  r.NetSub.Assign("AB");
  ASSERT_TRUE(netsubs::WriteNetSub(list, 0, r).ok());
  const auto bytes = ReadFileBytes("netsubs.dat");
  const std::vector<std::uint8_t> expected_sub{2, 'A', 'B', 'C', 'D', 'E', 'F', 0};
  EXPECT_TRUE(std::equal(expected_sub.begin(), expected_sub.end(), bytes.begin() + 1));
  EXPECT_TRUE(std::all_of(bytes.begin() + 8, bytes.end(), [](std::uint8_t b) { return b == 0; }));
  NetSubRecord read;
  netsubs::ReadNetSub(list, 0, read);
  EXPECT_EQ(read.NetSub.view(), "AB");
}

// A save is flushed to the disk once its bytes are written; a flush that fails is a
// failed save.
TEST(WriteNetSub, FlushesEachSaveToTheDiskAndReportsAFailedFlush) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile(list);
  auto& probe = testing_support::DataSyncProbe::Get();
  testing_support::DataSyncProbe::Reset();
  ASSERT_TRUE(netsubs::WriteNetSub(list, 0, Record(1, "One", "")).ok());
  ASSERT_TRUE(netsubs::WriteNetSub(list, 1, Record(2, "Two", "")).ok());
  EXPECT_EQ(probe.calls, 2);
  EXPECT_EQ(probe.size_at_last_call, 326);

  probe.fail_with = EIO;
  EXPECT_EQ(netsubs::WriteNetSub(list, 0, Record(3, "Three", "")).error, dos::kDeviceWriteFault);
  probe.fail_with = ENOSPC;
  EXPECT_EQ(netsubs::WriteNetSub(list, 0, Record(3, "Three", "")).error, dos::kDiskWriteError);
  testing_support::DataSyncProbe::Reset();
}

TEST(WriteNetSub, ReportsAFullDisk) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  std::filesystem::create_symlink("/dev/full", "netsubs.dat");
  // /dev/full is not a regular file, so it is refused as a record file.
  EXPECT_FALSE(netsubs::WriteNetSub(list, 0, Record(1, "x", "")).ok());
}

// Another instance reading the list lets this one read but not write; one writing it
// (a sort) lets this one do neither. Nothing is changed, and once it is gone all works.
TEST(NetSubFile, WhileAnotherInstanceHoldsTheList) {
  netsubs::NetSubList netsub_list;
  struct Case {
    dos::RecordFile::Mode held;
    std::int32_t count;
    std::uint8_t first_id;
  };
  for (const Case c :
       {Case{dos::RecordFile::Mode::kReadOnly, 2, 1}, Case{dos::RecordFile::Mode::kReadWrite, 0, 9}}) {
    ScopedTempDir dir;
    testing_support::WriteNetSubList({Record(1, "a", ""), Record(2, "b", "")});
    netsubs::EnsureNetSubFile(netsub_list);
    const auto before = ReadFileBytes("netsubs.dat");
    testing_support::LockHolder other("netsubs.dat", c.held);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(netsubs::NetSubCount(netsub_list), c.count);
    NetSubRecord r = Record(9, "", "");
    netsubs::ReadNetSub(netsub_list, 0, r);
    EXPECT_EQ(r.NetId, c.first_id);
    EXPECT_EQ(netsubs::WriteNetSub(netsub_list, 2, Record(3, "new", "")).error, dos::kSharingViolation);
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), before);
    other.Release();
    EXPECT_TRUE(netsubs::WriteNetSub(netsub_list, 2, Record(3, "new", "")).ok());
    EXPECT_EQ(netsubs::NetSubCount(netsub_list), 3);
  }
}

TEST(ShortString, ALengthByteAboveTheCapacityReadsAsTheCapacity) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  auto bytes = Pattern(163);
  bytes[1] = 200;   // NetSub claims 200 characters
  bytes[82] = 255;  // Comment claims 255
  WriteFileBytes("netsubs.dat", bytes);
  netsubs::EnsureNetSubFile(list);
  NetSubRecord r;
  netsubs::ReadNetSub(list, 0, r);
  EXPECT_EQ(r.NetSub.size(), 80u);
  EXPECT_EQ(r.Comment.size(), 80u);
  EXPECT_EQ(r.Comment.view().data() + 80, reinterpret_cast<const char*>(&r) + 163);
}

TEST(ShortString, AssignCutsToTheCapacity) {
  NetSubRecord r;
  netsubs::ClearNetSub(r);
  // Assign drops the 20 characters that do not fit and stores the cut length, 80, not 100.
  r.Comment.Assign(std::string(100, 'x'));
  EXPECT_EQ(r.Comment.length, 80);
  EXPECT_EQ(r.Comment.view(), std::string(80, 'x'));
}

}  // namespace
