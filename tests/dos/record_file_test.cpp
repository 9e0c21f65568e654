// SPDX-License-Identifier: MIT
#include "dos/record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "dos/dos_error.h"
#include "tests/support/failing_disk.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace {

using dos::RecordFile;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// The code depends on the kind of access as well as on errno: EIO is a device write fault after a
// write but a general failure after a read.
TEST(DiskErrorOf, MapsErrnoOntoDosCodes) {
  struct Case {
    int errno_value;
    dos::Access access;
    dos::ErrorCode code;
  };
  const Case cases[] = {
      {ENOENT, dos::Access::kOpen, dos::kFileNotFound},
      {ENOTDIR, dos::Access::kOpen, dos::kFileNotFound},
      {EMFILE, dos::Access::kOpen, dos::kTooManyOpenFiles},
      {ENFILE, dos::Access::kOpen, dos::kTooManyOpenFiles},
      {EACCES, dos::Access::kOpen, dos::kAccessDenied},
      {EPERM, dos::Access::kOpen, dos::kAccessDenied},
      {EROFS, dos::Access::kOpen, dos::kAccessDenied},
      {EISDIR, dos::Access::kOpen, dos::kAccessDenied},
      {ENOSPC, dos::Access::kWrite, dos::kDiskWriteError},
      {EFBIG, dos::Access::kWrite, dos::kDiskWriteError},
      {EDQUOT, dos::Access::kWrite, dos::kDiskWriteError},
      {EIO, dos::Access::kWrite, dos::kDeviceWriteFault},
      {EIO, dos::Access::kRead, dos::kGeneralFailure},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::DiskErrorOf(c.errno_value, c.access), c.code) << "errno " << c.errno_value;
  }
}

// The printer has a mapping of its own. ENOSPC means out of paper here and not a disk write error,
// and EACCES and EFBIG, which have codes of their own for a disk, fall to the general failure.
TEST(PrinterErrorOf, MapsErrnoOntoDeviceFaults) {
  struct Case {
    int errno_value;
    dos::ErrorCode code;
  };
  const Case cases[] = {
      {ENXIO, dos::kDriveNotReady},  {ENODEV, dos::kDriveNotReady},  {ENOSPC, dos::kPrinterOutOfPaper},
      {EIO, dos::kDeviceWriteFault}, {EINVAL, dos::kGeneralFailure}, {EACCES, dos::kGeneralFailure},
      {EFBIG, dos::kGeneralFailure},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::PrinterErrorOf(c.errno_value), c.code) << "errno " << c.errno_value;
}

TEST(RecordFile, OpenExistingNeverCreatesNorTruncates) {
  ScopedTempDir dir;
  // A failed open still returns an object. IsOpen tells that it holds no file, and Opened keeps
  // the reason.
  RecordFile missing = RecordFile::OpenExisting("data.bin", RecordFile::Mode::kReadWrite);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Opened().error, dos::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists("data.bin"));

  // The name on disk differs in case from the one opened, so this also covers the lookup. The mode
  // allows writing, yet all three bytes must survive the opening and the closing.
  WriteFileBytes("DATA.BIN", {1, 2, 3});
  RecordFile file = RecordFile::OpenExisting("data.bin", RecordFile::Mode::kReadWrite);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size().count, 3);
  EXPECT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadFileBytes("DATA.BIN"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(RecordFile, RefusesADirectoryOrADeviceAsARecordFile) {
  ScopedTempDir dir;
  std::filesystem::create_directory("netsubs.dat");
  // The refusal has to look at what the link leads to, since the link itself has an ordinary name
  // and the device behind it can be opened for reading and writing.
  std::filesystem::create_symlink("/dev/null", "devnull");
  for (const char* name : {"netsubs.dat", "devnull"}) {
    for (auto mode : {RecordFile::Mode::kReadOnly, RecordFile::Mode::kReadWrite}) {
      RecordFile file = RecordFile::OpenExisting(name, mode);
      EXPECT_FALSE(file.IsOpen()) << name;
      EXPECT_EQ(file.Opened().error, dos::kAccessDenied) << name;
    }
  }
}

TEST(RecordFile, ReadsAndWritesWholeRecordsAtOffsets) {
  ScopedTempDir dir;
  RecordFile file = RecordFile::Create("RECORDS");
  ASSERT_TRUE(file.IsOpen());
  const std::array<std::uint8_t, 4> a{1, 2, 3, 4}, b{5, 6, 7, 8};
  EXPECT_TRUE(file.WriteAt(0, a).ok());
  EXPECT_TRUE(file.WriteAt(4, b).ok());
  // Writes over the first record in place. The file now holds 5 6 7 8 twice, eight bytes, and the
  // second record must be unharmed.
  EXPECT_TRUE(file.WriteAt(0, b).ok());
  std::array<std::uint8_t, 4> got{};
  EXPECT_TRUE(file.ReadAt(4, got).ok());
  EXPECT_EQ(got, b);

  // Past the end: a read error, with the bytes that were there at the start of the buffer.
  std::array<std::uint8_t, 4> tail{9, 9, 9, 9};
  // Offset 6 of 8 leaves two bytes, 7 and 8. The count reports them, and the rest of the buffer
  // keeps its nines.
  const dos::IoResult read = file.ReadAt(6, tail);
  EXPECT_EQ(read.error, dos::kDiskReadError);
  EXPECT_EQ(read.count, 2);
  EXPECT_EQ(tail, (std::array<std::uint8_t, 4>{7, 8, 9, 9}));
}

TEST(RecordFile, CreateEmptiesAnExistingFileOfAnyCase) {
  ScopedTempDir dir;
  WriteFileBytes("usersnew", {1, 2, 3});
  RecordFile file = RecordFile::Create("USERSNEW");
  ASSERT_TRUE(file.IsOpen());
  // Path gives the spelling found on disk, not the one asked for. Without that lookup a second
  // file, USERSNEW, would stand beside the old one on a case-sensitive file system.
  EXPECT_EQ(file.Path(), "usersnew");
  file.Close();
  EXPECT_EQ(std::filesystem::file_size("usersnew"), 0u);
  EXPECT_FALSE(std::filesystem::exists("USERSNEW"));
}

TEST(RecordFile, CreateNewNeverEmptiesAnExistingFile) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", {1, 2, 3});
  // Unlike Create, an existing name makes this fail and leaves the contents alone.
  RecordFile file = RecordFile::CreateNew("netsubs.dat");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), (std::vector<std::uint8_t>{1, 2, 3}));
  // The temporary object is gone at the end of this statement; the empty file it made stays
  // behind.
  EXPECT_TRUE(RecordFile::CreateNew("new.dat").IsOpen());
  EXPECT_EQ(std::filesystem::file_size("new.dat"), 0u);
}

