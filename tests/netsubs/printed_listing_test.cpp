// SPDX-License-Identifier: MIT
#include "netsubs/printed_listing.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "netsubs/netsub_file.h"
#include "tests/netsubs/data_sync_probe.h"
#include "tests/netsubs/netsub_screen_fixture.h"
#include "tests/netsubs/read_only_mount.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace {

using netsubs::ListingTarget;
using netsubs::NetSubRecord;
using netsubs::PrinterStream;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// Checks the listing that PrintNetSubs makes from netsubs.dat: its exact bytes, where it goes, how
// an old netsubs.txt is replaced, and the exit code and message when a step fails. The tests lay
// out files in a fresh directory, open a printer stream, run the print and compare what is left on
// disk. Steps expected to end the program, or that change limits or mounts, run in a child process
// through EXPECT_EXIT, and the parent then inspects the files. The data sync probe is shared
// state, so the tests that use it reset it.
const std::string kTitle = "List of general access KorvantaNet conferences\r\n";

constexpr auto Record = testing_support::MakeNetSub;

void WriteList(const std::vector<NetSubRecord>& records, const char* name = "netsubs.dat") {
  testing_support::WriteNetSubList(records, name);
}

// Returning the full set of names lets a test compare a directory exactly, so a leftover temporary
// file fails it whatever its name.
std::set<std::string> EntriesIn(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// The printer in these tests is a plain file that stands in for the device.
PrinterStream FilePrinter() {
  // The file has to exist before it is opened: OpenDevice on a name that is not there leads to the
  // "no printer" failure tested below.
  WriteFileBytes("printer.out", {});
  return PrinterStream::OpenDevice("printer.out");
}

struct ListingCase {
  const char* what;
  std::vector<NetSubRecord> records;
  std::string lines;  // after the title line
};

std::vector<ListingCase> ListingCases() {
  const std::string eighty(80, 'N');
  // An id, two spaces, the name, two spaces and the comment make a line, so two empty strings
  // still leave four spaces after the id. The code page case passes explicit lengths because its
  // name contains a zero byte, at which a plain literal would be cut; its line is 1 + 2 + 5 + 2 +
  // 2 + 2 = 14 bytes.
  return {
      {"empty list", {}, ""},
      {"one record", {Record(7, "General", "Chat")}, "7  General  Chat\r\n"},
      {"empty strings", {Record(0, "", "")}, "0    \r\n"},
      {"widest values", {Record(255, eighty, "c")}, "255  " + eighty + "  c\r\n"},
      {"code page 437 bytes as stored",
       {Record(1, std::string("\xB0\x00\x0D\x0A\x1B", 5), "\xFF\x7F")},
       std::string("1  \xB0\x00\x0D\x0A\x1B  \xFF\x7F\r\n", 14)},
      {"record order", {Record(9, "b", ""), Record(3, "a", "x")}, "9  b  \r\n3  a  x\r\n"},
  };
}

// The same bytes to both, but for the printer's form feed; each run reaches only its own.
TEST(PrintNetSubs, WritesTheListingByteForByteToNetsubsTxtOrThePrinter) {
  for (const ListingCase& c : ListingCases()) {
    for (const ListingTarget target : {ListingTarget::kNetsubsTxt, ListingTarget::kPrinter}) {
      ScopedTempDir dir;
      WriteList(c.records);
      PrinterStream printer = FilePrinter();
      netsubs::PrintNetSubs(target, printer);
      if (target == ListingTarget::kPrinter) {
        EXPECT_EQ(ReadFileText("printer.out"), kTitle + c.lines + "\f") << c.what;
        EXPECT_FALSE(std::filesystem::exists("netsubs.txt")) << c.what;
      } else {
        EXPECT_EQ(ReadFileText("netsubs.txt"), kTitle + c.lines) << c.what;
        EXPECT_EQ(ReadFileText("printer.out"), "") << c.what;
      }
    }
  }
}

TEST(PrintNetSubs, FlushesTheWholeOfNetsubsTxtWhileTheListIsStillHeld) {
  ScopedTempDir dir;
  WriteList({Record(7, "General", "Chat")});
  auto& probe = testing_support::DataSyncProbe::Get();
  testing_support::DataSyncProbe::Reset();
  PrinterStream printer = FilePrinter();
  netsubs::PrintNetSubs(ListingTarget::kPrinter, printer);
  EXPECT_EQ(probe.calls, 0);
  // The list is still held when the listing is complete: no other instance may sort it.
  dos::ErrorCode sort_meanwhile = dos::kNoError;
  probe.on_call = [&] {
    sort_meanwhile =
        dos::RecordFile::OpenExisting("netsubs.dat", dos::RecordFile::Mode::kReadWrite).Opened().error;
  };
  netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.size_at_last_call, static_cast<off_t>(ReadFileText("netsubs.txt").size()));
  EXPECT_EQ(sort_meanwhile, dos::kAccessDenied);
  testing_support::DataSyncProbe::Reset();
}

