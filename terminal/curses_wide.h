// SPDX-License-Identifier: MIT
// The one way terminal/ takes in the terminal library (backend.cpp, keys.cpp, and
// terminfo.cpp before its term.h): wide characters on, and none of term.h's capability
// macros elsewhere (they would clash with ordinary names); terminfo's own calls go
// through terminal/terminfo.h.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
