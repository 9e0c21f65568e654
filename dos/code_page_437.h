// SPDX-License-Identifier: MIT
// Code page 437, the PC character set: every byte has a glyph, control codes included.
// Text from data files is shown through this table, never sent to a terminal as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// The Unicode glyph of a byte; 0 shows as a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The glyphs of `text` in UTF-8.
std::string Cp437ToUtf8(std::string_view text);

// For terminals without UTF-8: printable ASCII stays, every other byte becomes '?'.
std::string Cp437ToAscii(std::string_view text);

// The byte whose glyph `glyph` is, or -1 when code page 437 has none. A blank is 0x20,
// the byte typed for it; 0x00, which also draws as a blank, has no glyph of its own.
int Cp437ByteOfGlyph(char32_t glyph);

// Appends one code point in UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace dos
