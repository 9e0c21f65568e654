// SPDX-License-Identifier: MIT
// An import whose flush fails ends with its runtime error. The records are taken back
// first; when even that fails, a line before the runtime error says that they may be in
// the list, since the runtime error alone reads as "nothing written".
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "netsubs/script_steps.h"
#include "tests/netsubs/data_sync_probe.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DataSyncProbe;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

TEST(ImportListStepDeathTest, AFailedFlushIsTakenBackOrSaidToBeMaybeInTheList) {
  struct Case {
    const char* what;
    bool undo_flush_fails;
    std::string err;
  };
  const Case cases[] = {
      {"the undo flushed", false, "^Runtime error 101 at ImportNetSubs \\(netsubs.dat\\)\n$"},
      {"the undo's flush failing too", true,
       "^tessaringovale: netsubs.dat: the records could not be taken back and may be in the list from "
       "record 2 on\nRuntime error 101 at ImportNetSubs \\(netsubs.dat\\)\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    const std::vector<std::uint8_t> list =
        testing_support::BytesOfRecords({testing_support::MakeNetSub(1, "Held", "")});
    WriteFileBytes("netsubs.dat", list);
    const std::string csv = "netid,netsub,comment\r\n2,Two,\r\n3,Three,\r\n";
    WriteFileBytes("in.csv", std::vector<std::uint8_t>(csv.begin(), csv.end()));
    DataSyncProbe& probe = DataSyncProbe::Get();
    probe.fail_with = ENOSPC;
    probe.on_call = [&] {
      if (!c.undo_flush_fails && probe.calls > 1) probe.fail_with = 0;
    };
    EXPECT_EXIT(netsubs::ImportListStep("in.csv"), testing::ExitedWithCode(101), c.err);
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), list) << "the records were taken back";
    DataSyncProbe::Reset();
  }
}

// SIGTERM during the write (here: at its flush) ends the import by that signal, but only
// once standard error has said what went into the list, so that a retry is not blind.
TEST(ImportListStepDeathTest, ASignalDuringTheWriteEndsItAfterSayingWhatWasWritten) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat",
                 testing_support::BytesOfRecords({testing_support::MakeNetSub(1, "Held", "")}));
  const std::string csv = "netid,netsub,comment\r\n2,Two,\r\n3,Three,\r\n";
  WriteFileBytes("in.csv", std::vector<std::uint8_t>(csv.begin(), csv.end()));
  DataSyncProbe::Get().on_call = [] { raise(SIGTERM); };
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, SIG_DFL);
        netsubs::ImportListStep("in.csv");
      },
      testing::KilledBySignal(SIGTERM), "^tessaringovale: netsubs.dat: 2 records added, numbers 2 to 3\n$");
  EXPECT_EQ(ReadFileBytes("netsubs.dat").size(), 3 * 163u);
  DataSyncProbe::Reset();
}

}  // namespace