TEST(PrintNetSubs, AMissingListIsCreatedEmptyAndPrintsTheTitleAlone) {
  ScopedTempDir dir;
  PrinterStream printer = FilePrinter();
  netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
  EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), 0u);
  EXPECT_EQ(ReadFileText("netsubs.txt"), kTitle);
}

TEST(PrintNetSubs, ReplacesAnOldListingOfAnySpellingAndIgnoresAPartialRecord) {
  ScopedTempDir dir;
  WriteList({Record(2, "x", "y")}, "NETSUBS.DAT");
  {
    std::vector<std::uint8_t> bytes = ReadFileBytes("NETSUBS.DAT");
    bytes.resize(bytes.size() + 100, 'p');
    WriteFileBytes("NETSUBS.DAT", bytes);
  }
  WriteFileBytes("NetSubs.TXT", std::vector<std::uint8_t>(5000, 'o'));
  PrinterStream printer = FilePrinter();
  netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
  EXPECT_EQ(ReadFileText("NetSubs.TXT"), kTitle + "2  x  y\r\n");
  EXPECT_FALSE(std::filesystem::exists("netsubs.txt"));
}

TEST(PrintNetSubs, PrintsListsOfMoreThan256RecordsWhole) {
  ScopedTempDir dir;
  std::vector<NetSubRecord> records;
  std::string expected = kTitle;
  for (int n = 0; n < 300; ++n) {
    records.push_back(Record(static_cast<std::uint8_t>(n), std::string("s").append(std::to_string(n)), ""));
    expected += std::to_string(n % 256) + "  s" + std::to_string(n) + "  \r\n";
  }
  WriteList(records);
  PrinterStream printer = FilePrinter();
  netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
  EXPECT_EQ(ReadFileText("netsubs.txt"), expected);
}

