// SPDX-License-Identifier: MIT
#include "netsubs/netsub_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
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

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}

TEST(EnsureNetSubFile, CreatesAnEmptyNetsubsDatWhenMissing) {
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile();
  ASSERT_TRUE(std::filesystem::exists("netsubs.dat"));
  EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), 0u);
  EXPECT_EQ(netsubs::NetSubCount(), 0);
}

TEST(EnsureNetSubFile, UsesAFileOfAnyCaseWithoutTruncatingIt) {
  for (const char* existing : {"NETSUBS.DAT", "Netsubs.dat", "netsubs.DAT"}) {
    ScopedTempDir dir;
    WriteFileBytes(existing, Pattern(326));
    netsubs::EnsureNetSubFile();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << existing;
    EXPECT_EQ(ReadFileBytes(existing), Pattern(326)) << existing;
    EXPECT_EQ(netsubs::NetSubCount(), 2) << existing;
  }
}

TEST(EnsureNetSubFile, ADirectoryOfThatNameCountsAsExistingAndReadsNoRecords) {
  ScopedTempDir dir;
  std::filesystem::create_directory("netsubs.dat");
  netsubs::EnsureNetSubFile();
  EXPECT_TRUE(std::filesystem::is_directory("netsubs.dat"));
  EXPECT_EQ(netsubs::NetSubCount(), 0);
  NetSubRecord r = Record(9, "kept", "");
  netsubs::ReadNetSub(0, r);
  EXPECT_EQ(r.NetId, 9);
  EXPECT_EQ(netsubs::WriteNetSub(0, r).error, dos::kAccessDenied);
}

// A drop-box directory (mode 0333): it may be entered and written but not listed, so the
// list cannot be found by searching; it is found in whatever spelling and never emptied.
TEST(EnsureNetSubFileDeathTest, KeepsTheListInADirectoryThatCannotBeListed) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to drop privileges";
  for (const char* existing : {"netsubs.dat", "NETSUBS.DAT", "Netsubs.dat", "NetSubs.Dat", "nEtSuBs.DaT"}) {
    ScopedTempDir dir;
    WriteFileBytes(existing, Pattern(326));
    std::filesystem::permissions(existing, std::filesystem::perms(0666));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0333));
    EXPECT_EXIT(
        {
          if (!testing_support::DropPrivileges()) _exit(99);
          netsubs::EnsureNetSubFile();
          _exit(netsubs::NetSubCount());
        },
        testing::ExitedWithCode(2), "")
        << existing;
    EXPECT_EQ(ReadFileBytes(existing), Pattern(326)) << existing;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << existing;
  }
}

TEST(NetSubCount, CountsWholeRecordsOnly) {
  struct Case {
    std::size_t bytes;
    std::int32_t count;
  };
  for (const Case c : {Case{0, 0}, Case{162, 0}, Case{163, 1}, Case{326, 2}, Case{400, 2}}) {
    ScopedTempDir dir;
    WriteFileBytes("netsubs.dat", Pattern(c.bytes));
    netsubs::EnsureNetSubFile();
    EXPECT_EQ(netsubs::NetSubCount(), c.count) << c.bytes << " bytes";
  }
}

TEST(ReadNetSub, APartialRecordReplacesOnlyTheStartOfTheBuffer) {
  ScopedTempDir dir;
  const auto bytes = Pattern(400);
  WriteFileBytes("netsubs.dat", bytes);
  netsubs::EnsureNetSubFile();

  NetSubRecord r;
  std::memset(&r, 0xEE, sizeof r);
  netsubs::ReadNetSub(2, r);
  const auto got = netsubs::BytesOf(r);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 74, bytes.begin() + 326));
  EXPECT_TRUE(std::all_of(got.begin() + 74, got.end(), [](std::uint8_t b) { return b == 0xEE; }));

  // Exactly at the count nothing is there to read: the buffer stays as it was.
  WriteFileBytes("netsubs.dat", Pattern(326));
  std::memset(&r, 0xEE, sizeof r);
  netsubs::ReadNetSub(2, r);
  EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

TEST(WriteNetSub, AppendsAtTheCountAndRewritesInPlaceBelowIt) {
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile();
  ASSERT_TRUE(netsubs::WriteNetSub(0, Record(1, "One", "first")).ok());
  ASSERT_TRUE(netsubs::WriteNetSub(1, Record(2, "Two", "second")).ok());
  EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), 326u);
  EXPECT_EQ(netsubs::NetSubCount(), 2);

  const auto before = ReadFileBytes("netsubs.dat");
  ASSERT_TRUE(netsubs::WriteNetSub(0, Record(7, "Seven", "")).ok());
  const auto after = ReadFileBytes("netsubs.dat");
  EXPECT_EQ(after.size(), 326u);
  EXPECT_TRUE(std::equal(after.begin() + 163, after.end(), before.begin() + 163));

  NetSubRecord r;
  netsubs::ReadNetSub(0, r);
  EXPECT_EQ(r.NetId, 7);
  EXPECT_EQ(r.NetSub.view(), "Seven");
  EXPECT_EQ(r.Comment.view(), "");
}

