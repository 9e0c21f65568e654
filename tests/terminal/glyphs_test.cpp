// SPDX-License-Identifier: MIT
#include "terminal/glyphs.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalGlyphsTest, EveryByteFallsBackToPrintableAscii) {
  for (int b = 0; b < 256; ++b) {
    const char ascii = ui::FallbackGlyphOf(static_cast<std::uint8_t>(b)).ascii;
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(ascii, static_cast<char>(b)) << b;
    }
  }
}

TEST(TerminalGlyphsTest, ScreenFurnitureUsesTheLineDrawingSet) {
  struct Case {
    std::uint8_t byte;
    char letter;  // the terminal library's name of the line-drawing character
  };
  // Single and double lines share a letter, as 196 and 205 both give q.
  const Case cases[] = {
      {196, 'q'}, {205, 'q'}, {179, 'x'}, {186, 'x'}, {218, 'l'}, {201, 'l'}, {191, 'k'}, {192, 'm'},
      {217, 'j'}, {188, 'j'}, {197, 'n'}, {195, 't'}, {180, 'u'}, {194, 'w'}, {193, 'v'}, {177, 'a'},
      {176, 'h'}, {219, '0'}, {223, 'o'}, {16, '+'},  {24, '-'},  {25, '.'},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::FallbackGlyphOf(c.byte).line_drawing, c.letter) << int(c.byte);
  // A letter of 0 means the line-drawing set has nothing for the byte; 130, an accented e, then
  // falls back to plain e.
  EXPECT_EQ(ui::FallbackGlyphOf('A').line_drawing, 0);
  EXPECT_EQ(ui::FallbackGlyphOf(130).line_drawing, 0);
  EXPECT_EQ(ui::FallbackGlyphOf(130).ascii, 'e');
}

// A plain screen blanks the backdrop's and the shadows' cells and nothing else: the
// listing's frame is full blocks too, but white on blue.
TEST(TerminalGlyphsTest, SceneryIsTheShadesAndTheShadowsBlocks) {
  struct Case {
    ui::Cell cell;
    bool scenery;
  };
  const Case cases[] = {
      {{177, ui::kWhite, ui::kBlue}, true},      // the backdrop
      {{177, ui::kDarkGrey, ui::kBlack}, true},  // the editor's shadow
      {{176, ui::kWhite, ui::kBlue}, true},       {{178, ui::kWhite, ui::kBlue}, true},
      {{219, ui::kDarkGrey, ui::kBlack}, true},   // the menu's shadow
      {{219, ui::kWhite, ui::kBlue}, false},      // the listing's frame
      {{223, ui::kWhite, ui::kBlue}, false},      // a top bar
      {{196, ui::kWhite, ui::kBlue}, false},      // a rule
      {{16, ui::kWhite, ui::kLightGrey}, false},  // the bar's marker
      {{'E', ui::kWhite, ui::kLightGrey}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::IsScenery(c.cell), c.scenery) << int(c.cell.ch) << " " << int(c.cell.fg);
}

}  // namespace
