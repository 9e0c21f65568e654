// SPDX-License-Identifier: MIT
// The bulk step's backups and mark: the rotation, a sort whose failed exchange could not
// be taken back, and marks that a crash tore or that are not ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/record_file.h"
#include "netsubs/list_backup.h"
#include "netsubs/netsub_file.h"
#include "netsubs/record_sort.h"
#include "netsubs/sort_file.h"
#include "tests/netsubs/data_sync_probe.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DataSyncProbe;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The records differ in their Net ID alone, so comparing two such lists byte for byte compares
// their IDs and the order of them.
Bytes ListOf(std::vector<int> ids) {
  std::vector<netsubs::NetSubRecord> records;
  for (const int id : ids)
    records.push_back(testing_support::MakeNetSub(static_cast<std::uint8_t>(id), "S", "C"));
  return testing_support::BytesOfRecords(records);
}

// Overwrites from offset 0 and never cuts the file, so `result` must be as long as the list it
// replaces or old records would stay behind it. The ASSERTs leave only this helper: a caller goes
// on after a failed step.
void RunStep(std::string_view name, const Bytes& result) {
  auto list = dos::RecordFile::OpenExisting("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
  netsubs::BulkStep step(list, name);
  ASSERT_TRUE(step.Started().ok());
  ASSERT_TRUE(list.WriteAt(0, result).ok());
  ASSERT_TRUE(step.End().ok());
}

TEST(BulkStep, KeepsThreeBackupsNewestFirstAndWhichStepMadeEach) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", ListOf({1}));
  RunStep(netsubs::kSortStep, ListOf({2}));
  RunStep(netsubs::kImportStep, ListOf({3}));
  RunStep(netsubs::kDeletionStep, ListOf({4}));
  RunStep(netsubs::kReplacementStep, ListOf({5}));
  // Each backup holds the list as it was before a step: the replacement found {4}, the deletion
  // {3} and the import {2}. The sort's backup, {1}, has dropped off the end, as a fourth has no
  // place.
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), ListOf({5}));
  EXPECT_EQ(ReadFileBytes("netsubs.bak"), ListOf({4}));
  EXPECT_EQ(ReadFileBytes("netsubs.bk1"), ListOf({3}));
  EXPECT_EQ(ReadFileBytes("netsubs.bk2"), ListOf({2}));
  // One line for each backup in the same order, naming the step that made it; the sort's line left
  // together with its backup.
  EXPECT_EQ(ReadFileText("netsubs.bki"), "replacement\ndeletion\nimport\n");
  EXPECT_FALSE(fs::exists("netsubs.run"));
  // The five are the list, its three backups and netsubs.bki.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 5) << "nothing else left";
}

// Writes fail from the `fail_from`-th on, the first in part: an exchange whose write failed
// and whose own put-back failed too, as a failing disk does.
class FailingSortFile : public netsubs::SortFile {
 public:
  // `fail_from` counts from 1, because the counter goes up before it is compared. With 3, two
  // writes pass, the third lands but reports an error, and from the fourth on nothing reaches the
  // inner file.
  FailingSortFile(netsubs::SortFile& inner, int fail_from) : inner_(inner), fail_from_(fail_from) {}
  dos::IoResult ReadRecord(std::int32_t number, netsubs::NetSubRecord& into) override {
    return inner_.ReadRecord(number, into);
  }
  dos::IoResult WriteRecord(std::int32_t number, const netsubs::NetSubRecord& from) override {
    if (++writes_ < fail_from_) return inner_.WriteRecord(number, from);
    if (writes_ == fail_from_) {
      inner_.WriteRecord(number, from);  // the bytes landed, the disk said otherwise
      // Runs after the bytes have landed and before the caller hears of the error, so what it
      // changes is in force for all the handling of that error but not for the start of the step.
      if (on_failure) on_failure();
    }
    return {dos::kDiskWriteError, writes_ == fail_from_ ? 163 : 0};
  }
  dos::IoResult SyncData() override { return inner_.SyncData(); }
  std::function<void()> on_failure;

