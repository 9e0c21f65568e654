// SPDX-License-Identifier: MIT
// Code page 437 text as the converters show it: each byte as its glyph in the LC_CTYPE
// locale's own encoding where the locale has it (dos/locale_glyph.h, as tessaringovale
// draws it), as its ASCII stand-in ('?') where it has not, never as the byte it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

std::string GlyphOf(std::uint8_t byte);
std::string GlyphsOf(std::string_view cp437);

}  // namespace convert