// A link to the kept file, hard or symbolic, is refused before anything is emptied.
TEST(RecordFile, CreateRefusesTheKeptFileUnderAnyName) {
  for (const bool hard : {false, true}) {
    ScopedTempDir dir;
    WriteFileBytes("NETSUBS.DAT", {1, 2, 3});
    if (hard) {
      std::filesystem::create_hard_link("NETSUBS.DAT", "netsubs.txt");
    } else {
      std::filesystem::create_symlink("NETSUBS.DAT", "netsubs.txt");
    }
    // The second argument names the file to keep, here in another case than on disk. The two names
    // have nothing in common beyond their stem, so the match has to come from the file they lead
    // to.
    const RecordFile refused = RecordFile::Create("netsubs.txt", "netsubs.dat");
    EXPECT_FALSE(refused.IsOpen()) << hard;
    EXPECT_TRUE(refused.IsKeptFile()) << hard;
    EXPECT_EQ(refused.Opened().error, dos::kAccessDenied) << hard;
    EXPECT_EQ(ReadFileBytes("NETSUBS.DAT"), (std::vector<std::uint8_t>{1, 2, 3})) << hard;

    // This removes only the link, and NETSUBS.DAT stays. The same call must then succeed on a
    // separate file of the same name, which shows that the refusal depends on the file and not on
    // the name.
    std::filesystem::remove("netsubs.txt");
    WriteFileBytes("netsubs.txt", {4});
    const RecordFile other = RecordFile::Create("netsubs.txt", "netsubs.dat");
    EXPECT_TRUE(other.IsOpen()) << hard;
    EXPECT_FALSE(other.IsKeptFile()) << hard;
    EXPECT_EQ(std::filesystem::file_size("netsubs.txt"), 0u) << hard;
  }
}

TEST(RecordFile, CreateOverADirectoryIsAccessDenied) {
  ScopedTempDir dir;
  std::filesystem::create_directory("USERSNEW");
  // There is no file to empty, and the directory must not be taken for one.
  RecordFile file = RecordFile::Create("USERSNEW");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Opened().error, dos::kAccessDenied);
}

TEST(RecordFile, AFullDiskIsADiskWriteError) {
  ScopedTempDir dir;
  // On Linux /dev/full can be opened, but each write to it fails with ENOSPC. Create follows the
  // link and accepts the device, whereas OpenExisting refuses devices.
  std::filesystem::create_symlink("/dev/full", "netsubs.txt");
  RecordFile file = RecordFile::Create("netsubs.txt");
  ASSERT_TRUE(file.IsOpen());
  const std::array<std::uint8_t, 3> bytes{1, 2, 3};
  EXPECT_EQ(file.WriteAt(0, bytes).error, dos::kDiskWriteError);
}

