#include "convert/record_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using convert::RecordReader;
using convert::RecordWriter;
using dos::RecordFile;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

constexpr std::size_t kRecordSize = 893;

// Records that differ in every byte position, so that a misplaced chunk shows.
std::vector<std::uint8_t> Records(std::size_t count) {
  std::vector<std::uint8_t> bytes(count * kRecordSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / kRecordSize);
  return bytes;
}

// Enough records for several chunks and a part-filled last one.
constexpr std::size_t kManyRecords = 3 * (convert::kChunkBytes / kRecordSize) + 7;

TEST(RecordStream, CopiesRecordsInOrderAcrossChunks) {
  ScopedTempDir dir;
  const std::vector<std::uint8_t> source = Records(kManyRecords);
  WriteFileBytes("in", source);
  const RecordFile in = RecordFile::OpenExisting("in", RecordFile::Mode::kReadOnly);
  const RecordFile out = RecordFile::Create("out");
  RecordReader reader(in, kRecordSize, kManyRecords);
  RecordWriter writer(out, kRecordSize);
  for (std::size_t n = 0; n < kManyRecords; ++n) {
    int error = -1;
    const auto record = reader.Next(error);
    ASSERT_EQ(error, dos::kNoError) << n;
    ASSERT_EQ(record.size(), kRecordSize);
    ASSERT_EQ(writer.Append(record), dos::kNoError) << n;
  }
  EXPECT_EQ(writer.Flush(), dos::kNoError);
  EXPECT_EQ(ReadFileBytes("out"), source);
}

TEST(RecordStream, AListThatShrinksIsADiskReadError) {
  ScopedTempDir dir;
  WriteFileBytes("in", Records(kManyRecords));
  const RecordFile in = RecordFile::OpenExisting("in", RecordFile::Mode::kReadOnly);
  RecordReader reader(in, kRecordSize, kManyRecords);
  int error = -1;
  reader.Next(error);
  ASSERT_EQ(error, dos::kNoError);
  std::filesystem::resize_file("in", kRecordSize * kManyRecords / 2);
  std::size_t read = 1;
  while (error == dos::kNoError && read <= kManyRecords) {
    const auto record = reader.Next(error);
    if (error == dos::kNoError) {
      ++read;
    } else {
      EXPECT_TRUE(record.empty());
    }
  }
  EXPECT_EQ(error, dos::kDiskReadError);
  EXPECT_LT(read, kManyRecords);
}

TEST(RecordStream, AWriteTheDiskRefusesIsReported) {
  ScopedTempDir dir;
  std::filesystem::create_symlink("/dev/full", "out");
  const RecordFile out = RecordFile::Create("out");
  ASSERT_TRUE(out.IsOpen());
  RecordWriter writer(out, kRecordSize);
  const std::vector<std::uint8_t> record(kRecordSize, 1);
  int error = dos::kNoError;
  for (std::size_t n = 0; n < kManyRecords && error == dos::kNoError; ++n) error = writer.Append(record);
  EXPECT_EQ(error, dos::kDiskWriteError);  // a full chunk is written before the end
  EXPECT_EQ(writer.Flush(), dos::kNoError);  // nothing is left pending after a failure
}

}  // namespace
