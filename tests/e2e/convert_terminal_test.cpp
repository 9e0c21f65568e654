// SPDX-License-Identifier: MIT
// The converters on a terminal, as a user at the console sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/banners.h"
#include "tests/convert/source_records.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using convert_testing::Bytes;
using convert_testing::ListOfNames;
using convert_testing::TelegardListOfNames;
using e2e::VtermSession;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

constexpr std::size_t kTelegardSize = 893;
constexpr std::size_t kLsdSize = 1202;

VtermSession::Options Terminal(int rows, const std::string& term, const std::string& locale = "C.UTF-8") {
  VtermSession::Options options;
  options.rows = rows;
  options.term = term;
  options.locale = locale;
  return options;
}

std::string Program(const char* path) { return std::filesystem::absolute(path).string(); }

// Row `row` as UTF-8, without the blanks at its end.
std::string RowText(const VtermSession& session, int row) {
  std::string text = session.Text(1, row, session.Columns());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// 130, 1 and 27 are é, ☺ and ← on the PC; 27 sent as it is would start an escape sequence.
const std::string kGlyphName = std::string("CAF") + static_cast<char>(130) + ' ' + '\x01' + '\x1b' + "[2J";

TEST(ConverterOnATerminal, ProgressLinesReplaceEachOtherOnRow24) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", TelegardListOfNames({"A RATHER LONG FIRST USER NAME", "BOB", kGlyphName}));
  VtermSession session(Program(TSV_TELEGARD_CONVERT), Terminal(25, "xterm"));
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(RowText(session, 1), convert::kTelegardBanner[0]);
  EXPECT_EQ(RowText(session, 3), convert::kTelegardBanner[2]);
  EXPECT_EQ(RowText(session, 6), convert::kTelegardBanner[5]);
  EXPECT_EQ(RowText(session, 24), "User #3    CAF\u00E9 \u263A\u2190[2J");
  EXPECT_EQ(RowText(session, 25), "");
  // The shell's prompt comes on a fresh line, not behind the last progress line.
  EXPECT_EQ(session.CursorPosition(), (std::pair<int, int>{1, 25}));
}

TEST(ConverterOnATerminal, AShorterTerminalGetsTheProgressOnItsLastRow) {
  ScopedTempDir dir;
  WriteFileBytes("users", ListOfNames(kLsdSize, {"FIRST", kGlyphName}));
  VtermSession session(Program(TSV_LSD_CONVERT), Terminal(12, "xterm", "C"));
  EXPECT_EQ(session.WaitForExit(), 0);
  // The closing line break on the last row scrolls the whole screen up by one row.
  EXPECT_EQ(RowText(session, 11), "User #2    CAF? ??[2J");
  EXPECT_EQ(RowText(session, 12), "");
  EXPECT_EQ(session.CursorPosition(), (std::pair<int, int>{1, 12}));
  EXPECT_EQ(RowText(session, 5), convert::kLsdBanner[5]);
}

// "User #1    " and 69 characters end in column 80, where the cursor then waits.
TEST(ConverterOnATerminal, AProgressLineEndingAtTheRightEdgeKeepsItsLastCharacter) {
  ScopedTempDir dir;
  std::string name(68, 'N');
  name += 'Z';
  WriteFileBytes("USER.LST", TelegardListOfNames({"A LONGER NAME THAN THE NEXT", name}));
  VtermSession session(Program(TSV_TELEGARD_CONVERT), Terminal(25, "xterm-256color"));
  EXPECT_EQ(session.WaitForExit(), 0);
  // The name is cut in the user file, so the report (on standard error, the same terminal)
  // scrolls the progress line up: it is looked for whole.
  const std::string line = "User #2    " + name;
  bool found = false;
  for (int row = 1; row <= 24 && !found; ++row) found = RowText(session, row) == line;
  EXPECT_TRUE(found);
}

// Every record's line, sent whole, would be 32767 writes and some 800 KB for the terminal
// to parse and draw; it gets a few redraws a second, and the last record.
TEST(ConverterOnATerminal, AFullListSendsTheTerminalLittleAndEndsOnTheLastUser) {
  ScopedTempDir dir;
  constexpr std::uintmax_t kRecords = 32767;
  // Users who lose nothing: the screen ends on the progress line, with no report after it.
  const Bytes user = TelegardListOfNames({"A USER"});
  Bytes list;
  list.reserve(kRecords * kTelegardSize);
  for (std::uintmax_t n = 1; n < kRecords; ++n) list.insert(list.end(), user.begin(), user.end());
  const Bytes last = TelegardListOfNames({"THE LAST USER"});
  list.insert(list.end(), last.begin(), last.end());
  WriteFileBytes("USER.LST", list);
  VtermSession session(Program(TSV_TELEGARD_CONVERT), Terminal(25, "xterm-256color"));
  EXPECT_EQ(session.WaitForExit(60s), 0);
  EXPECT_EQ(RowText(session, 24), "User #32767    THE LAST USER");
  EXPECT_LE(session.OutputCount(), 64u * 1024u);
  EXPECT_EQ(std::filesystem::file_size("USERSNEW"), kRecords * 1013);
}

// A terminal that cannot place its cursor, or one that terminfo does not know, gets plain
// lines and no control sequence: the progress lines follow the banner one per row.
TEST(ConverterOnATerminal, ADumbOrUnknownTerminalGetsPlainLines) {
  for (const char* term : {"dumb", "no-such-terminal-type"}) {
    ScopedTempDir dir;
    WriteFileBytes("USERS", ListOfNames(kLsdSize, {"ANN", "BEN", "CY"}));
    VtermSession session(Program(TSV_LSD_CONVERT), Terminal(25, term));
    EXPECT_EQ(session.WaitForExit(), 0) << term;
    EXPECT_EQ(RowText(session, 8), "") << term;
    EXPECT_EQ(RowText(session, 9), "User #1    ANN") << term;
    EXPECT_EQ(RowText(session, 10), "User #2    BEN") << term;
    EXPECT_EQ(RowText(session, 11), "User #3    CY") << term;
    EXPECT_EQ(RowText(session, 24), "") << term;
    EXPECT_EQ(session.CursorPosition(), (std::pair<int, int>{1, 12})) << term;
  }
}

}  // namespace