// Readers share the file; a writer has it alone. A lock of another process is a sharing
// violation (the list in use); one of another open file of this process (the file reached
// twice) is access denied, as waiting would never free it.
TEST(RecordFile, ReadersShareTheFileAndAWriterHasItAlone) {
  using Mode = RecordFile::Mode;
  struct Case {
    Mode held, asked;
    bool opens;
  };
  // Only two readers go together; as soon as either side wants to write, the second open fails.
  const Case cases[] = {
      {Mode::kReadOnly, Mode::kReadOnly, true},
      {Mode::kReadOnly, Mode::kReadWrite, false},
      {Mode::kReadWrite, Mode::kReadOnly, false},
      {Mode::kReadWrite, Mode::kReadWrite, false},
  };
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", {1});
  for (const bool elsewhere : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << int(c.held) << int(c.asked) << (elsewhere ? " elsewhere" : " here"));
      // Both possible holders are declared outside the branches, so that whichever one takes the
      // lock keeps it until it is let go below.
      std::optional<testing_support::LockHolder> other;
      RecordFile held;
      if (elsewhere)
        ASSERT_TRUE(other.emplace("netsubs.dat", c.held).holding());
      else
        ASSERT_TRUE((held = RecordFile::OpenExisting("netsubs.dat", c.held)).IsOpen());
      // Asks with another spelling, so the clash must be found on the file itself.
      const RecordFile asked = RecordFile::OpenExisting("NETSUBS.DAT", c.asked);
      EXPECT_EQ(asked.IsOpen(), c.opens);
      // Set only for a refusal caused by another process. A clash within this process leaves it
      // false, so a caller can tell whether waiting makes sense.
      EXPECT_EQ(asked.IsLockedElsewhere(), !c.opens && elsewhere);
      const dos::ErrorCode refusal = elsewhere ? dos::kSharingViolation : dos::kAccessDenied;
      EXPECT_EQ(asked.Opened().error, c.opens ? dos::kNoError : refusal);
      // In each round just one of these two holds the file. The open that follows uses the mode
      // that was asked for before, so a refusal there would mean that the lock outlived its
      // holder.
      held.Close();
      other.reset();
      EXPECT_TRUE(RecordFile::OpenExisting("netsubs.dat", c.asked).IsOpen()) << "after the holder closed";
    }
  }
}

TEST(RecordFile, ReadOnlyOpenRefusesWrites) {
  ScopedTempDir dir;
  WriteFileBytes("data", {1});
  RecordFile file = RecordFile::OpenExisting("data", RecordFile::Mode::kReadOnly);
  ASSERT_TRUE(file.IsOpen());
  const std::array<std::uint8_t, 1> byte{2};
  // Which error comes back is left open; what matters is that there is one and that the byte on
  // disk is still 1.
  EXPECT_NE(file.WriteAt(0, byte).error, dos::kNoError);
  EXPECT_EQ(ReadFileBytes("data"), std::vector<std::uint8_t>{1});
}

}  // namespace

namespace {

// Both arguments go through the lookup that ignores case: "USERSNEW" finds the link usersnew, and
// "Users" finds USERS, where that link leads. A kept file that does not exist can match nothing,
// so it does not stand in the way of a new file.
TEST(RecordFile, CreateKnowsTheKeptFileInAnySpelling) {
  ScopedTempDir dir;
  WriteFileBytes("USERS", {1});
  WriteFileBytes("other", {1});
  std::filesystem::create_symlink("USERS", "usersnew");
  EXPECT_TRUE(RecordFile::Create("USERSNEW", "Users").IsKeptFile());
  EXPECT_FALSE(RecordFile::Create("other", "users").IsKeptFile());
  EXPECT_FALSE(RecordFile::Create("new", "missing").IsKeptFile());
  // Still one byte, so the refused Create did not empty it through the link.
  EXPECT_EQ(ReadFileBytes("USERS"), std::vector<std::uint8_t>{1});
}

}  // namespace

namespace {

using testing_support::FileSizeLimit;

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t value) {
  return std::vector<std::uint8_t>(count, value);
}

