// SPDX-License-Identifier: MIT
// The steps for scripts as cron jobs run them: several at once on one list, beside the
// operator's screens, under flock(1). With --wait every step gets its turn and every
// record goes in once; without it a list in use is said so, with a status of its own,
// and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/lock_holder.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using e2e::ProgramOutput;
using e2e::ProgramRunOptions;
using e2e::RunProgram;
using e2e::WaitForMenu;
using testing_support::BytesOfRecords;
using testing_support::MakeNetSub;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

const std::string kInUse = "tessaringovale: netsubs.dat is in use by another program\n";
constexpr int kInUseStatus = 32;

std::string Program() { return std::filesystem::absolute(TSV_TESSARINGOVALE); }

ProgramOutput RunStep(std::vector<std::string> arguments) {
  ProgramRunOptions options;
  options.arguments = std::move(arguments);
  return RunProgram(Program(), options);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// How often each Net Sub stands in the list.
std::map<std::string, int> NetSubsCounted() {
  const std::vector<std::uint8_t> bytes = ReadFileBytes("netsubs.dat");
  std::map<std::string, int> counted;
  for (std::size_t at = 0; at + 163 <= bytes.size(); at += 163)
    ++counted[std::string(bytes.begin() + static_cast<long>(at) + 2,
                          bytes.begin() + static_cast<long>(at) + 2 + bytes[at + 1])];
  return counted;
}

// Rounds of steps started together by a shell, as cron starts its jobs: in each round,
// two imports (of a record named for the round and the import) or, six wide, three
// imports, a sort, an export and a print to netsubs.txt, all with --wait. A step that
// fails prints a line.
const char* const kRounds = R"(
prog=$1 rounds=$2 width=$3 r=0
while [ $r -lt $rounds ]; do
  r=$((r + 1)) k=0 pids=
  while [ $k -lt $width ]; do
    k=$((k + 1))
    case $k in
      3) "$prog" --wait=60 --sort >/dev/null & ;;
      5) "$prog" --wait=60 --export >export.csv & ;;
      6) "$prog" --wait=60 --print-to-file & ;;
      *) printf 'netid,netsub,comment\r\n%d,r%d-%d,\r\n' $((r % 256)) $r $k >in$k.csv
         "$prog" --wait=60 --import in$k.csv & ;;
    esac
    pids="$pids $!"
  done
  for p in $pids; do wait $p || echo "round $r: a step ended with $?"; done
done
)";

TEST(BusyList, StepsStartedTogetherWithWaitAllSucceedAndEveryRecordGoesInOnce) {
  struct Case {
    int width, rounds;
    std::vector<int> importers;  // the k of the imports of a round
  };
  for (const Case& c : {Case{2, 100, {1, 2}}, Case{6, 30, {1, 2, 4}}}) {
    SCOPED_TRACE(c.width);
    ScopedTempDir dir;
    WriteFileBytes("netsubs.dat", {});
    ProgramRunOptions options;
    options.arguments = {"-c", kRounds, "sh", Program(), std::to_string(c.rounds), std::to_string(c.width)};
    options.bound = 4min;
    const ProgramOutput ran = RunProgram("/bin/sh", options);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "") << "every step succeeded";
    std::map<std::string, int> expected;
    for (int r = 1; r <= c.rounds; ++r)
      for (const int k : c.importers) expected["r" + std::to_string(r) + "-" + std::to_string(k)] = 1;
    EXPECT_EQ(NetSubsCounted(), expected);
  }
}

