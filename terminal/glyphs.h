// SPDX-License-Identifier: MIT
// How code page 437 bytes are drawn on a terminal. In a UTF-8 locale every byte is its
// Unicode glyph; elsewhere the box lines, blocks and arrows come from the terminal's
// line-drawing set and the rest from look-alike ASCII, so that screens stay readable.
#pragma once

#include <cstdint>

#include "terminal/screen.h"

namespace ui {

struct FallbackGlyph {
  // The terminal library's name letter of a line-drawing character (its ACS letter, 'q' for
  // the horizontal line), or 0 when the byte has none.
  char line_drawing = 0;
  // What the byte shows as where there is no line-drawing set: always printable ASCII.
  char ascii = '?';
};

FallbackGlyph FallbackGlyphOf(std::uint8_t byte);

// The scenery a plain screen draws as blanks, so that a screen read row by row is its
// words: the shades (the backdrop, the editor's shadow and corners) and the full blocks
// of a shadow (dark grey on black). The listing's frame of full blocks, the bars and the
// rules are kept.
bool IsScenery(const Cell& cell);

// Glyphs whose look a bold font changes, as xterm's bold shades run together into solid
// bands: the shades and the block elements.
bool BoldChangesGlyph(std::uint8_t byte);

}  // namespace ui
