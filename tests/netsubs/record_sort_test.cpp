// SPDX-License-Identifier: MIT
#include "netsubs/record_sort.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos_error.h"
#include "dos/signals.h"
#include "netsubs/netsub_file.h"
#include "netsubs/sort_file.h"
#include "tests/netsubs/netsub_screen_fixture.h"
#include "tests/netsubs/read_only_mount.h"
#include "tests/support/counting_sort_file.h"
#include "tests/support/lock_holder.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using netsubs::NetSubRecord;
using testing_support::ReadFileBytes;
using testing_support::RowText;
using testing_support::ScopedTempDir;
using testing_support::ScriptedTerminal;
using testing_support::WriteFileBytes;

// Checks the sort of netsubs.dat by Net ID: the order it gives, the reads, writes and flushes it
// makes, the count line it shows, and the state of the list after a failed call or a signal. Tests
// write records named by letter into a list in a temporary directory, sort them, then read the
// file back and compare the letters. SortThroughHooks puts a WatchedFile between the sort and the
// real file, to step in before a call or make it fail, and a counter around that. Where the sort
// ends the process it runs in a death test's child, and the parent then examines the file left
// behind.
NetSubRecord Record(std::uint8_t id, const std::string& sub) {
  return testing_support::MakeNetSub(id, sub, "comment of " + sub);
}

// Records named by letter, A for the first: the names show where each one ended.
std::vector<NetSubRecord> Lettered(const std::vector<int>& ids) {
  std::vector<NetSubRecord> records;
  // The letter follows the position and not the id: {9, 3} gives A with 9 and B with 3, so sorting
  // them yields "BA".
  for (std::size_t n = 0; n < ids.size(); ++n)
    records.push_back(Record(static_cast<std::uint8_t>(ids[n]), std::string(1, static_cast<char>('A' + n))));
  return records;
}

void WriteList(const std::vector<NetSubRecord>& records) { testing_support::WriteNetSubList(records); }

// The whole records of the list, in file order.
std::vector<std::string> StoredRecords() {
  const std::vector<std::uint8_t> bytes = ReadFileBytes("netsubs.dat");
  std::vector<std::string> records;
  // The bound takes whole records only. A file of 200 bytes yields one, and its last 37 bytes are
  // left out.
  for (std::size_t at = 0; at + netsubs::kNetSubRecordSize <= bytes.size(); at += netsubs::kNetSubRecordSize)
    records.emplace_back(bytes.begin() + at, bytes.begin() + at + netsubs::kNetSubRecordSize);
  return records;
}

std::string Names(const std::vector<std::string>& stored) {
  std::string names;
  // Offset 2 is the first character of NetSub, behind the Net ID and the length byte.
  for (const std::string& record : stored) names += record[2];
  return names;
}

// Each record as "NetId NetSub/Comment", sorted: equal for two lists that are
// permutations of each other, and short to read when they are not.
std::vector<std::string> SortedSummaries(const std::vector<std::string>& stored) {
  std::vector<std::string> summaries;
  for (const std::string& bytes : stored) {
    NetSubRecord r;
    std::memcpy(&r, bytes.data(), sizeof r);
    summaries.push_back(std::to_string(r.NetId) + " " + std::string(r.NetSub.view()) + "/" +
                        std::string(r.Comment.view()));
  }
  std::sort(summaries.begin(), summaries.end());
  return summaries;
}

// The real list file, with a hook run before every call: tests count, watch the screen,
// or break a call there.
class WatchedFile : public netsubs::SortFile {
 public:
  // Holds a reference, so the wrapped file has to outlive this object.
  explicit WatchedFile(netsubs::SortFile& inner) : inner_(inner) {}
  dos::IoResult ReadRecord(std::int32_t number, NetSubRecord& into) override {
    if (before_read) before_read();
    return inner_.ReadRecord(number, into);
  }
  dos::IoResult WriteRecord(std::int32_t number, const NetSubRecord& from) override {
    // Counted before the comparison, so 1 means the first write and the default 0 matches none.
    // Writes after the failed one go through again, which lets the sort put back what it had
    // already changed.
    ++writes;
    if (fail_write == writes) {
      // A write the disk takes only in part: the first `taken` bytes land.
      if (taken > 0) inner_.WriteRecord(number, Prefix(number, from));
      // Returns before the before_write hook, which therefore does not run for the failing write.
      return {failure, taken};
    }
    if (before_write) before_write();
    return inner_.WriteRecord(number, from);
  }
  dos::IoResult SyncData() override {
    // A failure set here is reported without flushing the real file.
    if (sync_failure != dos::kNoError) return {sync_failure, 0};
    return inner_.SyncData();
  }

