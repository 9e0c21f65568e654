// SPDX-License-Identifier: MIT
// The one way the terminal_* files take in the terminal library: wide characters on, and
// none of term.h's capability macros (they would clash with ordinary names).
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <string>
#include <string_view>

// The terminfo entry points that only term.h declares, so that its macros stay out.
extern "C" {
struct term;  // term.h's TERMINAL
int setupterm(const char* terminal_name, int fd, int* status);
struct term* set_curterm(struct term* terminal);
int del_curterm(struct term* terminal);
}

namespace ui {

// A string capability of the current terminfo entry, or nullptr when it lacks it.
inline const char* TerminfoString(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// `capability` with its delays ("$<5>", "$<2*/>") left out. Terminals today, and every
// pseudo-terminal, take the sequences at full speed; the padding bytes tputs would send
// for the delays only cost output.
inline std::string WithoutDelays(std::string_view capability) {
  std::string out;
  while (!capability.empty()) {
    const std::size_t delay = capability.find("$<");
    out += capability.substr(0, delay);
    if (delay == std::string_view::npos) break;
    const std::size_t close = capability.find('>', delay);
    capability.remove_prefix(close == std::string_view::npos ? capability.size() : close + 1);
  }
  return out;
}

}  // namespace ui
