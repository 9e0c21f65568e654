// SPDX-License-Identifier: MIT
// The environment a benchmark gives the program (or its floor) that it starts in a
// pseudo-terminal: TERM alone tells about the terminal, as over ssh, in a UTF-8 locale, with
// an Esc delay well inside the benchmarks' quiet time, so that an Esc has ended before the
// next key is sent (with the program's own 100 ms the two could arrive as one Alt key).
#pragma once

#include <cstdlib>

namespace bench {

inline void SetPtyChildEnvironment(const char* term) {
  setenv("TERM", term, 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  for (const char* variable : {"XTERM_VERSION", "COLORTERM", "TMUX", "STY", "NO_COLOR", "VTE_VERSION"})
    unsetenv(variable);
  setenv("ESCDELAY", "25", 1);
}

}  // namespace bench
