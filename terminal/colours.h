// SPDX-License-Identifier: MIT
// How a PC colour pair looks on the terminal: the terminal's colour numbers for it and the
// attributes that stand in where the terminal has fewer colours than the PC.
//
// The terminal's palette is never changed. With 8 or 16 colours the PC colours are the
// terminal's ANSI colours, whatever shades its palette gives them, so a pair is drawn as
// on the PC only where that reads in the stock palettes (xterm's and the Linux console's
// VGA one) at least as well as the PC's own white on light grey; elsewhere the foreground
// becomes black or white. With 256 they are the entries of the fixed colour cube and grey
// ramp nearest to the PC palette, as the first 16 entries are often set to shades in which
// white on light grey cannot be read; with direct colour they are the PC palette's own
// values.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>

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
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The 16 ANSI colours as 0xRRGGBB, in ANSI order; bold draws 0-7 as 8-15.
using Palette = std::array<int, 16>;
extern const Palette kXtermStockPalette;  // xterm's own resources
extern const Palette kVgaPalette;         // the Linux console

// The contrast of two colours as the web's accessibility guidelines count it, 1 to 21.
double ContrastRatio(int rgb, int other_rgb);

// The PC's white on light grey (#FFFFFF on #AAAAAA): what a drawn pair must reach.
inline constexpr double kLeastContrast = 2.3;

// The ANSI number of a PC colour 0-7: the PC order swaps red and blue, cyan and brown.
short AnsiOfPcColour(std::uint8_t pc_colour);

// The 256-colour entry (16-255) nearest to PC colour 0-15, and its 0xRRGGBB value.
int Xterm256OfPcColour(std::uint8_t pc_colour);
int RgbOfPcColour(std::uint8_t pc_colour);

// `fg` 0-15 and `bg` 0-7 as the PC palette; higher bits are ignored. With
// `bold_changes_glyph` (a shade or a block, which xterm's bold font runs together into
// solid bands) bold never stands in for a bright colour: with 8 colours the glyph is drawn
// in the colour without its brightness, and a monochrome screen draws it plain.
CellLook LookOf(std::uint8_t fg, std::uint8_t bg, ColourDepth depth, bool bold_changes_glyph = false);

// How many colour pairs the terminal needs for `depth`, pair 0 included.
int PairCountOf(ColourDepth depth);

// Colour pairs handed out as the screens first use them, from 1 up, so that pair 0 stays
// the terminal's default colours whatever the depth: the terminal library goes back to
// pair 0 after each update, which then costs a plain attribute reset.
class ColourPairs {
 public:
  explicit ColourPairs(int pairs = 0) : pairs_(pairs) {}

  struct Pair {
    int number;   // 0, the terminal's default colours, once every pair is taken
    bool is_new;  // to be set up before it is drawn with
  };
  Pair PairOf(int fg, int bg);

 private:
  int pairs_;
  std::map<std::pair<int, int>, int> numbers_;
};

}  // namespace ui