// Without --wait every step meets a list in use with the message and status of its own,
// and writes nothing: not the list, not the export's FILE, not netsubs.txt. With --wait=1
// it waits that second first.
TEST(BusyList, WithoutWaitAListInUseIsSaidSoAndNothingIsWritten) {
  ScopedTempDir dir;
  const std::vector<std::uint8_t> list = BytesOfRecords({MakeNetSub(9, "Kept", "")});
  WriteFileBytes("netsubs.dat", list);
  WriteText("in.csv", "netid,netsub,comment\r\n1,New,\r\n");
  WriteText("in.na", "; an echolist\r\nORB_NEW  A new area\r\n");
  WriteText("in.bbs", "Board ! Sysop\r\nC:\\MSG\\NEW ORB_NEW 77:1/1\r\n");
  const std::vector<std::vector<std::string>> steps = {
      {"--import", "in.csv"},
      {"--sort"},
      {"--print-to-file"},
      {"--export", "out.csv"},
      {"--export"},
      {"--print"},
      {"--wait=1", "--import=in.csv"},
      {"--import=in.csv", "--replace"},
      {"--restore"},
      {"--import-na", "in.na", "--netid=5"},
      {"--import-areas", "in.bbs", "--netid=5"},
      {"--wait=1", "--import-na=in.na", "--netid=5", "--check"},
      {"--export-na=out.na"},
  };
  for (const auto mode : {dos::RecordFile::Mode::kReadWrite, dos::RecordFile::Mode::kReadOnly}) {
    const testing_support::LockHolder other("netsubs.dat", mode);
    ASSERT_TRUE(other.holding());
    for (const std::vector<std::string>& step : steps) {
      const bool reads = step[0] == "--export" || step[0] == "--print" || step[0] == "--print-to-file" ||
                         step[0].starts_with("--export-na") || step.back() == "--check";
      if (mode == dos::RecordFile::Mode::kReadOnly && reads) continue;  // readers share the list
      SCOPED_TRACE(step[0] + (mode == dos::RecordFile::Mode::kReadOnly ? ", held to read" : ""));
      const ProgramOutput refused = RunStep(step);
      EXPECT_EQ(refused.status, kInUseStatus);
      EXPECT_EQ(refused.err, kInUse);
      EXPECT_EQ(refused.out, "");
      EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
      EXPECT_FALSE(std::filesystem::exists("out.csv"));
      EXPECT_FALSE(std::filesystem::exists("out.na"));
      EXPECT_FALSE(std::filesystem::exists("netsubs.txt"));
      EXPECT_FALSE(std::filesystem::exists("netsubs.bak")) << "not even a backup";
    }
  }
}

// A step that waits gets the list once the other program lets it go.
TEST(BusyList, AStepThatWaitsGoesOnOnceTheListIsLetGo) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", BytesOfRecords({MakeNetSub(9, "Kept", "")}));
  WriteText("in.csv", "netid,netsub,comment\r\n1,New,\r\n");
  testing_support::LockHolder other("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
  ASSERT_TRUE(other.holding());
  std::thread let_go([&other] {
    std::this_thread::sleep_for(300ms);
    other.Release();
  });
  const ProgramOutput imported = RunStep({"--wait=30", "--import", "in.csv"});
  let_go.join();
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(NetSubsCounted(), (std::map<std::string, int>{{"Kept", 1}, {"New", 1}}));
}