  std::function<void()> before_read, before_write;
  int writes = 0;
  int fail_write = 0;  // the write (counted from 1) that fails
  dos::ErrorCode failure = dos::kDiskWriteError;
  std::int64_t taken = 0;
  dos::ErrorCode sync_failure = dos::kNoError;

 private:
  // Builds what a write cut short leaves behind. With taken at 50, the first 50 bytes are new and
  // the other 113 are those already stored. It reads through the inner file, so the read hook does
  // not run.
  NetSubRecord Prefix(std::int32_t number, const NetSubRecord& from) {
    NetSubRecord mixed;
    inner_.ReadRecord(number, mixed);
    std::memcpy(&mixed, &from, static_cast<std::size_t>(taken));
    return mixed;
  }
  netsubs::SortFile& inner_;
};

struct Calls {
  std::int64_t reads = 0, writes = 0, syncs = 0, writes_before_last_sync = 0;
};

// Sorts netsubs.dat as SortNetSubs does, through `arrange`'s hooks; the calls it made.
template <typename Arrange>
Calls SortThroughHooks(ui::Toolkit& toolkit, Arrange arrange) {
  auto list = dos::RecordFile::OpenExisting("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
  EXPECT_TRUE(list.IsOpen());
  netsubs::RecordSortFile real(list);
  WatchedFile watched(real);
  arrange(watched);
  // The counter is outermost, so it sees the calls as the sort makes them, those that WatchedFile
  // fails included.
  testing_support::CountingSortFile counting(watched);
  // The division drops a partial record at the end, so the sort is not told of it.
  const auto count = static_cast<std::int32_t>(list.Size().count / netsubs::kNetSubRecordSize);
  netsubs::ShowSortCountLine(toolkit, count);
  netsubs::SortNetSubRecords(counting, count);
  return {counting.reads, counting.writes, counting.syncs, counting.writes_before_last_sync};
}

TEST(SortNetSubs, MakesTheComparisonsAndExchangesOfShellsMethod) {
  struct Case {
    std::vector<int> ids;
    const char* names_after;
    std::int64_t comparisons, exchanges;
  };
  // The figures fit gaps of half the count, halved down to 1. For {5, 4, 3, 2, 1} gap 2 makes four
  // comparisons and four exchanges, which already gives 1 to 5; gap 1 adds four comparisons and no
  // exchange, so 8 and 4. The same list in order needs 3 + 4 = 7 comparisons.
  const Case cases[] = {
      {{}, "", 0, 0},
      {{4}, "A", 0, 0},
      {{9, 3}, "BA", 1, 1},
      {{5, 4, 3, 2, 1}, "EDCBA", 8, 4},
      {{1, 2, 3, 4, 5}, "ABCDE", 7, 0},
      {{1, 2, 0, 1}, "CDAB", 5, 2},  // not stable: D (1) now stands before A (1)
      {{3, 3, 3}, "ABC", 2, 0},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteList(Lettered(c.ids));
    ScriptedTerminal terminal;
    ui::Toolkit toolkit(terminal);
    const Calls counted = SortThroughHooks(toolkit, [](WatchedFile&) {});
    EXPECT_EQ(Names(StoredRecords()), c.names_after) << c.names_after;
    // A comparison reads both of its records and an exchange writes both back.
    EXPECT_EQ(counted.reads, 2 * c.comparisons) << c.names_after;
    EXPECT_EQ(counted.writes, 2 * c.exchanges) << c.names_after;
    // Flushed once, after the last exchange; a list that was not changed is not flushed.
    EXPECT_EQ(counted.syncs, c.exchanges > 0 ? 1 : 0) << c.names_after;
    // With one flush this demands that all writes came before it; with none both sides are 0.
    EXPECT_EQ(counted.writes_before_last_sync, counted.writes * counted.syncs) << c.names_after;
  }
}

TEST(SortNetSubs, ShowsTheCountLineBeforeTheFirstComparison) {
  for (const int count : {0, 1, 12}) {
    ScopedTempDir dir;
    WriteList(Lettered(std::vector<int>(static_cast<std::size_t>(count), 1)));
    ScriptedTerminal terminal;
    ui::Toolkit toolkit(terminal);
    const std::string line = std::string(" ").append(std::to_string(count)).append(" records sorted ");
    // A marker for "not reached": lists of 0 or 1 records need no comparison, so the read hook
    // does not run for them.
    std::string seen_at_first_read = "no read";
    SortThroughHooks(toolkit, [&](WatchedFile& file) {
      file.before_read = [&] {
        // The hook runs before every read, and the screen at the first one is what counts.
        if (seen_at_first_read != "no read") return;
        // On the terminal, not only in the cell buffer: the sort may take long.
        seen_at_first_read = terminal.presented().empty()
                                 ? "nothing presented"
                                 : RowText(terminal.presented().back(), 20, 30, 29 + line.size());
      };
    });
    if (count > 1) {
      EXPECT_EQ(seen_at_first_read, line);
    }
    // The line starts at column 30 and has a blank at each end: " 12 records sorted " is 19
    // characters and ends at column 48.
    EXPECT_EQ(RowText(toolkit.screen(), 20, 30, 29 + line.size()), line);
    EXPECT_EQ(toolkit.screen().At(30, 20), (ui::Cell{' ', ui::kWhite, ui::kBlue}));
    EXPECT_EQ(toolkit.screen().At(30 + line.size(), 20), ui::Cell{}) << "nothing after the line";
  }
}

TEST(SortNetSubs, SortsTheListFileInPlaceAndKeepsATrailingPartialRecord) {
  ScopedTempDir dir;
  std::vector<std::uint8_t> bytes = testing_support::BytesOfRecords(Lettered({200, 7, 7, 0, 255, 13}));
  // Four bytes behind six whole records, 982 in all. They do not make up a record, so the sort
  // must leave them in place.
  bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
  WriteFileBytes("netsubs.dat", bytes);
  ScriptedTerminal terminal;
  ui::Toolkit toolkit(terminal);
  netsubs::SortNetSubs(toolkit);
  const std::vector<std::string> after = StoredRecords();
  std::string ids;
  // The cast matters where char is signed: without it 200 would print as -56 and 255 as -1.
  for (const std::string& record : after) ids += std::to_string(static_cast<std::uint8_t>(record[0])) + ",";
  EXPECT_EQ(ids, "0,7,7,13,200,255,");
  const std::vector<std::uint8_t> written = ReadFileBytes("netsubs.dat");
  EXPECT_EQ(std::string(written.end() - 4, written.end()), "tail");
  EXPECT_EQ(RowText(toolkit.screen(), 20, 30, 47), " 6 records sorted ");
}

// An in-memory list, for a size that would make a file-backed test slow.
class MemoryFile : public netsubs::SortFile {
 public:
  explicit MemoryFile(std::vector<NetSubRecord> records) : records(std::move(records)) {}
  dos::IoResult ReadRecord(std::int32_t number, NetSubRecord& into) override {
    // at() throws for a number outside the list, so a sort that ran past either end would not go
    // unnoticed.
    into = records.at(static_cast<std::size_t>(number));
    return {dos::kNoError, 163};
  }
  dos::IoResult WriteRecord(std::int32_t number, const NetSubRecord& from) override {
    records.at(static_cast<std::size_t>(number)) = from;
    return {dos::kNoError, 163};
  }
  dos::IoResult SyncData() override { return {}; }
  std::vector<NetSubRecord> records;
};

TEST(SortNetSubs, SortsListsOfMoreThan32767RecordsWhole) {
  // In order but for the two ends, which must cross the whole list: a count that stopped
  // at 32767 would leave them where they are.
  constexpr int kCount = 32769;
  std::vector<NetSubRecord> records;
  for (int n = 0; n < kCount; ++n)
    records.push_back(Record(static_cast<std::uint8_t>(1 + n * 250 / kCount), std::to_string(n)));
  records.front().NetId = 255;
  records.back().NetId = 0;
  // The file gets a copy, and records stays unsorted for the comparison of names below.
  MemoryFile file(records);
  ScriptedTerminal terminal;
  ui::Toolkit toolkit(terminal);
  netsubs::ShowSortCountLine(toolkit, kCount);
  netsubs::SortNetSubRecords(file, kCount);
  EXPECT_TRUE(std::is_sorted(file.records.begin(), file.records.end(),
                             [](const NetSubRecord& a, const NetSubRecord& b) { return a.NetId < b.NetId; }));
  // Each name is the record's first position and so occurs once. Equal sorted names mean that no
  // record was lost or doubled.
  auto names = [](const std::vector<NetSubRecord>& list) {
    std::vector<std::string> all;
    for (const NetSubRecord& r : list) all.emplace_back(r.NetSub.view());
    std::sort(all.begin(), all.end());
    return all;
  };
  EXPECT_EQ(names(file.records), names(records));
  EXPECT_EQ(RowText(toolkit.screen(), 20, 30, 51), " 32769 records sorted ");
}

// A list the sort cannot have ends it with the runtime error and stays as it was: one that
// is read-only or none at all. One that another instance holds (below) is not an error.
TEST(SortNetSubsDeathTest, AListItCannotHaveEndsWithTheRuntimeErrorAndStaysAsItWas) {
  enum class Trouble { kReadOnly, kMissing };
  struct Case {
    const char* what;
    Trouble trouble;
    dos::ErrorCode code;
  };
  const Case cases[] = {
      {"read-only", Trouble::kReadOnly, dos::kAccessDenied},
      {"missing", Trouble::kMissing, dos::kFileNotFound},
  };
  const bool read_only_mounts = testing_support::ReadOnlyBindMountWorks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Passes over this case alone. The missing list is still tried, and the skip is reported after
    // the loop.
    if (c.trouble == Trouble::kReadOnly && !read_only_mounts) continue;
    ScopedTempDir dir;
    if (c.trouble != Trouble::kMissing) WriteList(Lettered({3, 2, 1}));
    const std::vector<std::uint8_t> before = ReadFileBytes("netsubs.dat");
    // The child makes the list read-only in a mount namespace of its own, so the parent's view is
    // unaffected. If that fails it exits with 99, which is not the code expected, and the case
    // cannot pass by accident.
    EXPECT_EXIT(
        {
          if (c.trouble == Trouble::kReadOnly &&
              !testing_support::MakeReadOnlyInPrivateNamespace("netsubs.dat"))
            _exit(99);
          ScriptedTerminal terminal;
          ui::Toolkit toolkit(terminal);
          netsubs::SortNetSubs(toolkit);
        },
        testing::ExitedWithCode(c.code),
        "^Runtime error " + std::to_string(c.code) + " at SortNetSubs \\(netsubs.dat\\)\n$");
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), before);
    // The sort must not create a list that was not there.
    EXPECT_EQ(std::filesystem::exists("netsubs.dat"), c.trouble != Trouble::kMissing);
  }
  if (!read_only_mounts) GTEST_SKIP() << "no read-only bind mounts here: the read-only list was not tried";
}

