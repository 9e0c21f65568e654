// SPDX-License-Identifier: MIT
#include "terminal/glyphs.h"

#include <array>
#include <string_view>

namespace ui {
namespace {

// Look-alikes for 0x00-0x1F and 0x80-0xFF; printable ASCII stands for itself.
constexpr std::string_view kLowAscii = " ooo***.o0o**fj*><|!PS_|^v><L-^v";
// Indexed by the byte less 0x80, so the order matters: byte 196 is index 68, the 21st character of
// the second row, '-'.
constexpr std::string_view kHighAscii =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>"  // 0x80-0xAF
    "###|+++++++|++++++++-++++++++=+++++++++++++#####"  // 0xB0-0xDF
    "aBGpSsutOOOd8oen=+><()/~o..vn2# ";                 // 0xE0-0xFF
// A character dropped or added in either string would shift the look-alike of every byte after it.
static_assert(kLowAscii.size() == 32 && kHighAscii.size() == 128);

struct LineDrawing {
  std::uint8_t byte;
  char letter;
};

// Double and mixed box lines share the single line's character.
constexpr LineDrawing kLineDrawings[] = {
    {4, '`'},   {7, '~'},   {16, '+'},  {17, ','},  {24, '-'},  {25, '.'},  {26, '+'},  {27, ','},
    {30, '-'},  {31, '.'},  {156, '}'}, {176, 'h'}, {177, 'a'}, {178, 'a'}, {179, 'x'}, {180, 'u'},
    {181, 'u'}, {182, 'u'}, {183, 'k'}, {184, 'k'}, {185, 'u'}, {186, 'x'}, {187, 'k'}, {188, 'j'},
    {189, 'j'}, {190, 'j'}, {191, 'k'}, {192, 'm'}, {193, 'v'}, {194, 'w'}, {195, 't'}, {196, 'q'},
    {197, 'n'}, {198, 't'}, {199, 't'}, {200, 'm'}, {201, 'l'}, {202, 'v'}, {203, 'w'}, {204, 't'},
    {205, 'q'}, {206, 'n'}, {207, 'v'}, {208, 'v'}, {209, 'w'}, {210, 'w'}, {211, 'm'}, {212, 'm'},
    {213, 'l'}, {214, 'l'}, {215, 'n'}, {216, 'n'}, {217, 'j'}, {218, 'l'}, {219, '0'}, {220, 's'},
    {221, '0'}, {222, '0'}, {223, 'o'}, {227, '{'}, {241, 'g'}, {242, 'z'}, {243, 'y'}, {248, 'f'},
    {249, '~'}, {250, '~'}, {254, '0'},
};

// Gives every byte its ASCII first, then adds letters where there is one, so both answers stay
// available: byte 205 ends up with '=' and 'q'.
constexpr std::array<FallbackGlyph, 256> BuildFallbacks() {
  std::array<FallbackGlyph, 256> table{};
  for (int b = 0; b < 256; ++b) {
    // Stands as it is for 0x20 to 0x7E only; the branches below replace it for all other bytes.
    char ascii = static_cast<char>(b);
    if (b < 0x20)
      ascii = kLowAscii[b];
    else if (b == 0x7F)
      ascii = '^';
    else if (b >= 0x80)
      ascii = kHighAscii[b - 0x80];
    table[b].ascii = ascii;
  }
  // Bytes not listed keep the letter 0, which tells the caller to use the ASCII; if a byte were
  // listed twice, the later entry would win.
  for (const LineDrawing& d : kLineDrawings) table[d.byte].line_drawing = d.letter;
  return table;
}

constexpr std::array<FallbackGlyph, 256> kFallbacks = BuildFallbacks();

}  // namespace

// A byte cannot exceed 255, so the index needs no check.
FallbackGlyph FallbackGlyphOf(std::uint8_t byte) { return kFallbacks[byte]; }

namespace {
constexpr std::uint8_t kLightShade = 176, kDarkShade = 178;
constexpr std::uint8_t kFullBlock = 219, kUpperHalfBlock = 223;
}  // namespace

bool IsScenery(const Cell& cell) {
  // The shades 176 to 178 count in any colours; only the full block depends on them.
  if (cell.ch >= kLightShade && cell.ch <= kDarkShade) return true;
  return cell.ch == kFullBlock && cell.fg == kDarkGrey && cell.bg == kBlack;
}

bool BoldChangesGlyph(std::uint8_t byte) {
  // The second range also takes in the half blocks 220 to 222, but the small square 254 is outside
  // both.
  return (byte >= kLightShade && byte <= kDarkShade) || (byte >= kFullBlock && byte <= kUpperHalfBlock);
}

}  // namespace ui
