// SPDX-License-Identifier: MIT
// The printed listing and the sort through the real program. The program runs in a
// private mount namespace with a /dev of its own (tests/e2e/private_dev.h), so that the
// test decides what printer it finds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/private_dev.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::ScreenShows;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

constexpr int kWhite = e2e::colour256::kWhite, kBlue = e2e::colour256::kBlue;
const std::string kTitle = "List of general access KorvantaNet conferences\r\n";

// Works in the current directory, so a ScopedTempDir must be in place before the call. Calling it
// again there is fine: create_directory returns false for a directory that already exists and does
// not throw. The arguments are meant for a session that starts /usr/bin/unshare.
e2e::VtermSession::Options InPrivateDev(const std::string& printer, const std::string& list = "rw") {
  std::filesystem::create_directory("dev");
  e2e::VtermSession::Options options;
  options.arguments = e2e::PrivateDevArguments(TSV_TESSARINGOVALE, printer, list);
  return options;
}

using e2e::WaitForMenu;
using testing_support::Joined;
using testing_support::RecordBytes;

// Moves the bar down from the first topic and chooses; P alone would print to the printer.
void ChooseTopic(e2e::VtermSession& s, int topic) {
  // The bar starts on topic 1 in row 12, so topic 4 takes three presses and is reached in row 15.
  for (int n = 1; n < topic; ++n) s.PressKey(VTERM_KEY_DOWN);
  s.PressKey(VTERM_KEY_ENTER);
}

// A data byte 27 would start an escape sequence on a terminal; the printer gets it as is.
const std::string kPcBytes = std::string("Caf\x82 \x1b[2J", 9);

// The member dir_ is constructed before SetUp runs, so netsubs.dat is written inside the temporary
// directory. A skip in SetUp keeps the test body from running.
class PrintEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::PrivateNamespacesWork()) GTEST_SKIP() << "no private mount namespaces here";
    WriteFileBytes("netsubs.dat",
                   Joined({RecordBytes(7, "General", "Chat"), RecordBytes(255, kPcBytes, "")}));
  }
  const std::string listing_ = kTitle + "7  General  Chat\r\n" + "255  " + kPcBytes + "  \r\n";
  ScopedTempDir dir_;
};

