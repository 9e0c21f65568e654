#include "convert/conversion_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/lsd_user.h"
#include "dos/dos_error.h"
#include "convert/telegard_user.h"
#include "tests/convert/source_records.h"
#include "tests/support/temp_dir.h"

namespace {

using convert::ConsoleStyle;
using convert_testing::Bytes;
using convert_testing::SourceRecord;
using convert_testing::TextOf;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

const std::string kTelegardBanner =
    "This program converts a Telegard 2.5 userlist file to Korvanta v1.37 format.\n"
    "\n"
    "You must have the Telegard userlist \"USER.LST\" in the current directory.\n"
    "\n"
    "The resulting file will be called USERSNEW.  Rename it to USERS and copy it\n"
    "to your Korvanta directory.\n"
    "\n";

const std::string kLsdBanner =
    "This program converts an LSD 1.27 userlist to Korvanta v1.37 format.\n"
    "\n"
    "You must have the LSD userlist \"USERS\" in the current directory.\n"
    "\n"
    "The resulting file will be called USERSNEW.  Remove your USERS file to a safe\n"
    "place for backup, and rename USERSNEW as USERS.\n"
    "\n";

ConsoleStyle Plain() { return {}; }

// A terminal whose sequences are easy to read in an expected text.
ConsoleStyle FakeTerminal() { return {true, false, {"<row24>", "<clear>"}}; }

struct Outcome {
  convert::RunResult result;
  std::string screen;
};

// Runs in the current directory, the screen written to a file outside it.
Outcome RunWith(const convert::Conversion& conversion, ConsoleStyle style) {
  const std::filesystem::path screen_file = std::filesystem::current_path().parent_path() /
                                            (std::filesystem::current_path().filename().string() + ".screen");
  const int fd = open(screen_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Outcome run;
  {
    convert::ProgressScreen screen(fd, std::move(style));
    run.result = convert::RunConversion(conversion, screen);
  }
  close(fd);
  const Bytes bytes = ReadFileBytes(screen_file);
  std::filesystem::remove(screen_file);
  run.screen.assign(bytes.begin(), bytes.end());
  return run;
}

Bytes ListOf(std::size_t record_size, const std::vector<std::string>& names, std::size_t trailing_bytes = 0) {
  Bytes list;
  for (const std::string& name : names) {
    const Bytes record = SourceRecord(record_size).Text(0, name).bytes();
    list.insert(list.end(), record.begin(), record.end());
  }
  list.insert(list.end(), trailing_bytes, 0x41);
  return list;
}

TEST(ConversionRun, WritesOneRecordPerWholeSourceRecordAndAProgressLineForEach) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", ListOf(convert::kTelegardRecordSize, {"ALPHA", "BETA", "GAMMA"}, 500));
  const Outcome run = RunWith(convert::kTelegardConversion, Plain());
  EXPECT_EQ(run.result.error, dos::kNoError);
  EXPECT_EQ(run.result.message, "");
  // Not a terminal: each progress line on its own line; the cursor stays behind the last.
  EXPECT_EQ(run.screen, kTelegardBanner + "\nUser #1    ALPHA\nUser #2    BETA\nUser #3    GAMMA");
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
  WriteFileBytes("users", ListOf(convert::kLsdRecordSize, {"A NAME LONGER THAN THIRTY CHARACTERS", "B"}));
  const Outcome run = RunWith(convert::kLsdConversion, FakeTerminal());
  EXPECT_EQ(run.result.error, dos::kNoError);
  EXPECT_EQ(run.screen, kLsdBanner +
                            "\n<row24>User #1    A NAME LONGER THAN THIRTY CHARACTERS<clear>"
                            "<row24>User #2    B<clear>\n");
  EXPECT_EQ(TextOf(ReadFileBytes("USERSNEW"), 0), "A NAME LONGER THAN THIRTY CHAR");
}

TEST(ConversionRun, AListWithNoWholeRecordGivesAnEmptyUsersnew) {
  for (std::size_t size : {std::size_t{0}, convert::kLsdRecordSize - 1}) {
    ScopedTempDir dir;
    WriteFileBytes("USERS", Bytes(size, 7));
    WriteFileBytes("UsersNew", Bytes(5000, 1));
    const Outcome run = RunWith(convert::kLsdConversion, FakeTerminal());
    EXPECT_EQ(run.result.error, dos::kNoError);
    EXPECT_EQ(run.screen, kLsdBanner + "\n\n");
    // The existing file, in whatever case, is the one emptied.
    EXPECT_EQ(ReadFileBytes("UsersNew").size(), 0u);
    EXPECT_FALSE(std::filesystem::exists("USERSNEW"));
  }
}

TEST(ConversionRun, ShowsNamesAsCodePage437Glyphs) {
  ScopedTempDir dir;
  const std::string name = {static_cast<char>(130), 1, 27, 'A', 0, static_cast<char>(0xDB)};
  WriteFileBytes("USER.LST", ListOf(convert::kTelegardRecordSize, {name}));
  EXPECT_EQ(RunWith(convert::kTelegardConversion, {false, true, {}}).screen,
            kTelegardBanner + "\nUser #1    \u00E9\u263A\u2190A \u2588");
  EXPECT_EQ(RunWith(convert::kTelegardConversion, {false, false, {}}).screen,
            kTelegardBanner + "\nUser #1    ???A??");
}

TEST(ConversionRun, AFailureEndsAnOpenProgressLineBeforeItsMessage) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", ListOf(convert::kTelegardRecordSize, {"ONE"}));
  std::filesystem::create_symlink("/dev/full", "USERSNEW");
  const Outcome run = RunWith(convert::kTelegardConversion, FakeTerminal());
  EXPECT_EQ(run.result.error, dos::kDiskWriteError);
  EXPECT_EQ(run.result.message, "USERSNEW: disk write error");
  EXPECT_EQ(run.screen, kTelegardBanner + "\n<row24>User #1    ONE<clear>\n");
}

// The record number counts on past 32767.
TEST(ConversionRun, ConvertsListsOfMoreThan32767Records) {
  ScopedTempDir dir;
  constexpr std::int64_t kRecords = 32768;
  WriteFileBytes("USER.LST", {});
  std::filesystem::resize_file("USER.LST", (kRecords - 1) * convert::kTelegardRecordSize);
  {
    const Bytes last = ListOf(convert::kTelegardRecordSize, {"LAST"});
    std::ofstream out("USER.LST", std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(last.data()), static_cast<std::streamsize>(last.size()));
  }
  const Outcome run = RunWith(convert::kTelegardConversion, Plain());
  EXPECT_EQ(run.result.error, dos::kNoError);
  EXPECT_TRUE(run.screen.ends_with("\nUser #32767    \nUser #32768    LAST")) << run.screen.substr(run.screen.size() - 60);
  ASSERT_EQ(std::filesystem::file_size("USERSNEW"), static_cast<std::uintmax_t>(kRecords * 1013));
  Bytes last(1013);
  std::ifstream in("USERSNEW", std::ios::binary);
  in.seekg((kRecords - 1) * 1013);
  in.read(reinterpret_cast<char*>(last.data()), static_cast<std::streamsize>(last.size()));
  EXPECT_EQ(TextOf(last, 0), "LAST");
}

}  // namespace
