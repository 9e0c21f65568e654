#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/convert/source_records.h"
#include "tests/e2e/convert_process.h"
#include "tests/support/temp_dir.h"

namespace {

using convert_e2e::Environment;
using convert_e2e::TerminalRun;
using convert_testing::Bytes;
using convert_testing::SourceRecord;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

Bytes ListOfNames(std::size_t record_size, std::initializer_list<std::string> names) {
  Bytes list;
  for (const std::string& name : names) {
    const Bytes record = SourceRecord(record_size).Text(0, name).bytes();
    list.insert(list.end(), record.begin(), record.end());
  }
  return list;
}

// 130, 1 and 27 are é, ☺ and ← on the PC; 27 sent as it is would start an escape sequence.
const std::string kGlyphName = std::string("CAF") + static_cast<char>(130) + ' ' + '\x01' + '\x1b' + "[2J";

TEST(ConverterOnATerminal, ProgressLinesReplaceEachOtherOnRow24) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", ListOfNames(893, {"A RATHER LONG FIRST USER NAME", "BOB", kGlyphName}));
  TerminalRun terminal(25, 80);
  EXPECT_EQ(terminal.Run(std::filesystem::absolute(TSV_TELEGARD_CONVERT), Environment("C.UTF-8", "xterm")), 0);
  EXPECT_EQ(terminal.Row(1), "This program converts a Telegard 2.5 userlist file to Korvanta v1.37 format.");
  EXPECT_EQ(terminal.Row(3), "You must have the Telegard userlist \"USER.LST\" in the current directory.");
  EXPECT_EQ(terminal.Row(6), "to your Korvanta directory.");
  EXPECT_EQ(terminal.Row(24), "User #3    CAF\u00E9 \u263A\u2190[2J");
  EXPECT_EQ(terminal.Row(25), "");
  // The cursor stays behind the last progress line.
  EXPECT_EQ(terminal.Cursor(), (std::pair<int, int>{24, 22}));
}

TEST(ConverterOnATerminal, AShorterTerminalGetsTheProgressOnItsLastRow) {
  ScopedTempDir dir;
  WriteFileBytes("users", ListOfNames(1202, {"FIRST", kGlyphName}));
  TerminalRun terminal(12, 80);
  EXPECT_EQ(terminal.Run(std::filesystem::absolute(TSV_LSD_CONVERT), Environment("C", "xterm")), 0);
  // The closing line break on the last row scrolls the whole screen up by one row.
  EXPECT_EQ(terminal.Row(11), "User #2    CAF? ??[2J");
  EXPECT_EQ(terminal.Row(12), "");
  EXPECT_EQ(terminal.Cursor(), (std::pair<int, int>{12, 1}));
  EXPECT_EQ(terminal.Row(5), "place for backup, and rename USERSNEW as USERS.");
}

}  // namespace
