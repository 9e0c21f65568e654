// SPDX-License-Identifier: MIT
// Which terminal description the program runs on, and what it switches on there, from
// TERM and the variables terminals and multiplexers set: decided here, from values passed
// in, so that the backend only acts on the answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {

// The value of an environment variable, or nullptr where it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;
// The colours a terminfo description offers; -1 where it has none or is not installed.
using ColoursOfType = std::function<int(const char* type)>;

struct TerminalPolicy {
  // Descriptions of the terminal with more colours than TERM's, best first, to try before
  // TERM's own.
  std::vector<std::string> richer_types;
  bool colours = true;  // NO_COLOR (set, not empty): drawn as on a monochrome screen
  bool mouse = true;    // off inside GNU screen
  // TESSARINGOVALE_PLAIN (set, not empty): the backdrop and the shadows drawn as blanks,
  // for screen readers and braille displays.
  bool plain = false;
};

// The variable that asks for the plain drawing, as --plain does.
inline constexpr const char* kPlainVariable = "TESSARINGOVALE_PLAIN";

// `terminal_type` is TERM (nullptr where unset). `colours_of` is asked only about TERM's
// own description, and only when a terminal known to draw more colours is named.
TerminalPolicy TerminalPolicyFor(const char* terminal_type, const EnvironmentLookup& variable,
                                 const ColoursOfType& colours_of);

}  // namespace ui
