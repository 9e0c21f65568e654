// SPDX-License-Identifier: MIT
// An import whose flush fails ends with its runtime error, and the list is as it was: the
// append is taken back, or, when even that fails, the backup made before the import goes
// back over it, at once or at the next start; the runtime error says which.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "netsubs/list_backup.h"
#include "netsubs/script_steps.h"
#include "tests/netsubs/data_sync_probe.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DataSyncProbe;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// The flushes of an import, in order: the backup, the backup index, the mark, then the
// append (4), its undo (5) and what follows.
constexpr int kAppendFlush = 4;

TEST(ImportListStepDeathTest, AFailedFlushLeavesTheListAsItWas) {
  struct Case {
    const char* what;
    std::set<int> failing;  // flush calls that fail; 0 stands for every one from the append on
    std::string err;
    bool mark_stays;
  };
  const Case cases[] = {
      {"the append's flush failing, its undo flushed",
       {kAppendFlush},
       "^Runtime error 101 at ImportNetSubs \\(netsubs.dat\\)\n$",
       false},
      {"the undo's flush failing too: the backup goes back",
       {kAppendFlush, kAppendFlush + 1},
       "^Runtime error 101 at ImportNetSubs \\(netsubs.dat: put back as it was before the import\\)\n$",
       false},
      {"every flush failing: put back at the next start",
       {0},
       "^Runtime error 101 at ImportNetSubs \\(netsubs.dat: to be put back as it was before the import at "
       "the "
       "next start\\)\n$",
       true},
      {"the backup's flush failing: the import does not start",
       {1},
       "^Runtime error 101 at ImportNetSubs \\(netsubs.bak\\)\n$",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    const std::vector<std::uint8_t> list =
        testing_support::BytesOfRecords({testing_support::MakeNetSub(1, "Held", "")});
    WriteFileBytes("netsubs.dat", list);
    const std::string csv = "netid,netsub,comment\r\n2,Two,\r\n3,Three,\r\n";
    WriteFileBytes("in.csv", std::vector<std::uint8_t>(csv.begin(), csv.end()));
    DataSyncProbe::Reset();
    DataSyncProbe& probe = DataSyncProbe::Get();
    probe.on_call = [&] {
      const bool fails =
          c.failing.contains(probe.calls) || (c.failing.contains(0) && probe.calls >= kAppendFlush);
      probe.fail_with = fails ? ENOSPC : 0;
    };
    EXPECT_EXIT(netsubs::ImportListStep("in.csv"), testing::ExitedWithCode(101), c.err);
    DataSyncProbe::Reset();
    EXPECT_EQ(std::filesystem::exists(netsubs::kBulkStepMarkName), c.mark_stays);
    if (c.mark_stays) {
      EXPECT_EQ(netsubs::PutBackInterruptedStep().outcome, netsubs::PutBackAtStart::Outcome::kPutBack);
    }
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
    EXPECT_FALSE(std::filesystem::exists(netsubs::kBulkStepMarkName));
  }
}

// SIGTERM during the write (here: at its flush) ends the import by that signal, but only
// once standard error has said what went into the list, so that a retry is not blind; one
// that comes while the backup is made ends it with nothing written. Also for --replace.
TEST(ImportListStepDeathTest, ASignalDuringTheWriteEndsItAfterSayingWhatWasWritten) {
  const std::vector<std::uint8_t> list =
      testing_support::BytesOfRecords({testing_support::MakeNetSub(1, "Held", "")});
  struct Case {
    const char* what;
    bool replace;
    off_t flushed_size;  // of the file whose flush the signal comes at
    std::string err;
    std::size_t records_after;
  };
  const Case cases[] = {
      {"during the write", false, 3 * 163, "^tessaringovale: netsubs.dat: 2 records added, numbers 2 to 3\n$",
       3},
      {"during the backup", false, 163, "^$", 1},
      {"during a replacement", true, 2 * 163, "^tessaringovale: netsubs.dat: replaced by 2 records\n$", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteFileBytes("netsubs.dat", list);
    const std::string csv = "netid,netsub,comment\r\n2,Two,\r\n3,Three,\r\n";
    WriteFileBytes("in.csv", std::vector<std::uint8_t>(csv.begin(), csv.end()));
    DataSyncProbe& probe = DataSyncProbe::Get();
    probe.on_call = [&probe, &c] {
      if (probe.size_at_last_call == c.flushed_size) raise(SIGTERM);
    };
    EXPECT_EXIT(
        {
          std::signal(SIGTERM, SIG_DFL);
          netsubs::ImportListStep("in.csv", {false, c.replace});
        },
        testing::KilledBySignal(SIGTERM), c.err);
    EXPECT_EQ(ReadFileBytes("netsubs.dat").size(), c.records_after * 163u);
    EXPECT_FALSE(std::filesystem::exists(netsubs::kBulkStepMarkName)) << "the step ended before the signal";
    DataSyncProbe::Reset();
  }
}

}  // namespace
