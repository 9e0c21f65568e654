// SPDX-License-Identifier: MIT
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
    int ansi_fg, ansi_bg;
    bool bold;
  };
  const Case cases[] = {
      {ColourDepth::kSixteen, ui::kWhite, ui::kBlue, 15, 4, false},
      {ColourDepth::kSixteen, ui::kDarkGrey, ui::kBlack, 8, 0, false},
      {ColourDepth::kSixteen, ui::kLightRed, ui::kBlack, 9, 0, false},
      {ColourDepth::kSixteen, ui::kBrown, ui::kCyan, 3, 6, false},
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

// The 256-colour entries nearest to the PC palette, worked out by hand from the cube's
// levels (0, 95, 135, 175, 215, 255) and the grey ramp (8, 18, ... 238): light grey and
// dark grey come from the ramp, brown keeps its green of 0x55 as the cube's 95.
TEST(TerminalColoursTest, TwoFiftySixColoursAreTheNearestCubeAndGreyEntries) {
  const int nearest[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(ui::Xterm256OfPcColour(static_cast<std::uint8_t>(pc)), nearest[pc]);
    const ui::CellLook look =
        LookOf(static_cast<std::uint8_t>(pc), static_cast<std::uint8_t>(pc & 7), ColourDepth::kTwoFiftySix);
    EXPECT_EQ(look.fg, nearest[pc]);
    EXPECT_EQ(look.bg, nearest[pc & 7]);
    EXPECT_FALSE(look.bold);
  }
}

TEST(TerminalColoursTest, DirectColourIsThePcPalette) {
  const ui::CellLook bar = LookOf(ui::kWhite, ui::kLightGrey, ColourDepth::kDirect);
  EXPECT_EQ(bar.fg, 0xFFFFFF);
  EXPECT_EQ(bar.bg, 0xAAAAAA);
  const ui::CellLook brown = LookOf(ui::kBrown, ui::kBlue, ColourDepth::kDirect);
  EXPECT_EQ(brown.fg, 0xAA5500);
  EXPECT_EQ(brown.bg, 0x0000AA);
}

// Every look needs its own pair, within what the depth asks the terminal for.
TEST(TerminalColoursTest, PairsAreDistinctAndInRange) {
  for (ColourDepth depth :
       {ColourDepth::kEight, ColourDepth::kSixteen, ColourDepth::kTwoFiftySix, ColourDepth::kDirect}) {
    SCOPED_TRACE(static_cast<int>(depth));
    std::set<std::pair<int, int>> colours_of_pair[256];
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        const ui::CellLook look = LookOf(static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), depth);
        ASSERT_GE(look.pair, 0);
        ASSERT_LT(look.pair, ui::PairCountOf(depth));
        colours_of_pair[look.pair].insert({look.fg, look.bg});
      }
    for (const auto& colours : colours_of_pair) EXPECT_LE(colours.size(), 1u);
    // Pair 0 is the terminal's own default colours with 16 or more.
    if (depth != ColourDepth::kEight) {
      EXPECT_TRUE(colours_of_pair[0].empty());
    }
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

// A character in its background's colour does not show on a colour screen; without
// colours it must not show either (the listing blanks a page by painting it blue on blue).
TEST(TerminalColoursTest, MonochromeHidesACharacterInItsBackgroundsColour) {
  EXPECT_TRUE(LookOf(ui::kBlue, ui::kBlue, ColourDepth::kNone).blank);
  EXPECT_TRUE(LookOf(ui::kLightGrey, ui::kLightGrey, ColourDepth::kNone).blank);
  EXPECT_FALSE(LookOf(ui::kLightBlue, ui::kBlue, ColourDepth::kNone).blank);
  EXPECT_FALSE(LookOf(ui::kLightGrey, ui::kBlue, ColourDepth::kNone).blank);
  EXPECT_FALSE(LookOf(ui::kBlue, ui::kBlue, ColourDepth::kSixteen).blank);
}

TEST(TerminalColoursTest, DepthFollowsColoursAndPairs) {
  EXPECT_EQ(ui::DepthOf(1 << 24, 65536), ColourDepth::kDirect);
  EXPECT_EQ(ui::DepthOf(256, 65536), ColourDepth::kTwoFiftySix);
  EXPECT_EQ(ui::DepthOf(256, 64), ColourDepth::kEight);
  EXPECT_EQ(ui::DepthOf(16, 256), ColourDepth::kSixteen);
  EXPECT_EQ(ui::DepthOf(16, 128), ColourDepth::kEight);  // too few pairs for 16 foregrounds
  EXPECT_EQ(ui::DepthOf(8, 64), ColourDepth::kEight);
  EXPECT_EQ(ui::DepthOf(8, 32), ColourDepth::kNone);
  EXPECT_EQ(ui::DepthOf(0, 0), ColourDepth::kNone);
}

}  // namespace
