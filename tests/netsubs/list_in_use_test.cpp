// SPDX-License-Identifier: MIT
// The menu's sort and print meeting a list that another program holds: they wait for it a
// while, saying so on row 25, and when it stays held say that until a key and go back,
// instead of ending the program.
#include "netsubs/list_in_use.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/printer_stream.h"
#include "netsubs/record_sort.h"
#include "tests/support/lock_holder.h"
#include "tests/support/netsub_records.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LockHolder;
using testing_support::MakeNetSub;
using testing_support::ReadFileBytes;
using testing_support::RowText;
using testing_support::ScopedTempDir;
using testing_support::ScriptedTerminal;

// Runs the sort and the print through RunWaitingForList while a LockHolder has netsubs.dat open,
// once with a hold that outlasts the wait and once with one released during it. Both tests take
// the steps from one table, give each a directory of its own and set the list up before the holder
// opens it. The outcome is read from the files left behind and from the scripted terminal, which
// keeps a snapshot for each key waited for.
const std::string kInUse = "netsubs.dat is in use by another program - press a key";

std::vector<std::uint8_t> Descending() {
  // In falling order, so that a sort must change the bytes: a file that still reads 3, 2, 1 has
  // not been sorted.
  return testing_support::BytesOfRecords(
      {MakeNetSub(3, "c", ""), MakeNetSub(2, "b", ""), MakeNetSub(1, "a", "")});
}

// The sort and the print to netsubs.txt, as the menu runs them.
struct Step {
  const char* what;
  // A plain function pointer; the lambdas in the table convert to it because they capture nothing.
  bool (*run)(ui::Toolkit&);
};
const Step kSteps[] = {
    {"sort", [](ui::Toolkit& toolkit) { return netsubs::SortNetSubs(toolkit); }},
    {"print to netsubs.txt",
     [](ui::Toolkit&) {
       netsubs::PrinterStream none;
       return netsubs::PrintNetSubs(netsubs::ListingTarget::kNetsubsTxt, none);
     }},
};

TEST(RunWaitingForList, AListThatStaysHeldIsSaidSoUntilAKeyAndNothingIsDone) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    ScopedTempDir dir;
    testing_support::WriteFileBytes("netsubs.dat", Descending());
    netsubs::NetSubList list;
    netsubs::EnsureNetSubFile(list);
    const LockHolder other("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    ASSERT_TRUE(other.holding());
    ScriptedTerminal terminal({'x'});
    ui::Toolkit toolkit(terminal);
    // The holder keeps the list to the end of the round, so the wait can only run out; 50 ms keeps
    // that quick.
    netsubs::RunWaitingForList(
        toolkit, [&] { return step.run(toolkit); }, 50ms);
    ASSERT_EQ(terminal.snapshots().size(), 1u) << "one wait for a key, under the message";
    EXPECT_EQ(RowText(terminal.snapshots()[0], 25, 13, 66), kInUse);
    EXPECT_NE(
        RowText(toolkit.screen(), 25, 1, 80).find("netsubs.dat is in use by another program - waiting ..."),
        std::string::npos)
        << "row 25 as the wait left it";
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), Descending());
    EXPECT_FALSE(std::filesystem::exists("netsubs.txt"));
  }
}

TEST(RunWaitingForList, AListLetGoDuringTheWaitIsSortedOrPrinted) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    ScopedTempDir dir;
    testing_support::WriteFileBytes("netsubs.dat", Descending());
    netsubs::NetSubList list;
    netsubs::EnsureNetSubFile(list);
    LockHolder other("netsubs.dat", dos::RecordFile::Mode::kReadOnly);
    ASSERT_TRUE(other.holding());
    // Started after the last ASSERT before the join: a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the process.
    std::thread let_go([&other] {
      std::this_thread::sleep_for(100ms);
      other.Release();
    });
    ScriptedTerminal terminal;
    ui::Toolkit toolkit(terminal);
    netsubs::RunWaitingForList(
        toolkit, [&] { return step.run(toolkit); }, 30s);
    let_go.join();
    EXPECT_TRUE(terminal.snapshots().empty()) << "no message to wait under";
    // The branch goes by the name in kSteps: a sort under another name would be expected to write
    // netsubs.txt.
    if (std::string(step.what) == "sort") {
      EXPECT_EQ(ReadFileBytes("netsubs.dat"),
                testing_support::BytesOfRecords(
                    {MakeNetSub(1, "a", ""), MakeNetSub(2, "b", ""), MakeNetSub(3, "c", "")}));
    } else {
      EXPECT_TRUE(std::filesystem::exists("netsubs.txt"));
    }
  }
}

}  // namespace