// An append of one or several records goes after the last whole record, over a partial
// one, and is all or nothing: a disk that takes only part of it (or none) leaves the file
// exactly as it was, the partial record and the old size included.
TEST(RecordFile, AppendRecordsIsAllOrNothing) {
  // The limit is the largest size in bytes that the file may reach during the append, which stands
  // in for a disk that fills up at a chosen byte.
  struct Case {
    const char* what;
    std::size_t record_size;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> added;
    rlim_t limit;
    dos::ErrorCode error;
  };
  // Two whole records of 4 bytes and 3 bytes of a third, 11 in all. The append starts at byte 8
  // and needs room up to 20. A limit of 14 lets 6 bytes through, one record and a half, and a
  // limit of 11 leaves room only over the partial record.
  const std::vector<std::uint8_t> two_and_a_part{1, 1, 1, 1, 2, 2, 2, 2, 9, 9, 9};
  const std::vector<std::uint8_t> three{3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
  // The longer cases work the same way with 163-byte records. 2 * 163 + 74 is 400 bytes, so the
  // append starts at 326, and a limit of 400 stops it after 74 bytes. 25 records take 4,075 bytes,
  // so a limit of 4,096 leaves room for 21 of the next 163.
  const Case cases[] = {
      {"room for all", 4, two_and_a_part, three, RLIM_INFINITY, dos::kNoError},
      {"room for one and a half", 4, two_and_a_part, three, 14, dos::kDiskWriteError},
      {"no room beyond the file", 4, two_and_a_part, three, 11, dos::kDiskWriteError},
      {"2 list records and a partial one, room for two more", 163, Bytes(2 * 163 + 74, 0x11),
       Bytes(2 * 163, 0x22), RLIM_INFINITY, dos::kNoError},
      {"25 list records, room up to 4096", 163, Bytes(25 * 163, 0x11), Bytes(163, 0x22), 4096,
       dos::kDiskWriteError},
      {"2 list records and a partial one, no room beyond it", 163, Bytes(2 * 163 + 74, 0x11),
       Bytes(163, 0x22), 2 * 163 + 74, dos::kDiskWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteFileBytes("list.dat", c.before);
    const RecordFile file = RecordFile::OpenExisting("list.dat", RecordFile::Mode::kReadWrite);
    // A value that no record number can have, so the checks below can see whether the append set
    // it.
    std::int64_t first = -1;
    RecordFile::DurableWrite written;
    {
      // The limit has a block of its own, so it covers the append and nothing after it; the result
      // is declared outside to outlive it.
      const FileSizeLimit limit(c.limit);
      written = file.AppendRecords(c.record_size, c.added, first);
    }
    EXPECT_EQ(written.result.error, c.error);
    // Holds for the failed cases too: there the append was cut short, and putting the old bytes
    // and size back must have worked.
    EXPECT_FALSE(written.undo_failed);
    if (c.error == dos::kNoError) {
      // The division drops the partial record: 11 / 4 and 400 / 163 both give 2. The value
      // returned in first is a record number, not a byte offset.
      const std::size_t whole = c.before.size() / c.record_size;
      EXPECT_EQ(first, static_cast<std::int64_t>(whole));
      // Builds the expected file without the partial record: 8 old bytes and 12 new ones make 20
      // in the first case.
      std::vector<std::uint8_t> after(c.before.begin(), c.before.begin() + whole * c.record_size);
      after.insert(after.end(), c.added.begin(), c.added.end());
      EXPECT_EQ(ReadFileBytes("list.dat"), after);
    } else {
      // A failed append leaves the caller's number alone, so it cannot point to a record that was
      // never stored.
      EXPECT_EQ(first, -1);
      // Comparing all the bytes also covers the partial record, which the cut-off write may
      // already have covered in part.
      EXPECT_EQ(ReadFileBytes("list.dat"), c.before);
    }
  }
}

// A real flush that fails after the write went through (the blocks the write needs cannot
// be stored): the append is taken back, so the file keeps its old size and a retry, once
// there is room again, adds the records once.
TEST(RecordFile, AnAppendWhoseFlushFailsIsTakenBack) {
  // The test needs a small file system of its own that it can fill, and is skipped where that
  // cannot be set up.
  const testing_support::FailingDisk disk;
  if (!disk.Ready()) GTEST_SKIP() << testing_support::FailingDisk::kWhyNot;
  const auto list = disk.Mount() / "list";
  const std::vector<std::uint8_t> before =
      Bytes(25 * 163, 0x11);  // 4075 bytes: the next record needs a new block
  WriteFileBytes(list, before);
  // Filled only after the list is written, so the list has its storage and just the block for the
  // next record is missing. 4,075 + 163 is 4,238, past the 4,096 bytes that the first block holds.
  disk.Fill();
  const RecordFile file = RecordFile::OpenExisting(list.string(), RecordFile::Mode::kReadWrite);
  std::int64_t first = -1;
  const auto written = file.AppendRecords(163, Bytes(163, 0x22), first);
  // Stops the test here if the append went through, because the checks below describe only a
  // failed one.
  ASSERT_FALSE(written.ok()) << "the full store took the new block";
  EXPECT_EQ(written.result.error, dos::kDiskWriteError);
  EXPECT_FALSE(written.undo_failed);
  // The size comes first, since a leftover tail from the append would show there at once; the
  // bytes then show that the old records are unchanged.
  EXPECT_EQ(std::filesystem::file_size(list), before.size());
  EXPECT_EQ(ReadFileBytes(list), before);
}

}  // namespace
