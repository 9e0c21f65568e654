// SPDX-License-Identifier: MIT
#include "convert/conversion_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <clocale>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/banners.h"
#include "convert/lsd_user.h"
#include "convert/telegard_user.h"
#include "dos/dos_error.h"
#include "tests/convert/source_records.h"
#include "tests/support/temp_dir.h"

namespace {

using convert::ConsoleStyle;
using convert_testing::Bytes;
using convert_testing::ListOfNames;
using convert_testing::TextOf;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

const std::string kTelegardBanner = convert_testing::BannerText(convert::kTelegardBanner);
const std::string kLsdBanner = convert_testing::BannerText(convert::kLsdBanner);

ConsoleStyle Plain() { return {}; }

// A terminal of 80 columns whose sequences are easy to read in an expected text, redrawn
// at most once per `interval`: zero redraws every record.
ConsoleStyle FakeTerminal(std::chrono::milliseconds interval = std::chrono::milliseconds(0)) {
  return {true, {"<row24>", "<clear>", 80}, interval};
}

// Long enough that no test run reaches a second redraw by the clock.
constexpr std::chrono::hours kNeverByTheClock(24);

struct Outcome {
  convert::RunResult result;
  std::string console;
};

// Runs in the current directory, the console written to a file outside it.
Outcome RunWith(const convert::Conversion& conversion, ConsoleStyle style) {
  const std::filesystem::path console_file =
      std::filesystem::current_path().parent_path() /
      (std::filesystem::current_path().filename().string() + ".console");
  const int fd = open(console_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Outcome run;
  {
    convert::ProgressLine progress(fd, std::move(style));
    run.result = convert::RunConversion(conversion, progress);
  }
  close(fd);
  const Bytes bytes = ReadFileBytes(console_file);
  std::filesystem::remove(console_file);
  run.console.assign(bytes.begin(), bytes.end());
  return run;
}

TEST(ConversionRun, WritesOneRecordPerWholeSourceRecordAndAProgressLineForEach) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", ListOfNames(convert::kTelegardRecordSize, {"ALPHA", "BETA", "GAMMA"}, 500));
  const Outcome run = RunWith(convert::kTelegardConversion, Plain());
  EXPECT_EQ(run.result.error, dos::kNoError);
  EXPECT_EQ(run.result.message, "");
  // Not a terminal: each progress line on its own line; the cursor stays behind the last.
  EXPECT_EQ(run.console, kTelegardBanner + "\nUser #1    ALPHA\nUser #2    BETA\nUser #3    GAMMA\n");
  const Bytes output = ReadFileBytes("USERSNEW");
  ASSERT_EQ(output.size(), 3039u);
  EXPECT_EQ(TextOf(output, 0), "ALPHA");
  EXPECT_EQ(TextOf(output, 1013), "BETA");
  EXPECT_EQ(TextOf(output, 2026), "GAMMA");
  // One record buffer serves the run: the shorter name leaves the longer one's tail.
  EXPECT_EQ(output[1013 + 5], 'A');
}

TEST(ConversionRun, OnATerminalEachProgressLineReplacesTheLastOnItsRow) {
  ScopedTempDir dir;
  WriteFileBytes("users",
                 ListOfNames(convert::kLsdRecordSize, {"A NAME LONGER THAN THIRTY CHARACTERS", "B"}));
  const Outcome run = RunWith(convert::kLsdConversion, FakeTerminal());
  EXPECT_EQ(run.result.error, dos::kNoError);
  // Cleared first, then written: a line that ends at the right edge keeps its last cell.
  EXPECT_EQ(run.console, kLsdBanner +
                             "\n<row24><clear>User #1    A NAME LONGER THAN THIRTY CHARACTERS"
                             "<row24><clear>User #2    B\n");
  EXPECT_EQ(TextOf(ReadFileBytes("USERSNEW"), 0), "A NAME LONGER THAN THIRTY CHAR");
}

TEST(ConversionRun, OnATerminalRecordsThatComeTooSoonWaitAndTheLastIsAlwaysDrawn) {
  ScopedTempDir dir;
  WriteFileBytes("users", ListOfNames(convert::kLsdRecordSize, {"FIRST", "SECOND", "THIRD", "LAST"}));
  const Outcome run = RunWith(convert::kLsdConversion, FakeTerminal(kNeverByTheClock));
  EXPECT_EQ(run.result.error, dos::kNoError);
  EXPECT_EQ(run.console, kLsdBanner + "\n<row24><clear>User #1    FIRST<row24><clear>User #4    LAST\n");
  EXPECT_EQ(std::filesystem::file_size("USERSNEW"), 4 * 1013u);
}

// A line longer than the row wraps; what the wrapped row held before is cleared behind it,
// except where the line fills that row too.
TEST(ConversionRun, OnATerminalAWrappedProgressLineClearsTheRestOfItsLastRow) {
  struct Case {
    std::size_t name_length;
    bool clear_behind;
  };
  const Case cases[] = {{69, false}, {70, true}, {149, false}, {150, true}};
  for (const Case& c : cases) {
    ScopedTempDir dir;
    const std::string name(c.name_length, 'N');
    WriteFileBytes("USERS", ListOfNames(convert::kLsdRecordSize, {name}));
    const Outcome run = RunWith(convert::kLsdConversion, FakeTerminal());
    EXPECT_EQ(run.console,
              kLsdBanner + "\n<row24><clear>User #1    " + name + (c.clear_behind ? "<clear>" : "") + "\n")
        << c.name_length;
  }
}

TEST(ConversionRun, AListWithNoWholeRecordGivesAnEmptyUsersnew) {
  for (std::size_t size : {std::size_t{0}, convert::kLsdRecordSize - 1}) {
    ScopedTempDir dir;
    WriteFileBytes("USERS", Bytes(size, 7));
    WriteFileBytes("UsersNew", Bytes(5000, 1));
    const Outcome run = RunWith(convert::kLsdConversion, FakeTerminal());
    EXPECT_EQ(run.result.error, dos::kNoError);
    EXPECT_EQ(run.console, kLsdBanner + "\n\n");
    // The existing file, in whatever case, is the one emptied.
    EXPECT_EQ(ReadFileBytes("UsersNew").size(), 0u);
    EXPECT_FALSE(std::filesystem::exists("USERSNEW"));
  }
}

// A list of another version of the system (the Linux port of Telegard writes 899-byte
// records, LSD 1.23 1238-byte ones) converts whole records as ever, and the bytes left
// over are the report's record not whole.
TEST(ConversionRun, BytesLeftOverAfterTheLastWholeRecordAreARecordNotWhole) {
  struct Case {
    const convert::Conversion* conversion;
    std::size_t list_size;
    std::size_t records;
    std::string line;  // empty: none
  };
  const Case cases[] = {
      {&convert::kTelegardConversion, 2 * 893, 2, ""},
      {&convert::kTelegardConversion, 3 * 899, 3,
       "  Record #4: 18 bytes after the last whole record of 893 bytes not converted: the list may come "
       "from another version than Telegard 2.5\n"},
      {&convert::kLsdConversion, 2 * 1238, 2,
       "  Record #3: 72 bytes after the last whole record of 1202 bytes not converted: the list may come "
       "from another version than LSD 1.27\n"},
      {&convert::kLsdConversion, 1202 + 1, 1,
       "  Record #2: 1 byte after the last whole record of 1202 bytes not converted: the list may come "
       "from another version than LSD 1.27\n"},
      {&convert::kLsdConversion, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    // Names of blanks: nothing else of these records is lost.
    WriteFileBytes(c.conversion->source_name, Bytes(c.list_size, 0x00));
    const Outcome run = RunWith(*c.conversion, Plain());
    EXPECT_EQ(run.result.error, dos::kNoError) << c.list_size;
    const convert::CarryOverReport& report = run.result.report;
    EXPECT_EQ(report.RecordsOf(convert::LossKind::kRecordNotWhole), c.line.empty() ? 0 : 1) << c.list_size;
    const std::string text = report.Text({"x", "LIST", static_cast<std::int64_t>(c.records), false});
    if (!c.line.empty()) {
      EXPECT_NE(text.find("\nRecords not whole (1 record):\n" + c.line), std::string::npos) << text;
    }
    EXPECT_EQ(ReadFileBytes("USERSNEW").size(), c.records * 1013) << c.list_size;
  }
}

TEST(ConversionRun, ShowsNamesAsCodePage437Glyphs) {
  ScopedTempDir dir;
  const std::string name = {static_cast<char>(130), 1, 27, 'A', 0, static_cast<char>(0xDB)};
  WriteFileBytes("USER.LST", ListOfNames(convert::kTelegardRecordSize, {name}));
  std::setlocale(LC_CTYPE, "C.UTF-8");
  EXPECT_EQ(RunWith(convert::kTelegardConversion, Plain()).console,
            kTelegardBanner + "\nUser #1    \u00E9\u263A\u2190A \u2588\n");
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(RunWith(convert::kTelegardConversion, Plain()).console,
            kTelegardBanner + "\nUser #1    ???A ?\n");
}

// The records are written in chunks, so the disk is found full after the last progress
// line came: that line, held back on the terminal, is drawn before the line ends.
TEST(ConversionRun, AFailureEndsAnOpenProgressLineBeforeItsMessage) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", ListOfNames(convert::kTelegardRecordSize, {"ONE", "TWO"}));
  std::filesystem::create_symlink("/dev/full", "USERSNEW");
  const Outcome run = RunWith(convert::kTelegardConversion, FakeTerminal(kNeverByTheClock));
  EXPECT_EQ(run.result.error, dos::kDiskWriteError);
  EXPECT_EQ(run.result.message, "USERSNEW: disk write error");
  EXPECT_EQ(run.console, kTelegardBanner + "\n<row24><clear>User #1    ONE<row24><clear>User #2    TWO\n");
}

// The record number counts on past 32767.
TEST(ConversionRun, ConvertsListsOfMoreThan32767Records) {
  ScopedTempDir dir;
  constexpr std::int64_t kRecords = 32768;
  WriteFileBytes("USER.LST", {});
  std::filesystem::resize_file("USER.LST", (kRecords - 1) * convert::kTelegardRecordSize);
  {
    const Bytes last = ListOfNames(convert::kTelegardRecordSize, {"LAST"});
    std::ofstream out("USER.LST", std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(last.data()), static_cast<std::streamsize>(last.size()));
  }
  const Outcome run = RunWith(convert::kTelegardConversion, Plain());
  EXPECT_EQ(run.result.error, dos::kNoError);
  EXPECT_TRUE(run.console.ends_with("\nUser #32767    \nUser #32768    LAST\n"))
      << run.console.substr(run.console.size() - 60);
  ASSERT_EQ(std::filesystem::file_size("USERSNEW"), static_cast<std::uintmax_t>(kRecords * 1013));
  Bytes last(1013);
  std::ifstream in("USERSNEW", std::ios::binary);
  in.seekg((kRecords - 1) * 1013);
  in.read(reinterpret_cast<char*>(last.data()), static_cast<std::streamsize>(last.size()));
  EXPECT_EQ(TextOf(last, 0), "LAST");
}

}  // namespace

