// SPDX-License-Identifier: MIT
// --import FILE --replace: the list becomes exactly the CSV's records, as the same file
// (owner, group, mode, links), after a backup, and a kill -9 at any moment leaves the old
// list or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::ProgramOutput;
using e2e::ProgramRunOptions;
using testing_support::BytesOfRecords;
using testing_support::MakeNetSub;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

std::string Program() { return std::filesystem::absolute(TSV_TESSARINGOVALE); }

ProgramOutput RunStep(std::vector<std::string> arguments) {
  ProgramRunOptions options;
  options.arguments = std::move(arguments);
  return e2e::RunProgram(Program(), options);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(ReplaceStep, TheListBecomesTheCsvsRecordsAsTheSameFile) {
  ScopedTempDir dir;
  WriteFileBytes("NetSubs.Dat", BytesOfRecords({MakeNetSub(9, "Old", ""), MakeNetSub(8, "Gone", "")}));
  std::filesystem::create_hard_link("NetSubs.Dat", "linked.dat");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("NetSubs.Dat", 65534, 65534), 0);
  }
  ASSERT_EQ(chmod("NetSubs.Dat", 0640), 0);
  struct stat before;
  ASSERT_EQ(stat("NetSubs.Dat", &before), 0);
  WriteText("in.csv", "netid;netsub;comment\r\n1;New;one\r\n");

  const ProgramOutput checked = RunStep({"--check=in.csv", "--replace"});
  EXPECT_EQ(checked.out, "1 record would replace the 2 of NetSubs.Dat\n");
  const ProgramOutput replaced = RunStep({"--import", "in.csv", "--replace"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(replaced.out + replaced.err, "");
  const std::vector<std::uint8_t> now = BytesOfRecords({MakeNetSub(1, "New", "one")});
  EXPECT_EQ(ReadFileBytes("NetSubs.Dat"), now);
  EXPECT_EQ(ReadFileBytes("linked.dat"), now) << "the other link is the same file";
  EXPECT_EQ(ReadFileBytes("netsubs.bak"),
            BytesOfRecords({MakeNetSub(9, "Old", ""), MakeNetSub(8, "Gone", "")}));
  struct stat after;
  ASSERT_EQ(stat("NetSubs.Dat", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_FALSE(std::filesystem::exists("netsubs.dat")) << "no second spelling of the list";

  WriteText("empty.csv", "netid,netsub,comment\r\n");
  EXPECT_EQ(RunStep({"--import=empty.csv", "--replace"}).status, 0);
  EXPECT_EQ(ReadFileBytes("NetSubs.Dat"), std::vector<std::uint8_t>{}) << "a header alone empties it";
}

// A kill -9 while the replacement runs, at a different moment each time: the next step
// finds the old list or the new one (put back at its start when the step was cut off),
// never a mix.
TEST(ReplaceStep, AKillAtAnyMomentLeavesTheOldListOrTheNew) {
  using namespace std::chrono_literals;
  ScopedTempDir dir;
  std::vector<netsubs::NetSubRecord> old_records, new_records;
  std::string csv = "netid,netsub,comment\r\n";
  for (int n = 0; n < 20000; ++n) {
    old_records.push_back(MakeNetSub(static_cast<std::uint8_t>(n % 256), "old " + std::to_string(n), ""));
    new_records.push_back(MakeNetSub(static_cast<std::uint8_t>(n % 200), "new " + std::to_string(n), "x"));
    csv += std::to_string(n % 200) + ",new " + std::to_string(n) + ",x\r\n";
  }
  const std::vector<std::uint8_t> old_list = BytesOfRecords(old_records),
                                  new_list = BytesOfRecords(new_records);
  WriteText("in.csv", csv);
  // How long a whole replacement takes here, so that the kills spread over all of it.
  WriteFileBytes("netsubs.dat", old_list);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunStep({"--import", "in.csv", "--replace"}).status, 0);
  const auto whole = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(ReadFileBytes("netsubs.dat"), new_list);
  constexpr int kRounds = 12;
  int old_seen = 0, new_seen = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    WriteFileBytes("netsubs.dat", old_list);
    const pid_t child = fork();
    if (child == 0) {
      execl(Program().c_str(), "tessaringovale", "--import", "in.csv", "--replace",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(whole * 3 * (round + 1) / (2 * kRounds));  // up to 1.5 times it
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const ProgramOutput exported = RunStep({"--check=in.csv"});  // any start puts a cut-off step back
    EXPECT_EQ(exported.status, 0) << exported.err;
    const std::vector<std::uint8_t> after = ReadFileBytes("netsubs.dat");
    EXPECT_TRUE(after == old_list || after == new_list) << after.size() << " bytes";
    old_seen += after == old_list;
    new_seen += after == new_list;
    EXPECT_FALSE(std::filesystem::exists("netsubs.run")) << "no step is left marked as running";
  }
  RecordProperty("old", old_seen);
  RecordProperty("new", new_seen);
}

}  // namespace
