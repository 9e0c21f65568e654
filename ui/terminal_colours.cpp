// SPDX-License-Identifier: MIT
#include "ui/terminal_colours.h"

#include <array>

#include "ui/screen.h"

namespace ui {
namespace {

// PC colours 0-7 in ANSI order: black, blue, green, cyan, red, magenta, brown, light grey.
constexpr std::array<short, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 16> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr std::uint8_t kBright = 8;

// The fixed part of the 256-colour palette: a 6x6x6 cube from entry 16, then 24 greys.
constexpr int kCubeStart = 16, kGreyStart = 232, kEntries = 256;
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

constexpr int Red(int rgb) { return (rgb >> 16) & 0xFF; }
constexpr int Green(int rgb) { return (rgb >> 8) & 0xFF; }
constexpr int Blue(int rgb) { return rgb & 0xFF; }

constexpr int RgbOfEntry(int entry) {
  if (entry >= kGreyStart) {
    const int grey = 8 + 10 * (entry - kGreyStart);
    return grey << 16 | grey << 8 | grey;
  }
  const int n = entry - kCubeStart;
  return kCubeLevels[n / 36] << 16 | kCubeLevels[n / 6 % 6] << 8 | kCubeLevels[n % 6];
}

constexpr int DistanceSquared(int a, int b) {
  const int r = Red(a) - Red(b), g = Green(a) - Green(b), bl = Blue(a) - Blue(b);
  return r * r + g * g + bl * bl;
}

constexpr int NearestEntry(int rgb) {
  int best = kCubeStart;
  for (int entry = kCubeStart; entry < kEntries; ++entry)
    if (DistanceSquared(RgbOfEntry(entry), rgb) < DistanceSquared(RgbOfEntry(best), rgb)) best = entry;
  return best;
}

constexpr std::array<int, 16> BuildNearestEntries() {
  std::array<int, 16> entries{};
  for (int pc = 0; pc < 16; ++pc) entries[pc] = NearestEntry(kPcPalette[pc]);
  return entries;
}

constexpr std::array<int, 16> kXterm256OfPc = BuildNearestEntries();

}  // namespace

ColourDepth DepthOf(int colours, int pairs) {
  if (pairs >= PairCountOf(ColourDepth::kSixteen)) {
    if (colours >= 1 << 24) return ColourDepth::kDirect;
    if (colours >= 256) return ColourDepth::kTwoFiftySix;
    if (colours >= 16) return ColourDepth::kSixteen;
  }
  if (colours >= 8 && pairs >= PairCountOf(ColourDepth::kEight)) return ColourDepth::kEight;
  return ColourDepth::kNone;
}

short AnsiOfPcColour(std::uint8_t pc_colour) { return kAnsiOfPc[pc_colour & 7]; }
int Xterm256OfPcColour(std::uint8_t pc_colour) { return kXterm256OfPc[pc_colour & 15]; }
int RgbOfPcColour(std::uint8_t pc_colour) { return kPcPalette[pc_colour & 15]; }

CellLook LookOf(std::uint8_t fg, std::uint8_t bg, ColourDepth depth) {
  fg &= 15;
  bg &= 7;
  const bool bright = (fg & kBright) != 0;
  CellLook look;
  // With 16 colours or more, pair 0 stays the terminal's own default colours, which is what
  // the terminal library puts back after each update, so that an update ends with a plain
  // attribute reset. With 8 (the Linux console has 64 pairs in all) pair 0 has to serve.
  if (depth >= ColourDepth::kSixteen) look.pair = 1 + fg * 8 + bg;
  switch (depth) {
    case ColourDepth::kSixteen:
      look.fg = AnsiOfPcColour(fg) + (bright ? 8 : 0);
      look.bg = AnsiOfPcColour(bg);
      break;
    case ColourDepth::kTwoFiftySix:
      look.fg = Xterm256OfPcColour(fg);
      look.bg = Xterm256OfPcColour(bg);
      break;
    case ColourDepth::kDirect:
      look.fg = RgbOfPcColour(fg);
      look.bg = RgbOfPcColour(bg);
      break;
    case ColourDepth::kEight:
      look.fg = AnsiOfPcColour(fg);
      look.bg = AnsiOfPcColour(bg);
      look.bold = bright;
      look.pair = look.fg * 8 + look.bg;
      break;
    case ColourDepth::kNone:
      // Black and white as on a monochrome adapter: bright is bold, and the light grey
      // background (bars, fields) shows reversed; other backgrounds are black. Where the
      // colours would hide a character (the listing blanks a page blue on blue), it is
      // hidden here too.
      look.bold = bright;
      look.reverse = bg == kLightGrey;
      look.blank = fg == bg;
      break;
  }
  return look;
}

int PairCountOf(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen:
    case ColourDepth::kTwoFiftySix:
    case ColourDepth::kDirect: return 1 + 16 * 8;
    case ColourDepth::kEight: return 8 * 8;
    case ColourDepth::kNone: break;
  }
  return 0;
}

}  // namespace ui
