// SPDX-License-Identifier: MIT
// A code page 437 byte as the current LC_CTYPE locale can show it, the one way every
// program turns a PC byte into the locale's text: UTF-8 has every glyph, IBM437 most,
// Latin-1 its letters (é, Ä, £), the C locale only ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dos {

// The byte's glyph in the locale's own encoding, where the locale has it as one cell;
// nothing where it has not, and the caller draws a stand-in.
std::optional<std::string> LocaleGlyphOf(std::uint8_t byte);

}  // namespace dos
