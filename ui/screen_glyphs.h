// SPDX-License-Identifier: MIT
// The code page 437 characters the screens are drawn with, by name. Cells hold these bytes;
// the terminal backend turns each into its glyph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ui::glyph {

constexpr std::uint8_t kMarker = 16;  // right-pointing triangle: the menu's bar
constexpr std::uint8_t kUpArrow = 24;
constexpr std::uint8_t kDownArrow = 25;
constexpr std::uint8_t kShade = 177;  // medium shade: the backdrop
constexpr std::uint8_t kVerticalLine = 179;
constexpr std::uint8_t kUpwardBranch = 193;    // horizontal line with a branch upwards
constexpr std::uint8_t kHorizontalLine = 196;  // the rules
constexpr std::uint8_t kFullBlock = 219;       // the listing's frame, the menu's shadow
constexpr std::uint8_t kUpperHalfBlock = 223;  // the top bars

// `count` of one glyph as text, for PutText and for comparing rows in tests.
inline std::string Run(std::uint8_t glyph, std::size_t count = 1) {
  return std::string(count, static_cast<char>(glyph));
}

}  // namespace ui::glyph