// The usual wrapper: flock(1) holds the list for its command, which takes that lock as
// its own; a shared lock cannot stand for a writer's, and a reader under it shares it.
TEST(BusyList, TheFlockWrapperOnTheListHoldsItForTheStep) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", BytesOfRecords({MakeNetSub(9, "Kept", "")}));
  WriteText("in.csv", "netid,netsub,comment\r\n1,New,\r\n");
  const auto flock = [](std::vector<std::string> arguments) {
    ProgramRunOptions options;
    options.arguments = {"-w", "10"};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return RunProgram("/usr/bin/flock", options);
  };
  const ProgramOutput imported = flock({"netsubs.dat", Program(), "--import", "in.csv"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  const ProgramOutput sorted = flock({"netsubs.dat", Program(), "--sort"});
  EXPECT_EQ(sorted.status, 0) << sorted.err;
  EXPECT_EQ(sorted.out, " 2 records sorted \n");
  const ProgramOutput shared_import = flock({"-s", "netsubs.dat", Program(), "--import", "in.csv"});
  EXPECT_EQ(shared_import.status, kInUseStatus);
  EXPECT_EQ(shared_import.err, kInUse);
  const ProgramOutput shared_export = flock({"-s", "netsubs.dat", Program(), "--export"});
  EXPECT_EQ(shared_export.status, 0) << shared_export.err;
  EXPECT_EQ(shared_export.out, "netid,netsub,comment\r\n1,New,\r\n9,Kept,\r\n");
  EXPECT_EQ(NetSubsCounted(), (std::map<std::string, int>{{"Kept", 1}, {"New", 1}}));
}

// A cron import beside the operator's screens: beside the listing (which holds the list
// only while it reads) it goes in at once; beside the sort it waits for the sort, and the
// list ends sorted with every record once.
TEST(BusyList, AnImportBesideTheListingAndTheSort) {
  ScopedTempDir dir;
  constexpr int kRecords = 3000;
  std::vector<netsubs::NetSubRecord> records;
  for (int n = 0; n < kRecords; ++n)
    records.push_back(MakeNetSub(static_cast<std::uint8_t>(200 - n % 200), "s" + std::to_string(n), ""));
  WriteFileBytes("netsubs.dat", BytesOfRecords(records));
  WriteText("listed.csv", "netid,netsub,comment\r\n255,beside the listing,\r\n");
  WriteText("sorted.csv", "netid,netsub,comment\r\n255,beside the sort,\r\n");

  e2e::VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(WaitForMenu(s));
  s.Type("l");
  ASSERT_TRUE(s.WaitForText(5, 8, "200 s0"));
  const ProgramOutput beside_listing = RunStep({"--import", "listed.csv"});
  EXPECT_EQ(beside_listing.status, 0) << beside_listing.err;
  s.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForMenu(s, " List all Net Subs"));

  s.Type("s");
  const ProgramOutput beside_sort = RunStep({"--wait=60", "--import", "sorted.csv"});
  EXPECT_EQ(beside_sort.status, 0) << beside_sort.err;
  ASSERT_TRUE(WaitForMenu(s, " Sort Records"));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);

  const std::vector<std::uint8_t> after = ReadFileBytes("netsubs.dat");
  ASSERT_EQ(after.size(), (kRecords + 2) * 163u);
  std::vector<std::uint8_t> ids;
  for (std::size_t at = 0; at < after.size(); at += 163) ids.push_back(after[at]);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  std::map<std::string, int> expected{{"beside the listing", 1}, {"beside the sort", 1}};
  for (int n = 0; n < kRecords; ++n) expected["s" + std::to_string(n)] = 1;
  EXPECT_EQ(NetSubsCounted(), expected);
}

// The menu's sort meeting a list in use: row 25 says that it waits, and once the other
// program lets the list go the sort runs and the menu comes back; the program goes on.
TEST(BusyList, TheMenusSortWaitsForAListInUse) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", BytesOfRecords({MakeNetSub(2, "b", ""), MakeNetSub(1, "a", "")}));
  testing_support::LockHolder other("netsubs.dat", dos::RecordFile::Mode::kReadOnly);
  ASSERT_TRUE(other.holding());
  e2e::VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(WaitForMenu(s));
  s.Type("s");
  const std::string waiting = "netsubs.dat is in use by another program - waiting ...";
  ASSERT_TRUE(s.WaitForText(40 - static_cast<int>(waiting.size()) / 2, 25, waiting));
  other.Release();
  ASSERT_TRUE(s.WaitForText(30, 20, " 2 records sorted "));
  ASSERT_TRUE(WaitForMenu(s, " Sort Records"));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), BytesOfRecords({MakeNetSub(1, "a", ""), MakeNetSub(2, "b", "")}));
}

}  // namespace
