#include "dos/record_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "dos/dos_error.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using dos::RecordFile;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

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
  RecordFile missing = RecordFile::OpenExisting("data.bin", RecordFile::Mode::kReadWrite);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Opened().error, dos::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists("data.bin"));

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
  EXPECT_TRUE(file.WriteAt(0, b).ok());
  std::array<std::uint8_t, 4> got{};
  EXPECT_TRUE(file.ReadAt(4, got).ok());
  EXPECT_EQ(got, b);

  // Past the end: a read error, with the bytes that were there at the start of the buffer.
  std::array<std::uint8_t, 4> tail{9, 9, 9, 9};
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
  EXPECT_EQ(file.Path(), "usersnew");
  file.Close();
  EXPECT_EQ(std::filesystem::file_size("usersnew"), 0u);
  EXPECT_FALSE(std::filesystem::exists("USERSNEW"));
}

TEST(RecordFile, CreateNewNeverEmptiesAnExistingFile) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", {1, 2, 3});
  RecordFile file = RecordFile::CreateNew("netsubs.dat");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), (std::vector<std::uint8_t>{1, 2, 3}));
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
    const RecordFile refused = RecordFile::Create("netsubs.txt", "netsubs.dat");
    EXPECT_FALSE(refused.IsOpen()) << hard;
    EXPECT_TRUE(refused.IsKeptFile()) << hard;
    EXPECT_EQ(refused.Opened().error, dos::kAccessDenied) << hard;
    EXPECT_EQ(ReadFileBytes("NETSUBS.DAT"), (std::vector<std::uint8_t>{1, 2, 3})) << hard;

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
  RecordFile file = RecordFile::Create("USERSNEW");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Opened().error, dos::kAccessDenied);
}

TEST(RecordFile, AFullDiskIsADiskWriteError) {
  ScopedTempDir dir;
  std::filesystem::create_symlink("/dev/full", "netsubs.txt");
  RecordFile file = RecordFile::Create("netsubs.txt");
  ASSERT_TRUE(file.IsOpen());
  const std::array<std::uint8_t, 3> bytes{1, 2, 3};
  EXPECT_EQ(file.WriteAt(0, bytes).error, dos::kDiskWriteError);
}

// Readers share the file; a writer has it alone. Two open files in one process stand
// against each other as two processes do.
TEST(RecordFile, ReadersShareTheFileAndAWriterHasItAlone) {
  using Mode = RecordFile::Mode;
  struct Case {
    Mode held, asked;
    bool opens;
  };
  const Case cases[] = {
      {Mode::kReadOnly, Mode::kReadOnly, true},
      {Mode::kReadOnly, Mode::kReadWrite, false},
      {Mode::kReadWrite, Mode::kReadOnly, false},
      {Mode::kReadWrite, Mode::kReadWrite, false},
  };
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", {1});
  for (const Case& c : cases) {
    RecordFile held = RecordFile::OpenExisting("netsubs.dat", c.held);
    ASSERT_TRUE(held.IsOpen());
    const RecordFile asked = RecordFile::OpenExisting("NETSUBS.DAT", c.asked);
    EXPECT_EQ(asked.IsOpen(), c.opens) << int(c.held) << int(c.asked);
    EXPECT_EQ(asked.Opened().error, c.opens ? dos::kNoError : dos::kAccessDenied)
        << int(c.held) << int(c.asked);
    held.Close();
    EXPECT_TRUE(RecordFile::OpenExisting("netsubs.dat", c.asked).IsOpen()) << "after the holder closed";
  }
}

TEST(RecordFile, ReadOnlyOpenRefusesWrites) {
  ScopedTempDir dir;
  WriteFileBytes("data", {1});
  RecordFile file = RecordFile::OpenExisting("data", RecordFile::Mode::kReadOnly);
  ASSERT_TRUE(file.IsOpen());
  const std::array<std::uint8_t, 1> byte{2};
  EXPECT_NE(file.WriteAt(0, byte).error, dos::kNoError);
  EXPECT_EQ(ReadFileBytes("data"), std::vector<std::uint8_t>{1});
}

}  // namespace

namespace {

TEST(RecordFile, CreateKnowsTheKeptFileInAnySpelling) {
  ScopedTempDir dir;
  WriteFileBytes("USERS", {1});
  WriteFileBytes("other", {1});
  std::filesystem::create_symlink("USERS", "usersnew");
  EXPECT_TRUE(RecordFile::Create("USERSNEW", "Users").IsKeptFile());
  EXPECT_FALSE(RecordFile::Create("other", "users").IsKeptFile());
  EXPECT_FALSE(RecordFile::Create("new", "missing").IsKeptFile());
  EXPECT_EQ(ReadFileBytes("USERS"), std::vector<std::uint8_t>{1});
}

}  // namespace

// An append of several records goes after the last whole record, over a partial one, and
// is all or nothing: a disk that takes only part of it (or none) leaves the file exactly
// as it was, the partial record included.
TEST(RecordFile, AppendRecordsIsAllOrNothing) {
  constexpr std::size_t kSize = 4;
  const std::vector<std::uint8_t> before{1, 1, 1, 1, 2, 2, 2, 2, 9, 9, 9};  // two records and a partial one
  const std::vector<std::uint8_t> added{3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
  struct Case {
    const char* what;
    rlim_t limit;
    dos::ErrorCode error;
  };
  const Case cases[] = {
      {"room for all", RLIM_INFINITY, dos::kNoError},
      {"room for one and a half", 14, dos::kDiskWriteError},
      {"no room beyond the file", 11, dos::kDiskWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteFileBytes("list.dat", before);
    const RecordFile file = RecordFile::OpenExisting("list.dat", RecordFile::Mode::kReadWrite);
    std::int64_t first = -1;
    dos::IoResult result;
    {
      testing_support::FileSizeLimit limit(c.limit);
      result = file.AppendRecords(kSize, added, first);
    }
    EXPECT_EQ(result.error, c.error);
    if (c.error == dos::kNoError) {
      EXPECT_EQ(first, 2);
      std::vector<std::uint8_t> after(before.begin(), before.begin() + 8);
      after.insert(after.end(), added.begin(), added.end());
      EXPECT_EQ(ReadFileBytes("list.dat"), after);
    } else {
      EXPECT_EQ(first, -1);
      EXPECT_EQ(ReadFileBytes("list.dat"), before);
    }
  }
}