TEST(PrintNetSubs, AReadOnlyListPrints) {
  if (!testing_support::ReadOnlyBindMountWorks()) GTEST_SKIP() << "no read-only bind mounts here";
  ScopedTempDir dir;
  WriteList({Record(4, "ro", "list")});
  EXPECT_EXIT(
      {
        if (!testing_support::MakeReadOnlyInPrivateNamespace("netsubs.dat")) _exit(99);
        PrinterStream printer = FilePrinter();
        netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFileText("netsubs.txt"), kTitle + "4  ro  list\r\n");
}

struct FailureCase {
  const char* what;
  ListingTarget target;
  void (*arrange)();
  int code;
  const char* place;
};

TEST(PrintNetSubsDeathTest, AFailingStepEndsTheProgramWithItsCode) {
  const FailureCase cases[] = {
      {"netsubs.dat a directory", ListingTarget::kNetsubsTxt,
       [] { std::filesystem::create_directory("netsubs.dat"); }, 5, "netsubs.dat"},
      {"netsubs.txt a directory", ListingTarget::kNetsubsTxt,
       [] { std::filesystem::create_directory("netsubs.txt"); }, 5, "netsubs.txt"},
      {"netsubs.txt a device", ListingTarget::kNetsubsTxt,
       [] { std::filesystem::create_symlink("/dev/full", "netsubs.txt"); }, 5, "netsubs.txt"},
      {"netsubs.txt a FIFO", ListingTarget::kNetsubsTxt, [] { mkfifo("netsubs.txt", 0666); }, 5,
       "netsubs.txt"},
      {"NETSUBS.DAT a directory", ListingTarget::kNetsubsTxt,
       [] { std::filesystem::create_directory("NETSUBS.DAT"); }, 5, "NETSUBS.DAT"},
      {"NetSubs.Txt a directory", ListingTarget::kNetsubsTxt,
       [] { std::filesystem::create_directory("NetSubs.Txt"); }, 5, "NetSubs.Txt"},
      {"no printer", ListingTarget::kPrinter, [] {}, 152, "no-printer"},
      {"printer out of paper", ListingTarget::kPrinter,
       [] { std::filesystem::create_symlink("/dev/full", "no-printer"); }, 159, "no-printer"},
      {"netsubs.txt not flushed", ListingTarget::kNetsubsTxt,
       [] {
         WriteList({Record(7, "General", "Chat")});
         testing_support::DataSyncProbe::Get().fail_with = EIO;
       },
       160, "netsubs.txt"},
  };
  for (const FailureCase& c : cases) {
    ScopedTempDir dir;
    c.arrange();
    EXPECT_EXIT(
        {
          PrinterStream printer = PrinterStream::OpenDevice("no-printer");
          netsubs::PrintNetSubs(c.target, printer);
        },
        testing::ExitedWithCode(c.code),
        "^Runtime error " + std::to_string(c.code) + " at PrintNetSubs \\(" + c.place + "\\)\n$")
        << c.what;
    testing_support::DataSyncProbe::Reset();
  }
}

// netsubs.txt that leads to the list itself: replacing it would empty the list before
// it is read.
TEST(PrintNetSubsDeathTest, RefusesANetsubsTxtThatIsTheListItself) {
  struct Case {
    const char* list;
    bool hard_link;
  };
  for (const Case c : {Case{"netsubs.dat", false}, Case{"netsubs.dat", true}, Case{"NETSUBS.DAT", false}}) {
    ScopedTempDir dir;
    WriteList({Record(1, "a", "b"), Record(2, "c", "d")}, c.list);
    const std::vector<std::uint8_t> before = ReadFileBytes(c.list);
    if (c.hard_link) {
      std::filesystem::create_hard_link(c.list, "netsubs.txt");
    } else {
      std::filesystem::create_symlink(c.list, "netsubs.txt");
    }
    EXPECT_EXIT(
        {
          PrinterStream printer = FilePrinter();
          netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
        },
        testing::ExitedWithCode(5),
        std::string("^Runtime error 5 at PrintNetSubs \\(netsubs.txt is the list ") + c.list + "\\)\n$")
        << c.list << (c.hard_link ? " hard link" : " symlink");
    EXPECT_EQ(ReadFileBytes(c.list), before) << c.list;
  }
}

TEST(PrintNetSubs, ReadsTheSameListAsTheOtherScreensWhenTwoSpellingsExist) {
  netsubs::NetSubList list;
  ScopedTempDir dir;
  WriteList({Record(1, "upper", "")}, "NETSUBS.DAT");
  WriteList({Record(2, "lower", "")}, "netsubs.dat");
  netsubs::EnsureNetSubFile(list);
  const std::int32_t count_before = netsubs::NetSubCount(list);
  NetSubRecord first;
  netsubs::ReadNetSub(list, 0, first);
  PrinterStream printer = FilePrinter();
  netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
  EXPECT_EQ(first.NetSub.view(), "upper");
  EXPECT_EQ(count_before, 1);
  EXPECT_EQ(ReadFileText("netsubs.txt"), kTitle + "1  upper  \r\n");
}

// A write that fails part way (the file-size limit stands in for a full disk) keeps the
// old listing whole, and leaves no piece of the new one beside it.
TEST(PrintNetSubsDeathTest, AFailedPrintKeepsTheOldListing) {
  ScopedTempDir dir;
  WriteList(std::vector<NetSubRecord>(40, Record(1, std::string(80, 'a'), std::string(80, 'b'))));
  const std::string old_listing = kTitle + "9  old  listing\r\n";
  WriteFileBytes("netsubs.txt", {old_listing.begin(), old_listing.end()});
  const auto limit_file_size = [] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  EXPECT_EXIT(
      {
        limit_file_size();
        PrinterStream printer = FilePrinter();
        netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
      },
      testing::ExitedWithCode(101), "Runtime error 101 at PrintNetSubs \\(netsubs.txt\\)");
  EXPECT_EQ(ReadFileText("netsubs.txt"), old_listing);
  EXPECT_EQ(EntriesIn("."), (std::set<std::string>{"netsubs.dat", "netsubs.txt", "printer.out"}));
}

// Through a symbolic link the file it names is replaced, and the link stays; the new
// listing keeps the old file's permissions.
TEST(PrintNetSubs, ReplacesTheFileALinkNamesAndKeepsTheLink) {
  ScopedTempDir dir;
  WriteList({Record(3, "three", "")});
  std::filesystem::create_directory("out");
  WriteFileBytes("out/listing.txt", {'o', 'l', 'd'});
  std::filesystem::permissions("out/listing.txt", std::filesystem::perms(0640));
  std::filesystem::create_symlink("out/listing.txt", "NetSubs.Txt");
  PrinterStream printer = FilePrinter();
  netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
  EXPECT_TRUE(std::filesystem::is_symlink("NetSubs.Txt"));
  EXPECT_EQ(ReadFileText("out/listing.txt"), kTitle + "3  three  \r\n");
  EXPECT_EQ(std::filesystem::status("out/listing.txt").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(EntriesIn("out"), std::set<std::string>{"listing.txt"});
}

}  // namespace

namespace {
netsubs::NetSubList netsub_list;

// A file made in the directory (the new list, the new listing renamed over the old) has
// its directory flushed, so that the entry survives a power cut; an existing list is not
// made again and costs no flush.
TEST(NewFiles, TheirDirectoryIsFlushed) {
  struct Case {
    const char* what;
    bool list_exists;
    bool print;
    int directory_syncs;
  };
  const Case cases[] = {
      {"netsubs.dat made", false, false, 1},
      {"netsubs.dat there", true, false, 0},
      {"netsubs.txt replaced", true, true, 1},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    if (c.list_exists) WriteList({Record(1, "a", "")});
    PrinterStream printer = FilePrinter();
    testing_support::DataSyncProbe::Reset();
    netsubs::EnsureNetSubFile(netsub_list);
    if (c.print) netsubs::PrintNetSubs(ListingTarget::kNetsubsTxt, printer);
    EXPECT_EQ(testing_support::DataSyncProbe::Get().directory_syncs, c.directory_syncs) << c.what;
  }
}

}  // namespace
