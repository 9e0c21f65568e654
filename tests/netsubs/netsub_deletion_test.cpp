// SPDX-License-Identifier: MIT
#include "netsubs/netsub_deletion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netsubs/list_backup.h"
#include "netsubs/netsub_file.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::BytesOfRecords;
using testing_support::NumberedNetSubs;
using testing_support::ReadFileBytes;
using Bytes = std::vector<std::uint8_t>;

// Everything after the record moves up, in pieces when the list is long, and the bytes of
// a trailing partial record (other software, a cut-off write) go along unchanged.
TEST(DeleteNetSub, MovesEveryByteAfterTheRecordUpByOneRecord) {
  netsubs::NetSubList netsub_list;
  struct Case {
    const char* what;
    int records;
    int deleted;
    std::size_t partial;  // bytes of a partial record after the last whole one
  };
  const Case cases[] = {
      {"a list longer than the pieces it moves in", 1000, 1, 0},
      {"a trailing partial record", 4, 1, 74},
      {"the last record before a partial one", 4, 3, 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScopedTempDir dir;
    const auto records = NumberedNetSubs(c.records);
    Bytes before = BytesOfRecords(records);
    const Bytes partial(c.partial, 0xA5);
    before.insert(before.end(), partial.begin(), partial.end());
    testing_support::WriteFileBytes("netsubs.dat", before);
    netsubs::EnsureNetSubFile(netsub_list);

    ASSERT_TRUE(netsubs::DeleteNetSub(netsub_list, c.deleted, records[c.deleted]).ok());
    auto kept = records;
    kept.erase(kept.begin() + c.deleted);
    Bytes after = BytesOfRecords(kept);
    after.insert(after.end(), partial.begin(), partial.end());
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), after);
    EXPECT_EQ(ReadFileBytes("netsubs.bak"), before);
    EXPECT_EQ(testing_support::ReadFileText("netsubs.bki"), "deletion\n");
  }
}

// "Record not deleted: REASON - press a key" fits row 25 whatever the reason.
TEST(DeleteNetSub, EveryReasonFitsRow25) {
  using Outcome = netsubs::NetSubDeletion::Outcome;
  for (const Outcome outcome :
       {Outcome::kNotDeleted, Outcome::kChangedElsewhere, Outcome::kInUse, Outcome::kPutBackAtNextStart})
    for (const dos::ErrorCode error : {dos::kFileNotFound, dos::kTooManyOpenFiles, dos::kAccessDenied,
                                       dos::kInsufficientMemory, dos::kDiskReadError, dos::kDiskWriteError,
                                       dos::kDriveNotReady, dos::kDeviceWriteFault, dos::kGeneralFailure})
      for (const std::string file : {"", "netsubs.bak", "netsubs.bki", "netsubs.run"}) {
        const std::string reason = netsubs::ReasonOf({outcome, error, file});
        EXPECT_FALSE(reason.empty());
        EXPECT_LE(("Record not deleted: " + reason + " - press a key").size(), 76u) << reason;
      }
}

}  // namespace