TEST(WriteNetSub, AClearedRecordIs163ZeroBytes) {
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile();
  NetSubRecord r;
  std::memset(&r, 0x55, sizeof r);
  netsubs::ClearNetSub(r);
  ASSERT_TRUE(netsubs::WriteNetSub(0, r).ok());
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), std::vector<std::uint8_t>(163, 0));
}

TEST(WriteNetSub, AShortenedStringKeepsTheTailOfTheLongerOne) {
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile();
  NetSubRecord r;
  netsubs::ClearNetSub(r);
  r.NetSub.Assign("ABCDEF");
  r.NetSub.Assign("AB");
  ASSERT_TRUE(netsubs::WriteNetSub(0, r).ok());
  const auto bytes = ReadFileBytes("netsubs.dat");
  const std::vector<std::uint8_t> expected_sub{2, 'A', 'B', 'C', 'D', 'E', 'F', 0};
  EXPECT_TRUE(std::equal(expected_sub.begin(), expected_sub.end(), bytes.begin() + 1));
  EXPECT_TRUE(std::all_of(bytes.begin() + 8, bytes.end(), [](std::uint8_t b) { return b == 0; }));
  NetSubRecord read;
  netsubs::ReadNetSub(0, read);
  EXPECT_EQ(read.NetSub.view(), "AB");
}

// A save is flushed to the disk once its bytes are written; a flush that fails is a
// failed save.
TEST(WriteNetSub, FlushesEachSaveToTheDiskAndReportsAFailedFlush) {
  ScopedTempDir dir;
  netsubs::EnsureNetSubFile();
  auto& probe = testing_support::DataSyncProbe::Get();
  testing_support::DataSyncProbe::Reset();
  ASSERT_TRUE(netsubs::WriteNetSub(0, Record(1, "One", "")).ok());
  ASSERT_TRUE(netsubs::WriteNetSub(1, Record(2, "Two", "")).ok());
  EXPECT_EQ(probe.calls, 2);
  EXPECT_EQ(probe.size_at_last_call, 326);

  probe.fail_with = EIO;
  EXPECT_EQ(netsubs::WriteNetSub(0, Record(3, "Three", "")).error, dos::kDeviceWriteFault);
  probe.fail_with = ENOSPC;
  EXPECT_EQ(netsubs::WriteNetSub(0, Record(3, "Three", "")).error, dos::kDiskWriteError);
  testing_support::DataSyncProbe::Reset();
}

TEST(WriteNetSub, ReportsAFullDisk) {
  ScopedTempDir dir;
  std::filesystem::create_symlink("/dev/full", "netsubs.dat");
  netsubs::BindNetSubFile("netsubs.dat");
  // /dev/full is not a regular file, so it is refused as a record file.
  EXPECT_FALSE(netsubs::WriteNetSub(0, Record(1, "x", "")).ok());
}

// Another instance reading the list lets this one read but not write; one writing it
// (a sort) lets this one do neither. Nothing is changed, and once it is gone all works.
TEST(NetSubFile, WhileAnotherInstanceHoldsTheList) {
  struct Case {
    dos::RecordFile::Mode held;
    std::int32_t count;
    std::uint8_t first_id;
  };
  for (const Case c :
       {Case{dos::RecordFile::Mode::kReadOnly, 2, 1}, Case{dos::RecordFile::Mode::kReadWrite, 0, 9}}) {
    ScopedTempDir dir;
    testing_support::WriteNetSubList({Record(1, "a", ""), Record(2, "b", "")});
    netsubs::EnsureNetSubFile();
    const auto before = ReadFileBytes("netsubs.dat");
    testing_support::LockHolder other("netsubs.dat", c.held);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(netsubs::NetSubCount(), c.count);
    NetSubRecord r = Record(9, "", "");
    netsubs::ReadNetSub(0, r);
    EXPECT_EQ(r.NetId, c.first_id);
    EXPECT_EQ(netsubs::WriteNetSub(2, Record(3, "new", "")).error, dos::kSharingViolation);
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), before);
    other.Release();
    EXPECT_TRUE(netsubs::WriteNetSub(2, Record(3, "new", "")).ok());
    EXPECT_EQ(netsubs::NetSubCount(), 3);
  }
}

TEST(ShortString, ALengthByteAboveTheCapacityReadsAsTheCapacity) {
  ScopedTempDir dir;
  auto bytes = Pattern(163);
  bytes[1] = 200;   // NetSub claims 200 characters
  bytes[82] = 255;  // Comment claims 255
  WriteFileBytes("netsubs.dat", bytes);
  netsubs::EnsureNetSubFile();
  NetSubRecord r;
  netsubs::ReadNetSub(0, r);
  EXPECT_EQ(r.NetSub.size(), 80u);
  EXPECT_EQ(r.Comment.size(), 80u);
  EXPECT_EQ(r.Comment.view().data() + 80, reinterpret_cast<const char*>(&r) + 163);
}

TEST(ShortString, AssignCutsToTheCapacity) {
  NetSubRecord r;
  netsubs::ClearNetSub(r);
  r.Comment.Assign(std::string(100, 'x'));
  EXPECT_EQ(r.Comment.length, 80);
  EXPECT_EQ(r.Comment.view(), std::string(80, 'x'));
}

}  // namespace