TEST(SortNetSubsDeathTest, AFailedWriteIsUndoneSoTheListStaysAPermutation) {
  struct Case {
    const char* what;
    int fail_write;
    std::int64_t taken;
    dos::ErrorCode failure;
  };
  // Writes come in pairs, one pair to an exchange: 1 and 2 belong to the first exchange, 4 is the
  // second half of the second. When a second half fails, the first has already overwritten a
  // record, so one letter would stand twice and another be gone if it were not undone.
  const Case cases[] = {
      {"second write refused", 2, 0, dos::kDiskWriteError},
      {"second write taken in part", 2, 50, dos::kDeviceWriteFault},
      {"first write taken in part", 1, 100, dos::kDiskWriteError},
      {"second write of a later exchange", 4, 10, dos::kDiskWriteError},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteList(Lettered({5, 4, 3, 2, 1}));
    const std::vector<std::string> before = StoredRecords();
    EXPECT_EXIT(
        {
          ScriptedTerminal terminal;
          ui::Toolkit toolkit(terminal);
          SortThroughHooks(toolkit, [&](WatchedFile& file) {
            file.fail_write = c.fail_write;
            file.taken = c.taken;
            file.failure = c.failure;
          });
        },
        testing::ExitedWithCode(c.failure), "^Runtime error " + std::to_string(c.failure) + " at SortNetSubs")
        << c.what;
    // Compares contents and not order, because exchanges completed before the failure stay in the
    // file.
    EXPECT_EQ(SortedSummaries(StoredRecords()), SortedSummaries(before)) << c.what;
  }
}

