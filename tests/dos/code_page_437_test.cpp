// SPDX-License-Identifier: MIT
#include "dos/code_page_437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

namespace {

// A spot check by hand: a few control codes, one ASCII letter, DEL, accents, box pieces and
// shades. Byte 0 shows as a space, while 255 gives the no-break space U+00A0, so the two stay
// different glyphs.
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

// The C library's own IBM437 table is the reference for the upper half, where a wrong
// accent or box piece would otherwise pass unseen.
TEST(Cp437Glyph, TheUpperHalfAgreesWithIconv) {
  // iconv_open takes the target first. Naming the byte order (LE) keeps iconv from writing a byte
  // order mark, so one input byte gives exactly four output bytes.
  const iconv_t to_utf32 = iconv_open("UTF-32LE", "IBM437");
  if (to_utf32 == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no IBM437 here";
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in[1] = {static_cast<char>(b)};
    unsigned char out[4] = {};
    // iconv moves these pointers and lowers the counts as it converts, so they are set up anew for
    // each byte.
    char* in_at = in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(to_utf32, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1)) << b;
    // Joins the four bytes with the lowest first: E9 00 00 00 gives 0xE9. The last one is widened
    // before its shift, because a promoted int could overflow into its sign bit.
    const char32_t expected = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    EXPECT_EQ(dos::Cp437Glyph(static_cast<std::uint8_t>(b)), expected) << std::hex << b;
  }
  iconv_close(to_utf32);
}

TEST(Cp437Glyph, NoByteMapsToAControlCodeAndBytesAbove0AreDistinct) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char32_t g = dos::Cp437Glyph(static_cast<std::uint8_t>(b));
    // 0xA0 itself has to pass, since byte 255 maps to it.
    EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << b;
    seen.insert(g);
  }
  // Byte 0 is left out of the loop because its glyph, the space, is also that of byte 32.
  EXPECT_EQ(seen.size(), 255u);
}

TEST(Cp437ByteOfGlyph, FindsEachByteAndNothingElse) {
  // Starts at 1 for the same reason: the space can lead back to one byte only, and that is 32.
  for (int b = 1; b < 256; ++b)
    EXPECT_EQ(dos::Cp437ByteOfGlyph(dos::Cp437Glyph(static_cast<std::uint8_t>(b))), b) << b;
  // Code points beside the glyphs, in their blocks of 64 and past them, have no byte.
  for (const char32_t none : {U'\0', U'\x01', U'\x7F', U'\u00A4', U'\u20AC', U'\u2301', U'\u2670', U'\uFFFF',
                              U'\U00010000', U'\U0001F600'})
    EXPECT_EQ(dos::Cp437ByteOfGlyph(none), -1) << static_cast<unsigned>(none);
}

TEST(Cp437ToText, Utf8AndAsciiForms) {
  // Byte 0x82 is an accented letter and 1 and 0x1B are control codes with glyphs. Each becomes a
  // single '?' in the ASCII form, so the length stays 7.
  const std::string text = "Ren\x82 \x01\x1b";
  std::string utf8;
  for (const char c : text) dos::AppendUtf8(utf8, dos::Cp437Glyph(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(utf8, "Ren\u00e9 \u263a\u2190");
  EXPECT_EQ(dos::Cp437ToAscii(text), "Ren? ??");
}

}  // namespace
