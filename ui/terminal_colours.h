// SPDX-License-Identifier: MIT
// How a PC colour pair looks on the terminal: the terminal's colour numbers for it and the
// attributes that stand in where the terminal has fewer colours than the PC.
//
// The terminal's palette is never changed. With 8 or 16 colours the PC colours are the
// terminal's ANSI colours, whatever shades its palette gives them. With 256 they are the
// entries of the fixed colour cube and grey ramp nearest to the PC palette, as the first
// 16 entries are often set to shades in which white on light grey cannot be read; with
// direct colour they are the PC palette's own values.
#pragma once

#include <cstdint>

namespace ui {

enum class ColourDepth : std::uint8_t {
  kNone,         // no colours: the PC's monochrome screen
  kEight,        // bright foregrounds become bold
  kSixteen,      // bright foregrounds are colours 8-15
  kTwoFiftySix,  // the nearest entries of the 256-colour cube and grey ramp
  kDirect,       // 0xRRGGBB values
};

// What a terminal with `colours` colours and `pairs` colour pairs can show.
ColourDepth DepthOf(int colours, int pairs);

struct CellLook {
  int fg = 7;  // the terminal's colour numbers; unused without colours
  int bg = 0;
  bool bold = false;
  bool reverse = false;  // monochrome only: a light grey background
  bool blank = false;    // monochrome only: foreground equals background, so nothing shows
  // The colour pair the look needs. With 16 colours or more it is 1 + fg * 8 + bg in PC
  // numbers, and pair 0 stays the terminal's default colours; with 8 it is fg * 8 + bg in
  // ANSI numbers, pair 0 black on black, which the backend makes the library's pair 0.
  int pair = 0;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The ANSI number of a PC colour 0-7: the PC order swaps red and blue, cyan and brown.
short AnsiOfPcColour(std::uint8_t pc_colour);

// The 256-colour entry (16-255) nearest to PC colour 0-15, and its 0xRRGGBB value.
int Xterm256OfPcColour(std::uint8_t pc_colour);
int RgbOfPcColour(std::uint8_t pc_colour);

// `fg` 0-15 and `bg` 0-7 as the PC palette; higher bits are ignored.
CellLook LookOf(std::uint8_t fg, std::uint8_t bg, ColourDepth depth);

// How many colour pairs the terminal needs for `depth`, pair 0 included.
int PairCountOf(ColourDepth depth);

}  // namespace ui