TEST(SortNetSubsDeathTest, AFailedReadOrFlushEndsTheSortWithItsCode) {
  struct Case {
    const char* what;
    // A plain function pointer, which is why the hooks in the table capture nothing.
    void (*arrange)(WatchedFile&);
    dos::ErrorCode code;
    const char* names_after;
  };
  const Case cases[] = {
      // The list loses its second record under the sort.
      {"read past a shrunk list",
       [](WatchedFile& file) {
         file.before_read = [] {
           if (truncate("netsubs.dat", 200) != 0) std::abort();  // no shrunk list, no test
         };
       },
       dos::kDiskReadError, "A"},
      {"flush after the last exchange", [](WatchedFile& file) { file.sync_failure = dos::kDeviceWriteFault; },
       dos::kDeviceWriteFault, "BA"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    // One comparison and one exchange. The failed flush comes after that exchange, so "BA" is
    // already in the file; cut to 200 bytes, the list holds A alone.
    WriteList(Lettered({2, 1}));
    EXPECT_EXIT(
        {
          ScriptedTerminal terminal;
          ui::Toolkit toolkit(terminal);
          SortThroughHooks(toolkit, c.arrange);
        },
        testing::ExitedWithCode(c.code),
        "^Runtime error " + std::to_string(c.code) + " at SortNetSubs \\(netsubs.dat\\)\n$")
        << c.what;
    EXPECT_EQ(Names(StoredRecords()), c.names_after) << c.what;
  }
}

// Uses _exit, which may be called from a signal handler, where exit may not.
void EndOnSignal(int) { _exit(77); }

TEST(SortNetSubsDeathTest, ATerminatingSignalIsActedOnRightAfterTheStepItCameIn) {
  struct Case {
    const char* what;
    bool in_write;  // else in the first read
    const char* names_after;
  };
  // A 3, B 9, C 1: the second step exchanges B and C, the third A and C.
  const Case cases[] = {
      {"inside the first exchange", true, "ACB"},
      {"inside a comparison", false, "ABC"},
  };
  for (const Case& c : cases) {
    for (const int signal_number : dos::kEndingSignals) {
      if (dos::IsFaultSignal(signal_number)) continue;  // raised here, a fault is never held
      ScopedTempDir dir;
      WriteList(Lettered({3, 9, 1}));
      EXPECT_EXIT(
          {
            signal(signal_number, EndOnSignal);
            ScriptedTerminal terminal;
            ui::Toolkit toolkit(terminal);
            SortThroughHooks(toolkit, [&](WatchedFile& file) {
              // The hook runs before every call, so it keeps its own flag and raises the signal
              // once. With the signal held, raise returns and the step goes on to its end.
              auto raise_once = [signal_number, raised = false]() mutable {
                if (!raised) raise(signal_number);
                raised = true;
              };
              (c.in_write ? file.before_write : file.before_read) = raise_once;
            });
          },
          testing::ExitedWithCode(77), "")
          << c.what << ", signal " << signal_number;
      EXPECT_EQ(Names(StoredRecords()), c.names_after) << c.what << ", signal " << signal_number;
    }
  }
}

// Under nohup SIGHUP is ignored; the sort's hold must not catch it and hand it on as if it
// ended the program.
TEST(SortNetSubs, ASignalIgnoredBeforeTheSortStaysIgnored) {
  ScopedTempDir dir;
  WriteList(Lettered({3, 9, 1}));
  struct sigaction before {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // The earlier action is saved here and put back after the sort, so the tests that follow do not
  // run with SIGHUP ignored.
  sigaction(SIGHUP, &ignore, &before);
  ScriptedTerminal terminal;
  ui::Toolkit toolkit(terminal);
  // Raised before each write, while the sort is in the middle of an exchange.
  SortThroughHooks(toolkit, [](WatchedFile& file) { file.before_write = [] { raise(SIGHUP); }; });
  struct sigaction after {};
  sigaction(SIGHUP, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  // All three steps were made: 9 and 1 change places, then 3 and 1, so the signals did not cut the
  // sort short.
  EXPECT_EQ(Names(StoredRecords()), "CAB");
}

}  // namespace
