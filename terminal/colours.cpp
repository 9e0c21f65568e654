// SPDX-License-Identifier: MIT
#include "terminal/colours.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "terminal/screen.h"

namespace ui {
namespace {

// PC colours 0-7 in ANSI order: black, blue, green, cyan, red, magenta, brown, light grey.
constexpr std::array<short, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 16> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr std::uint8_t kBright = 8;
constexpr int kAnsiBlack = 0, kAnsiWhite = 15;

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

// The share of a channel of 0-255 in the light a screen gives off (sRGB to linear).
double LinearLight(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(int rgb) {
  return 0.2126 * LinearLight(Red(rgb)) + 0.7152 * LinearLight(Green(rgb)) + 0.0722 * LinearLight(Blue(rgb));
}

double ContrastOfLuminances(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The contrast of ANSI foreground `fg` (0-15) on background `bg` in the palette that reads
// it worse.
double WorstStockContrast(int fg, int bg) {
  using Luminances = std::array<double, 16>;
  static const std::array<Luminances, 2> stock = [] {
    std::array<Luminances, 2> of{};
    for (int entry = 0; entry < 16; ++entry) {
      of[0][entry] = RelativeLuminance(kXtermStockPalette[entry]);
      of[1][entry] = RelativeLuminance(kVgaPalette[entry]);
    }
    return of;
  }();
  double worst = 21;
  for (const Luminances& palette : stock)
    worst = std::min(worst, ContrastOfLuminances(palette[fg], palette[bg]));
  return worst;
}

// The foreground drawn for ANSI `fg` (0-15, bright as 8-15) on ANSI `bg` with 8 or 16
// colours: itself where it reads in both stock palettes, else black or white, whichever
// reads better. A foreground in its background's colour is meant not to show and stays.
int ChooseReadableForeground(int fg, int bg) {
  if (fg == bg || WorstStockContrast(fg, bg) >= kLeastContrast) return fg;
  return WorstStockContrast(kAnsiBlack, bg) >= WorstStockContrast(kAnsiWhite, bg) ? kAnsiBlack : kAnsiWhite;
}

// Every cell drawn asks for its foreground: the 16 x 8 answers are worked out once, at the
// first, as each costs a dozen powers.
int ReadableForeground(int fg, int bg) {
  using Table = std::array<std::array<std::int8_t, 8>, 16>;
  static const Table table = [] {
    Table answers{};
    for (int f = 0; f < 16; ++f)
      for (int b = 0; b < 8; ++b) answers[f][b] = static_cast<std::int8_t>(ChooseReadableForeground(f, b));
    return answers;
  }();
  return table[fg & 15][bg & 7];
}

}  // namespace

// clang-format off
const Palette kXtermStockPalette = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
const Palette kVgaPalette = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};
// clang-format on

double ContrastRatio(int rgb, int other_rgb) {
  return ContrastOfLuminances(RelativeLuminance(rgb), RelativeLuminance(other_rgb));
}

ColourPairs::Pair ColourPairs::PairOf(int fg, int bg) {
  const auto [at, inserted] = numbers_.try_emplace({fg, bg}, static_cast<int>(numbers_.size()) + 1);
  if (!inserted) return {at->second, false};
  if (at->second >= pairs_) {
    numbers_.erase(at);
    return {0, false};
  }
  return {at->second, true};
}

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

CellLook LookOf(std::uint8_t fg, std::uint8_t bg, ColourDepth depth, bool bold_changes_glyph) {
  fg &= 15;
  bg &= 7;
  const bool bright = (fg & kBright) != 0;
  CellLook look;
  const int drawn_fg = ReadableForeground(AnsiOfPcColour(fg) + (bright ? 8 : 0), AnsiOfPcColour(bg));
  switch (depth) {
    case ColourDepth::kSixteen:
      look.fg = drawn_fg;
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
      look.fg = drawn_fg & 7;
      look.bg = AnsiOfPcColour(bg);
      // A shade or a block stays in its colour without the brightness: white is light
      // grey, dark grey the black of a shadow.
      look.bold = (drawn_fg & kBright) != 0 && !bold_changes_glyph;
      break;
    case ColourDepth::kNone:
      // Black and white as on a monochrome adapter: bright is bold, and the light grey
      // background (bars, fields) shows reversed; other backgrounds are black. Where the
      // colours would hide a character (the listing blanks a page blue on blue), it is
      // hidden here too.
      look.bold = bright && !bold_changes_glyph;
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
