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

}  // namespace
