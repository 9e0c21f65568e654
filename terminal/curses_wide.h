// SPDX-License-Identifier: MIT
// The one way the terminal_* files take in the terminal library: wide characters on, and
// none of term.h's capability macros (they would clash with ordinary names); terminfo's
// own calls go through terminal/terminfo.h.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
