// SPDX-License-Identifier: MIT
// Code page 437, the PC character set: every byte has a glyph, control codes included.
// Text from data files is shown through this table, never sent to a terminal as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The Unicode glyph of a byte; 0 shows as a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// For terminals without UTF-8: printable ASCII stays, every other byte becomes '?'.
std::string Cp437ToAscii(std::string_view text);

// The byte whose glyph `glyph` is, or -1 when code page 437 has none. A blank is 0x20,
// the byte typed for it; 0x00, which also draws as a blank, has no glyph of its own.
int Cp437ByteOfGlyph(char32_t glyph);

// A map from glyphs back to bytes in a few KiB, in two steps: the glyph's block of 64 code
// points, then its place in the block. A UTF-8 character carries 6 bits in each byte after
// the first, so its last byte gives the place and the bytes before it give the block.
class GlyphBytes {
 public:
  // The glyphs that `glyph_of` gives the 256 bytes; where two bytes share a glyph, the
  // later byte is the one found.
  explicit GlyphBytes(char32_t (*glyph_of)(std::uint8_t));

  // The byte whose glyph `glyph` is, or -1.
  int ByteOf(char32_t glyph) const { return glyph < kPlane ? InBlock(glyph >> 6, glyph & 0x3F) : -1; }
  // The same for the glyph at `place` (below 64) of `block` (below 1024).
  int InBlock(std::uint32_t block, std::uint32_t place) const {
    return bytes_[(std::size_t{blocks_[block]} << 6) | place];
  }

 private:
  static constexpr char32_t kPlane = 0x10000;  // every glyph has a code point below it

  std::array<std::uint16_t, kPlane / 64> blocks_{};  // each block's place in bytes_; 0 holds no glyph
  std::vector<std::int16_t> bytes_;                  // 64 bytes (or -1) for each block
};

// Appends one code point in UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace dos
