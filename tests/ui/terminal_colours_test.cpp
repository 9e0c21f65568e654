#include "ui/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

#include "ui/screen.h"

namespace {

using ui::ColourDepth;
using ui::LookOf;

TEST(TerminalColoursTest, PcOrderSwapsRedAndBlueAgainstAnsi) {
  const short ansi[] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(ui::AnsiOfPcColour(static_cast<std::uint8_t>(pc)), ansi[pc]) << pc;
}

TEST(TerminalColoursTest, BrightForegroundsByDepth) {
  struct Case {
    ColourDepth depth;
    std::uint8_t fg, bg;
    short ansi_fg, ansi_bg;
    bool bold;
  };
  const Case cases[] = {
      {ColourDepth::kSixteenPlus, ui::kWhite, ui::kBlue, 15, 4, false},
      {ColourDepth::kSixteenPlus, ui::kDarkGrey, ui::kBlack, 8, 0, false},
      {ColourDepth::kSixteenPlus, ui::kLightRed, ui::kBlack, 9, 0, false},
      {ColourDepth::kSixteenPlus, ui::kBrown, ui::kCyan, 3, 6, false},
      {ColourDepth::kEight, ui::kWhite, ui::kLightGrey, 7, 7, true},
      {ColourDepth::kEight, ui::kDarkGrey, ui::kBlack, 0, 0, true},
      {ColourDepth::kEight, ui::kLightGrey, ui::kBlue, 7, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fg) << " on " << int(c.bg));
    const ui::CellLook look = LookOf(c.fg, c.bg, c.depth);
    EXPECT_EQ(look.fg, c.ansi_fg);
    EXPECT_EQ(look.bg, c.ansi_bg);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_FALSE(look.reverse);
  }
}

// Every look needs its own pair, within what the depth asks the terminal for.
TEST(TerminalColoursTest, PairsAreDistinctAndInRange) {
  for (ColourDepth depth : {ColourDepth::kSixteenPlus, ColourDepth::kEight}) {
    std::set<std::pair<short, short>> colours_of_pair[256];
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        const ui::CellLook look = LookOf(static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), depth);
        ASSERT_GE(look.pair, 0);
        ASSERT_LT(look.pair, ui::PairCountOf(depth));
        EXPECT_EQ(look.pair, look.fg * 8 + look.bg + (depth == ColourDepth::kSixteenPlus ? 1 : 0));
        colours_of_pair[look.pair].insert({look.fg, look.bg});
      }
    for (const auto& colours : colours_of_pair) EXPECT_LE(colours.size(), 1u);
  }
}

TEST(TerminalColoursTest, MonochromeShowsLightGreyBackgroundsReversed) {
  const ui::CellLook bar = LookOf(ui::kWhite, ui::kLightGrey, ColourDepth::kNone);
  EXPECT_TRUE(bar.reverse);
  EXPECT_TRUE(bar.bold);
  const ui::CellLook backdrop = LookOf(ui::kWhite, ui::kBlue, ColourDepth::kNone);
  EXPECT_FALSE(backdrop.reverse);
  EXPECT_TRUE(backdrop.bold);
  const ui::CellLook text = LookOf(ui::kLightGrey, ui::kBlack, ColourDepth::kNone);
  EXPECT_FALSE(text.reverse);
  EXPECT_FALSE(text.bold);
  EXPECT_EQ(text.pair, 0);
}

TEST(TerminalColoursTest, DepthFollowsColoursAndPairs) {
  EXPECT_EQ(ui::DepthOf(256, 65536), ColourDepth::kSixteenPlus);
  EXPECT_EQ(ui::DepthOf(16, 256), ColourDepth::kSixteenPlus);
  EXPECT_EQ(ui::DepthOf(16, 128), ColourDepth::kEight);  // too few pairs for 16 foregrounds
  EXPECT_EQ(ui::DepthOf(8, 64), ColourDepth::kEight);
  EXPECT_EQ(ui::DepthOf(8, 32), ColourDepth::kNone);
  EXPECT_EQ(ui::DepthOf(0, 0), ColourDepth::kNone);
}

}  // namespace
