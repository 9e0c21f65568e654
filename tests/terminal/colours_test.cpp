// SPDX-License-Identifier: MIT
#include "terminal/colours.h"

#include <gtest/gtest.h>

#include "terminal/screen.h"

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
      {ColourDepth::kSixteen, ui::kBrown, ui::kBlack, 3, 0, false},
      {ColourDepth::kEight, ui::kWhite, ui::kBlue, 7, 4, true},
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

// Where bold would change a shade's or a block's look (xterm's bold font runs them into
// solid bands), it is drawn in its colour without the brightness with 8 colours (white as
// light grey, a shadow's dark grey as black) and plain without colours. Other glyphs and
// other depths are drawn as ever.
TEST(TerminalColoursTest, ShadesAndBlocksAreNeverBold) {
  struct Case {
    ColourDepth depth;
    std::uint8_t fg, bg;
    bool bold_changes_glyph;
    int ansi_fg;
    bool bold;
  };
  const Case cases[] = {
      {ColourDepth::kEight, ui::kWhite, ui::kBlue, true, 7, false},      // the backdrop
      {ColourDepth::kEight, ui::kDarkGrey, ui::kBlack, true, 0, false},  // the editor's shadow
      {ColourDepth::kEight, ui::kLightRed, ui::kBlack, true, 1, false},
      {ColourDepth::kEight, ui::kLightGrey, ui::kBlue, true, 7, false},  // not bright: as ever
      {ColourDepth::kEight, ui::kWhite, ui::kBlue, false, 7, true},      // a letter stays bold
      {ColourDepth::kSixteen, ui::kWhite, ui::kBlue, true, 15, false},
      {ColourDepth::kNone, ui::kWhite, ui::kBlue, true, 7, false},
      {ColourDepth::kNone, ui::kWhite, ui::kBlue, false, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.depth) << ": " << int(c.fg) << " on " << int(c.bg) << " "
                                    << c.bold_changes_glyph);
    const ui::CellLook look = LookOf(c.fg, c.bg, c.depth, c.bold_changes_glyph);
    if (c.depth != ColourDepth::kNone) {
      EXPECT_EQ(look.fg, c.ansi_fg);
    }
    EXPECT_EQ(look.bold, c.bold);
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

// The pairs the screens draw. Each must read in both stock palettes at least as well as
// the PC's white on light grey; those that already do keep the PC's colours.
TEST(TerminalColoursTest, EveryScreenPairReadsInTheStockPalettesWithEightAndSixteenColours) {
  const struct {
    const char* what;
    std::uint8_t fg, bg;
    bool pc_look_kept;
  } pairs[] = {
      {"backdrop, headings, frames", ui::kWhite, ui::kBlue, true},
      {"menu topics, listing lines", ui::kLightGrey, ui::kBlue, true},
      {"highlight bar, field text, hot letter in the bar", ui::kWhite, ui::kLightGrey, false},
      {"shadow", ui::kDarkGrey, ui::kBlack, true},
      {"range message", ui::kLightRed, ui::kBlack, true},
      {"size notice", ui::kLightGrey, ui::kBlack, true},
  };
  const struct {
    const char* name;
    const ui::Palette& colours;
  } palettes[] = {{"xterm", ui::kXtermStockPalette}, {"VGA", ui::kVgaPalette}};
  for (ColourDepth depth : {ColourDepth::kEight, ColourDepth::kSixteen})
    for (const auto& palette : palettes)
      for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.what << ", " << palette.name << ", depth " << int(depth));
        const ui::CellLook look = LookOf(p.fg, p.bg, depth);
        const int drawn_fg = look.fg + (look.bold ? 8 : 0);  // bold draws the bright colour
        EXPECT_GE(ui::ContrastRatio(palette.colours[drawn_fg], palette.colours[look.bg]), ui::kLeastContrast);
        EXPECT_EQ(look.bg, ui::AnsiOfPcColour(p.bg)) << "the background is the PC's";
        const int pc_fg = ui::AnsiOfPcColour(p.fg) + (p.fg >= 8 ? 8 : 0);
        if (p.pc_look_kept) {
          EXPECT_EQ(drawn_fg, pc_fg);
        }
      }
}

TEST(TerminalColoursTest, ContrastIsCountedAsTheAccessibilityGuidelinesDo) {
  EXPECT_NEAR(ui::ContrastRatio(0xFFFFFF, 0xE5E5E5), 1.26, 0.01);  // xterm's white on colour 7
  EXPECT_NEAR(ui::ContrastRatio(0xAAAAAA, 0xFFFFFF), 2.32, 0.01);  // the PC's, either way round
  EXPECT_NEAR(ui::ContrastRatio(0x000000, 0xFFFFFF), 21.0, 0.01);
}

// Pairs are handed out from 1 as colours are first drawn, one for each, so pair 0 stays
// the terminal's default; once all are taken the default serves.
TEST(TerminalColoursTest, ColourPairsComeFromOneUpAsFirstUsed) {
  ui::ColourPairs pairs(3);
  EXPECT_EQ(pairs.PairOf(7, 4).number, 1);
  EXPECT_TRUE(pairs.PairOf(0, 7).is_new);
  const ui::ColourPairs::Pair again = pairs.PairOf(7, 4);
  EXPECT_EQ(again.number, 1);
  EXPECT_FALSE(again.is_new);
  EXPECT_EQ(pairs.PairOf(1, 1).number, 0) << "pairs 1 and 2 are all there are";
  EXPECT_EQ(pairs.PairOf(0, 7).number, 2);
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
