// SPDX-License-Identifier: MIT
#include "terminal/small_terminal_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how the notice for a terminal of a given size is broken into lines and placed: one line
// per paragraph where the width allows, wrapped at blanks where it does not, and cut at the edge
// where a single word does not fit. Rows and columns count from 0, and the block is centred by
// halving what is left over, rounding down. Texts strips the positions so that the wording can be
// compared as a whole before the placing is looked at.
std::vector<std::string> Texts(const std::vector<ui::NoticeLine>& lines) {
  std::vector<std::string> texts;
  for (const ui::NoticeLine& line : lines) texts.push_back(line.text);
  return texts;
}

TEST(SmallTerminalNoticeTest, WideEnoughTerminalGetsOneLinePerParagraphCentred) {
  const std::vector<ui::NoticeLine> lines = ui::SmallTerminalNotice(80, 23);
  const std::vector<std::string> expected = {"This program needs 80 columns and 24 rows.", "",
                                             "This terminal has 80 columns and 23 rows.", "",
                                             "Make it larger, or press Ctrl-C to leave."};
  ASSERT_EQ(Texts(lines), expected);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].row, 9 + static_cast<int>(i));  // (23 - 5) / 2
    // The first line has 42 characters and so starts at column 19; an empty line gets column 40.
    EXPECT_EQ(lines[i].column, (80 - static_cast<int>(lines[i].text.size())) / 2) << lines[i].text;
  }
}

TEST(SmallTerminalNoticeTest, NarrowTerminalWrapsAtBlanks) {
  const std::vector<std::string> expected = {"This program needs 80", "columns and 24 rows.",  "",
                                             "This terminal has 22",  "columns and 10 rows.",  "",
                                             "Make it larger, or",    "press Ctrl-C to leave."};
  // "This program needs 80" takes 21 of the 22 columns, so "columns" has to start a new line.
  const std::vector<ui::NoticeLine> lines = ui::SmallTerminalNotice(22, 10);
  EXPECT_EQ(Texts(lines), expected);
  EXPECT_EQ(lines.front().row, 1);  // (10 - 8) / 2
  EXPECT_EQ(lines[6].column, 2);    // "Make it larger, or": 18 of 22
}

// A word longer than the width stays whole in the wrapping and is cut to the width when
// placed; a terminal too short for the block starts it on the top row.
TEST(SmallTerminalNoticeTest, WordsWiderThanTheTerminalAreCutAtItsEdge) {
  for (const int columns : {0, 1, 5}) {
    // Zero columns count as one, so even then a line may hold one character.
    const int width = columns < 1 ? 1 : columns;
    for (const ui::NoticeLine& line : ui::SmallTerminalNotice(columns, 3)) {
      EXPECT_LE(static_cast<int>(line.text.size()), width) << columns << ": " << line.text;
      EXPECT_GE(line.column, 0);
      EXPECT_LE(line.column + static_cast<int>(line.text.size()), width);
    }
    EXPECT_EQ(ui::SmallTerminalNotice(columns, 3).front().row, 0);
  }
  EXPECT_EQ(ui::SmallTerminalNotice(5, 3).front().text, "This");
  EXPECT_EQ(ui::SmallTerminalNotice(5, 3)[1].text, "progr");
}

}  // namespace
