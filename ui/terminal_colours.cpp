#include "ui/terminal_colours.h"

#include <array>

#include "ui/screen.h"

namespace ui {
namespace {

// PC colours 0-7 in ANSI order: black, blue, green, cyan, red, magenta, brown, light grey.
constexpr std::array<short, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kBright = 8;

// One pair per foreground (0-15, or 0-7 with bold for brights) and background 0-7. With
// 16 colours pair 0 stays the terminal's own default colours, which is what ncurses puts
// back after each update, so that an update ends with a plain attribute reset. With 8 (the
// Linux console has 64 pairs in all) pair 0 has to serve as black on black.
short PairOf(short fg, short bg, ColourDepth depth) {
  const short first = depth == ColourDepth::kSixteenPlus ? 1 : 0;
  return static_cast<short>(first + fg * 8 + bg);
}

}  // namespace

ColourDepth DepthOf(int colours, int pairs) {
  if (colours >= 16 && pairs >= PairCountOf(ColourDepth::kSixteenPlus)) return ColourDepth::kSixteenPlus;
  if (colours >= 8 && pairs >= PairCountOf(ColourDepth::kEight)) return ColourDepth::kEight;
  return ColourDepth::kNone;
}

short AnsiOfPcColour(std::uint8_t pc_colour) { return kAnsiOfPc[pc_colour & 7]; }

CellLook LookOf(std::uint8_t fg, std::uint8_t bg, ColourDepth depth) {
  fg &= 15;
  bg &= 7;
  const bool bright = (fg & kBright) != 0;
  CellLook look;
  switch (depth) {
    case ColourDepth::kSixteenPlus:
      look.fg = static_cast<short>(AnsiOfPcColour(fg) + (bright ? 8 : 0));
      look.bg = AnsiOfPcColour(bg);
      look.pair = PairOf(look.fg, look.bg, depth);
      break;
    case ColourDepth::kEight:
      look.fg = AnsiOfPcColour(fg);
      look.bg = AnsiOfPcColour(bg);
      look.bold = bright;
      look.pair = PairOf(look.fg, look.bg, depth);
      break;
    case ColourDepth::kNone:
      // Black and white as on a monochrome adapter: bright is bold, and the light grey
      // background (bars, fields) shows reversed; other backgrounds are black.
      look.bold = bright;
      look.reverse = bg == kLightGrey;
      break;
  }
  return look;
}

int PairCountOf(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteenPlus: return 1 + 16 * 8;
    case ColourDepth::kEight: return 8 * 8;
    case ColourDepth::kNone: break;
  }
  return 0;
}

}  // namespace ui
