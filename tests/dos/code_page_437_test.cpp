// SPDX-License-Identifier: MIT
#include "dos/code_page_437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437Glyph, GivesThePcGlyphsForControlCodesAndHighBytes) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {16, U'\u25BA'},  {24, U'\u2191'},  {25, U'\u2193'},
      {27, U'\u2190'},  {'A', U'A'},      {127, U'\u2302'}, {130, U'\u00E9'}, {176, U'\u2591'},
      {177, U'\u2592'}, {179, U'\u2502'}, {193, U'\u2534'}, {196, U'\u2500'}, {219, U'\u2588'},
      {223, U'\u2580'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::Cp437Glyph(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437Glyph, NoByteMapsToAControlCodeAndBytesAbove0AreDistinct) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char32_t g = dos::Cp437Glyph(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << b;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 255u);
}

TEST(Cp437ToText, Utf8AndAsciiForms) {
  const std::string text = "Ren\x82 \x01\x1b";
  EXPECT_EQ(dos::Cp437ToUtf8(text), "Ren\u00e9 \u263a\u2190");
  EXPECT_EQ(dos::Cp437ToAscii(text), "Ren? ??");
}

}  // namespace
