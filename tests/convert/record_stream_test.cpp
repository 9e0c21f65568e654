// SPDX-License-Identifier: MIT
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
  // The multiplier 31 is odd, so neighbouring bytes differ and the pattern repeats only after 256
  // bytes within a record. The added record number makes the same position 36 higher (mod 256) in
  // the next record, as 893 * 31 + 1 = 27684, so a record equals another only 64 places further
  // on.
  std::vector<std::uint8_t> bytes(count * kRecordSize);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 31 + i / kRecordSize);
  return bytes;
}

// Enough records for several chunks and a part-filled last one.
constexpr std::size_t kManyRecords = 3 * (convert::kChunkBytes / kRecordSize) + 7;

// Each record goes straight from the reader to the writer, so the output matches only if both
// cross their chunk borders without losing, repeating or shifting a record.
TEST(RecordStream, CopiesRecordsInOrderAcrossChunks) {
  ScopedTempDir dir;
  const std::vector<std::uint8_t> source = Records(kManyRecords);
  WriteFileBytes("in", source);
  const RecordFile in = RecordFile::OpenExisting("in", RecordFile::Mode::kReadOnly);
  const RecordFile out = RecordFile::Create("out");
  RecordReader reader(in, kRecordSize, kManyRecords);
  RecordWriter writer(out, kRecordSize);
  for (std::size_t n = 0; n < kManyRecords; ++n) {
    ASSERT_TRUE(reader.Next().ok()) << n;
    ASSERT_EQ(reader.Record().size(), kRecordSize);
    ASSERT_TRUE(writer.Append(reader.Record()).ok()) << n;
  }
  // The last chunk is only part-filled, so the flush has to come before the file is read back.
  EXPECT_TRUE(writer.Flush().ok());
  EXPECT_EQ(ReadFileBytes("out"), source);
}

TEST(RecordStream, AListThatShrinksIsADiskReadError) {
  ScopedTempDir dir;
  WriteFileBytes("in", Records(kManyRecords));
  const RecordFile in = RecordFile::OpenExisting("in", RecordFile::Mode::kReadOnly);
  RecordReader reader(in, kRecordSize, kManyRecords);
  ASSERT_TRUE(reader.Next().ok());
  // Halving the file after the first read leaves the reader with a record count that the file can
  // no longer meet.
  std::filesystem::resize_file("in", kRecordSize * kManyRecords / 2);
  std::size_t read = 1;
  dos::IoResult result;
  // Records already held in memory may still be delivered, so the test does not fix where the
  // error comes. The bound on the count ends the loop if no error ever comes, and the last check
  // then fails.
  while (result.ok() && read <= kManyRecords) {
    result = reader.Next();
    if (result.ok()) ++read;
  }
  EXPECT_EQ(result.error, dos::kDiskReadError);
  EXPECT_LT(read, kManyRecords);
}

TEST(RecordStream, AWriteTheDiskRefusesIsReported) {
  ScopedTempDir dir;
  // Opening /dev/full succeeds but writing to it fails for lack of space, so the error can only
  // come from a write.
  std::filesystem::create_symlink("/dev/full", "out");
  const RecordFile out = RecordFile::Create("out");
  ASSERT_TRUE(out.IsOpen());
  RecordWriter writer(out, kRecordSize);
  const std::vector<std::uint8_t> record(kRecordSize, 1);
  dos::IoResult result;
  for (std::size_t n = 0; n < kManyRecords && result.ok(); ++n) result = writer.Append(record);
  EXPECT_EQ(result.error, dos::kDiskWriteError);  // a full chunk is written before the end
  EXPECT_TRUE(writer.Flush().ok());               // nothing is left pending after a failure
}

}  // namespace
