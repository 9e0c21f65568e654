// SPDX-License-Identifier: MIT
// How GoogleTest prints the screen's types in a failure message: readably, where it would
// otherwise show their bytes.
#pragma once

#include <cstdint>
#include <ostream>

#include "terminal/key_event.h"
#include "terminal/screen.h"

namespace ui {

// "{'A' 0x41, fg 15, bg 1}": the byte as a character where it is printable ASCII.
inline void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "{";
  if (cell.ch >= 32 && cell.ch <= 126) *out << "'" << static_cast<char>(cell.ch) << "' ";
  *out << "0x" << std::hex << static_cast<int>(cell.ch) << std::dec << ", fg " << static_cast<int>(cell.fg)
       << ", bg " << static_cast<int>(cell.bg) << "}";
}

// "key 59", "key 133 at 40,12" for a click, "typed U+E9", or "typed U+61 'a'" for a
// character a field can hold.
inline void PrintTo(const KeyEvent& event, std::ostream* out) {
  if (!event.IsTyped()) {
    *out << "key " << static_cast<int>(*event.PcCode());
    if (const auto where = event.Where()) *out << " at " << where->column << "," << where->row;
    return;
  }
  *out << "typed U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(event.Character())
       << std::dec << std::nouppercase;
  if (const auto text = event.TextCharacter()) *out << " '" << *text << "'";
}

}  // namespace ui