namespace {

void OutOfMemoryBuilder(std::span<const std::uint8_t>, convert::UserRecordBytes&) { throw std::bad_alloc(); }

// Memory running out (ulimit -v) ends the run with its DOS code and a message; a USERSNEW
// that the run created and never wrote into is not left behind, one that was there stays.
TEST(ConversionRun, RunningOutOfMemoryEndsWithCode8AndLeavesNoNewEmptyUsersnew) {
  convert::Conversion starved = convert::kLsdConversion;
  starved.build_user = OutOfMemoryBuilder;
  for (const bool usersnew_there : {false, true}) {
    SCOPED_TRACE(usersnew_there);
    ScopedTempDir dir;
    WriteFileBytes("USERS", ListOfNames(convert::kLsdRecordSize, {"ALPHA"}, 0));
    if (usersnew_there) WriteFileBytes("USERSNEW", Bytes(1013, 1));
    const Outcome run = RunWith(starved, Plain());
    EXPECT_EQ(run.result.error, 8);
    EXPECT_EQ(run.result.message, "insufficient memory");  // the program puts its name first
    EXPECT_EQ(std::filesystem::exists("USERSNEW"), usersnew_there);
    EXPECT_EQ(ReadFileBytes("USERS"), ListOfNames(convert::kLsdRecordSize, {"ALPHA"}, 0));
  }
}

}  // namespace
