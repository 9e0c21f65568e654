// How a PC colour pair looks on the terminal: its ANSI colour numbers and the attributes
// that stand in where the terminal has fewer colours than the PC.
#pragma once

#include <cstdint>

namespace ui {

enum class ColourDepth : std::uint8_t {
  kNone,         // no colours: the PC's monochrome screen
  kEight,        // bright foregrounds become bold
  kSixteenPlus,  // bright foregrounds are colours 8-15
};

// What a terminal with `colours` colours and `pairs` colour pairs can show.
ColourDepth DepthOf(int colours, int pairs);

struct CellLook {
  short fg = 7;  // ANSI colour numbers; unused without colours
  short bg = 0;
  bool bold = false;
  bool reverse = false;  // monochrome only: a light grey background
  // The colour pair the look needs: foreground * 8 + background, plus 1 with 16 colours.
  // Pair 0 is then the terminal's default colours; with 8 it is black on black, and the
  // backend makes the terminal library's pair 0 so.
  short pair = 0;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The ANSI number of a PC colour 0-7: the PC order swaps red and blue, cyan and brown.
short AnsiOfPcColour(std::uint8_t pc_colour);

// `fg` 0-15 and `bg` 0-7 as the PC palette; higher bits are ignored.
CellLook LookOf(std::uint8_t fg, std::uint8_t bg, ColourDepth depth);

// How many colour pairs the terminal needs for `depth`, pair 0 included.
int PairCountOf(ColourDepth depth);

}  // namespace ui