TEST_F(PrintEndToEnd, PrintToPrinterReachesTheFirstPrinterDevice) {
  for (const char* printer : {"lp0", "usb"}) {
    SCOPED_TRACE(printer);
    WriteFileBytes("printer.out", {});
    e2e::VtermSession s("/usr/bin/unshare", InPrivateDev(printer));
    ASSERT_TRUE(WaitForMenu(s));
    s.Type("p");
    ASSERT_TRUE(WaitForMenu(s, " Print to Printer"));
    EXPECT_EQ(ReadFileText("printer.out"), listing_ + "\f");
    EXPECT_FALSE(std::filesystem::exists("netsubs.txt"));
    s.Type("q");
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Whether process `pid` holds a descriptor of `path`'s file.
bool HoldsOpen(pid_t pid, const std::filesystem::path& path) {
  struct stat wanted;
  if (stat(path.c_str(), &wanted) != 0) return false;
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    struct stat held;
    if (stat(fd.path().c_str(), &held) == 0 && held.st_dev == wanted.st_dev && held.st_ino == wanted.st_ino)
      return true;
  }
  return false;
}

// The printer is the program's only while it prints: before and after, another program
// (a spooler) opens it alone. A click on " Print to Printer" prints, as the key does.
TEST_F(PrintEndToEnd, ThePrinterIsOpenOnlyWhileItPrints) {
  WriteFileBytes("printer.out", {});
  e2e::VtermSession s("/usr/bin/unshare", InPrivateDev("lp0"));
  ASSERT_TRUE(e2e::WaitForMenu(s));
  s.WaitForQuiet();
  ASSERT_TRUE(std::filesystem::exists("/proc/" + std::to_string(s.Pid()) + "/fd"));
  EXPECT_FALSE(HoldsOpen(s.Pid(), "printer.out")) << "at start-up";
  const std::string at = "40;" + std::to_string(e2e::MenuRow(" Print to Printer"));
  s.Send("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  ASSERT_TRUE(e2e::WaitForMenu(s, " Print to Printer"));
  EXPECT_EQ(ReadFileText("printer.out"), listing_ + "\f");
  EXPECT_FALSE(HoldsOpen(s.Pid(), "printer.out")) << "after the print";
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(PrintEndToEnd, PrintToNetsubsTxtWritesTheListingAndNothingToThePrinter) {
  WriteFileBytes("printer.out", {});
  WriteFileBytes("NETSUBS.TXT", std::vector<std::uint8_t>(4000, 'x'));
  e2e::VtermSession s("/usr/bin/unshare", InPrivateDev("lp0"));
  ASSERT_TRUE(WaitForMenu(s));
  ChooseTopic(s, 4);
  ASSERT_TRUE(WaitForMenu(s, " Print to NETSUBS.TXT"));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(ReadFileText("NETSUBS.TXT"), listing_);
  EXPECT_EQ(ReadFileText("printer.out"), "");
}

TEST_F(PrintEndToEnd, AFailingPrintEndsWithItsRuntimeErrorOnARestoredTerminal) {
  struct Case {
    const char* printer;
    bool to_file;  // " Print to NETSUBS.TXT", with netsubs.txt leading to /dev/full, refused
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"none", false, 152, "Runtime error 152 at PrintNetSubs (/dev/lp0)"},
      {"full", false, 159, "Runtime error 159 at PrintNetSubs (/dev/lp0)"},
      {"none", true, 5, "Runtime error 5 at PrintNetSubs (netsubs.txt)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove("netsubs.txt");
    if (c.to_file) std::filesystem::create_symlink("/dev/full", "netsubs.txt");
    e2e::VtermSession s("/usr/bin/unshare", InPrivateDev(c.printer));
    ASSERT_TRUE(WaitForMenu(s));
    if (c.to_file) {
      ChooseTopic(s, 4);
    } else {
      s.Type("p");
    }
    EXPECT_EQ(s.WaitForExit(), c.code);
    EXPECT_EQ(e2e::WhatIsNotGivenBack(s), "");
    EXPECT_TRUE(ScreenShows(s, c.message));
  }
}

// " Print to NETSUBS.TXT" when it cannot be written: a file-size limit (ulimit -f, 512-byte
// blocks) below the listing's size is a disk write error, not the end of the program by
// a signal; a netsubs.txt that leads to the list is refused before the list is emptied.
TEST(PrintToNetsubsTxt, EndsWithTheRuntimeErrorAndTheListIntact) {
  struct Case {
    const char* what;
    bool size_limit;
    bool link_to_list;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"past the file-size limit", true, false, 101, "Runtime error 101 at PrintNetSubs (netsubs.txt)"},
      {"netsubs.txt a link to the list", false, true, 5,
       "Runtime error 5 at PrintNetSubs (netsubs.txt is the list netsubs.dat)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    std::vector<std::vector<std::uint8_t>> records;
    for (int n = 0; n < 8; ++n)
      records.push_back(RecordBytes(static_cast<std::uint8_t>(n), std::string(80, 'N'), ""));
    WriteFileBytes("netsubs.dat", Joined(records));
    if (c.link_to_list) std::filesystem::create_symlink("netsubs.dat", "netsubs.txt");
    e2e::VtermSession::Options options;
    if (c.size_limit) options.arguments = {"-c", "ulimit -f 1 && exec \"$0\"", TSV_TESSARINGOVALE};
    e2e::VtermSession s(c.size_limit ? "/bin/sh" : TSV_TESSARINGOVALE, options);
    ASSERT_TRUE(WaitForMenu(s));
    ChooseTopic(s, 4);
    EXPECT_EQ(s.WaitForExit(), c.code);
    EXPECT_EQ(e2e::WhatIsNotGivenBack(s), "");
    EXPECT_TRUE(ScreenShows(s, c.message));
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), Joined(records));
  }
}

// The same operator logged in twice, both sorting: one sort runs while the other waits for
// it (or, when it takes longer than the wait, says that the list is in use and goes back
// to the menu), or they run one after the other; neither ends the program, and the list
// ends sorted and holds every record once.
TEST(TwoInstances, SortingAtOnceKeepsEveryRecord) {
  using namespace std::chrono_literals;
  ScopedTempDir dir;
  constexpr int kRecords = 4000;
  std::vector<std::vector<std::uint8_t>> records;
  std::uint32_t seed = 12345;
  for (int n = 0; n < kRecords; ++n) {
    seed = seed * 1103515245u + 12345u;
    records.push_back(RecordBytes(static_cast<std::uint8_t>(seed >> 16), std::to_string(n), ""));
  }
  WriteFileBytes("netsubs.dat", Joined(records));
  e2e::VtermSession first(TSV_TESSARINGOVALE), second(TSV_TESSARINGOVALE);
  ASSERT_TRUE(WaitForMenu(first));
  ASSERT_TRUE(WaitForMenu(second));
  first.Type("s");
  second.Type("s");

  std::vector<int> statuses;
  for (e2e::VtermSession* s : {&first, &second}) {
    std::optional<int> status;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!status && std::chrono::steady_clock::now() < deadline) {
      status = s->WaitForExit(50ms);
      if (!status && s->Text(e2e::MainMenu().marker_column, e2e::MenuRow(" Sort Records"), 14) ==
                         "\u25BA Sort Records") {
        s->Type("q");
        status = s->WaitForExit();
      }
    }
    ASSERT_TRUE(status.has_value());
    statuses.push_back(*status);
  }
  EXPECT_EQ(statuses, (std::vector<int>{0, 0}));

  const std::vector<std::uint8_t> after = ReadFileBytes("netsubs.dat");
  ASSERT_EQ(after.size(), Joined(records).size());
  std::vector<std::vector<std::uint8_t>> stored;
  for (std::size_t at = 0; at < after.size(); at += 163)
    stored.emplace_back(after.begin() + at, after.begin() + at + 163);
  EXPECT_TRUE(
      std::is_sorted(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; }));
  std::sort(stored.begin(), stored.end());
  std::sort(records.begin(), records.end());
  EXPECT_TRUE(stored == records) << "every record once";
}

class SortEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::PrivateNamespacesWork()) GTEST_SKIP() << "no private mount namespaces here";
    WriteFileBytes("netsubs.dat", Joined({p_, q_, r_, s_}));
  }
  // P and S share ID 1 but differ in their text, so the file shows which of the two the sort puts
  // first.
  const std::vector<std::uint8_t> p_ = RecordBytes(1, "P", "first"), q_ = RecordBytes(2, "Q", "second"),
                                  r_ = RecordBytes(0, "R", "third"), s_ = RecordBytes(1, "S", "fourth");
  ScopedTempDir dir_;
};

TEST_F(SortEndToEnd, SortRecordsSortsTheFileInPlaceAndLeavesTheCountLine) {
  e2e::VtermSession s("/usr/bin/unshare", InPrivateDev("none"));
  ASSERT_TRUE(WaitForMenu(s));
  s.Type("s");
  ASSERT_TRUE(WaitForMenu(s, " Sort Records"));
  ASSERT_TRUE(s.WaitForText(30, 20, " 4 records sorted "));
  EXPECT_EQ(s.Colours(30, 20).fg, kWhite);
  EXPECT_EQ(s.Colours(30, 20).bg, kBlue);
  EXPECT_EQ(s.Text(48, 20, 1), "\u2592") << "the backdrop after the line";
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), Joined({r_, s_, p_, q_}));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(SortEndToEnd, AReadOnlyListEndsWithAccessDeniedAndStaysAsItWas) {
  const std::vector<std::uint8_t> before = ReadFileBytes("netsubs.dat");
  e2e::VtermSession s("/usr/bin/unshare", InPrivateDev("none", "ro"));
  ASSERT_TRUE(WaitForMenu(s));
  s.Type("s");
  EXPECT_EQ(s.WaitForExit(), 5);
  EXPECT_EQ(e2e::WhatIsNotGivenBack(s), "");
  EXPECT_TRUE(ScreenShows(s, "Runtime error 5 at SortNetSubs (netsubs.dat)"));
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), before);
}

}  // namespace