 private:
  netsubs::SortFile& inner_;
  int fail_from_, writes_ = 0;
};

// EXPECT_EXIT runs its statement in a child process. The files the child changes stay for the
// parent to look at, while what it sets in the probe ends with it, so the parent's own put-back
// can flush again.
TEST(BulkStepDeathTest, ASortWhoseFailedExchangeStaysFailedIsPutBackFromItsBackup) {
  struct Case {
    const char* what;
    bool flushes_fail;
    std::string place;
  };
  const Case cases[] = {
      {"at once", false, "netsubs.dat: put back as it was before the sort"},
      {"at the next start, the disk failing", true,
       "netsubs.dat: to be put back as it was before the sort at the next start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    // No record is in its sorted place, so the sort needs at least seven writes and is bound to
    // reach the failing third.
    const Bytes before = ListOf({5, 4, 3, 2, 1, 9, 0});
    WriteFileBytes("netsubs.dat", before);
    // The child starts with a copy of the probe, so anything an earlier test had set must go
    // first.
    DataSyncProbe::Reset();
    EXPECT_EXIT(
        {
          auto list = dos::RecordFile::OpenExisting("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
          netsubs::BulkStep step(list, netsubs::kSortStep);
          netsubs::RecordSortFile real(list);
          FailingSortFile failing(real, 3);
          failing.on_failure = [&] {
            if (c.flushes_fail) DataSyncProbe::Get().fail_with = EIO;
          };
          netsubs::SortNetSubRecords(failing, 7);
        },
        testing::ExitedWithCode(101), "^Runtime error 101 at SortNetSubs \\(" + c.place + "\\)\n$");
    // The mark has to outlast a put-back that could not be flushed, as it is what tells the next
    // start that there is work left.
    EXPECT_EQ(fs::exists("netsubs.run"), c.flushes_fail);
    if (c.flushes_fail) {
      EXPECT_EQ(netsubs::PutBackInterruptedStep().outcome, netsubs::PutBackAtStart::Outcome::kPutBack);
    }
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), before);
    EXPECT_FALSE(fs::exists("netsubs.run"));
  }
}

// A mark torn by a crash before its flush (so before the step wrote) is removed at the
// start, the list untouched; a file of that name that is not a mark is left alone, and no
// step starts over it.
TEST(BulkStep, ATornMarkIsRemovedAtTheStartAndAForeignOneStopsTheSteps) {
  // `removed` decides all that differs between the cases: whether the mark goes, whether a step
  // can then start, and which list netsubs.bak ends up with.
  struct Case {
    const char* what;
    std::string mark;
    bool removed;
  };
  // The torn marks, the empty one included, are beginnings of a real mark, cut at different
  // places; the last text departs from it at the first letter.
  const Case cases[] = {
      {"empty", "", true},
      {"torn in its first line", "tessaringovale bul", true},
      {"torn after it", "tessaringovale bulk step\nso", true},
      {"not a mark", "my notes on the run\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    const Bytes list = ListOf({3, 1, 2});
    WriteFileBytes("netsubs.dat", list);
    WriteFileBytes("netsubs.bak", ListOf({7}));
    WriteFileBytes("netsubs.run", Bytes(c.mark.begin(), c.mark.end()));
    EXPECT_EQ(netsubs::PutBackInterruptedStep().outcome, netsubs::PutBackAtStart::Outcome::kNothing);
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
    EXPECT_EQ(fs::exists("netsubs.run"), !c.removed);
    auto open = dos::RecordFile::OpenExisting("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    const netsubs::BulkStep step(open, netsubs::kSortStep);
    EXPECT_EQ(step.Started().ok(), c.removed);
    if (!c.removed) {
      EXPECT_EQ(step.FailedFile(), "netsubs.run");
    }
    // A step that starts has already copied the list to netsubs.bak, moving {7} on; one that is
    // refused must not have touched the backups.
    EXPECT_EQ(ReadFileBytes("netsubs.bak"), c.removed ? list : ListOf({7}));
  }
}

}  // namespace
