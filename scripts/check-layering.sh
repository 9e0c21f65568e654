#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The rules of docs/ARCHITECTURE.md and docs/STYLE.md that a machine can see, checked on
# the tracked sources of the programs (tests and benchmarks set up what they test):
# - includes run down the layers only;
# - ncurses is included by terminal/ alone, through terminal/curses_wide.h, and <term.h>
#   by terminal/terminfo.cpp alone;
# - a signal disposition or mask is set in dos/signals.cpp or terminal/terminal_signals.cpp
#   alone;
# - errno becomes a DOS code in dos/dos_error.cpp alone.
# Lists every line that breaks one, with the rule, and fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

broken() {  # RULE, then grep -n lines (FILE:LINE:TEXT) on standard input
  local rule=$1 line
  while IFS= read -r line; do printf '%s: %s\n' "$line" "$rule"; done
}

sources() {  # the tracked C++ files of the given folders
  git ls-files -- "${@/%//*.cpp}" "${@/%//*.h}"
}

# What each layer may include of ours: a folder of its own, or a header named here.
# A program's NAME_main.cpp sits beside its library and may take what the program links.
allowed_includes() {
  case $1 in
    dos) echo '^dos/' ;;
    terminal) echo '^(dos|terminal)/' ;;
    ui) echo '^(dos|ui)/|^terminal/(terminal|screen|key_codes|key_event)\.h$' ;;
    netsubs) echo '^(dos|ui|netsubs)/|^terminal/(terminal|screen|key_codes|key_event)\.h$' ;;
    convert) echo '^(dos|convert)/|^terminal/terminfo\.h$' ;;
  esac
}

check() {
  for layer in dos terminal ui netsubs convert; do
    allowed=$(allowed_includes "$layer")
    for file in $(sources "$layer"); do
      case $file in *_main.cpp) continue ;; esac
      { grep -nE '^#include "[^"]+"' "$file" || true; } | while IFS= read -r hit; do
        included=${hit#*\"}
        included=${included%\"*}
        [[ $included =~ $allowed ]] || echo "$file:$hit"
      done | broken "an include that reaches up or across a layer ($layer may take $allowed)"
    done
  done

  product=$(sources dos terminal ui netsubs convert)
  comment='^[^:]+:[0-9]+:[[:space:]]*//'  # a grep -n line that is a comment

  # shellcheck disable=SC2086
  grep -nE '#include <(n?curses|ncursesw/[a-z]+|curses)\.h>' $product | grep -v '^terminal/curses_wide\.h:' |
    broken "ncurses taken other than through terminal/curses_wide.h" || true
  # shellcheck disable=SC2086
  grep -nE '#include <(ncursesw/)?term\.h>' $product | grep -v '^terminal/terminfo\.cpp:' |
    broken "<term.h> outside terminal/terminfo.cpp" || true
  # shellcheck disable=SC2086
  grep -nE '"terminal/curses_wide\.h"' $product | grep -v '^terminal/' |
    broken "ncurses outside terminal/" || true

  # shellcheck disable=SC2086
  grep -nE '\b(sigaction|signal|sigprocmask|pthread_sigmask|sigset|sigignore|bsd_signal)[[:space:]]*\(' $product |
    grep -vE '^(dos/signals\.cpp|terminal/terminal_signals\.cpp):' | grep -vE "$comment" |
    broken "a signal disposition or mask set outside dos/signals.cpp and terminal/terminal_signals.cpp" || true

  # shellcheck disable=SC2086
  grep -nE '\bcase[[:space:]]+E[A-Z0-9]+[[:space:]]*:' $product | grep -v '^dos/dos_error\.cpp:' | grep -vE "$comment" |
    broken "errno mapped to a code outside dos/dos_error.cpp" || true
}

violations=$(check)
if [ -n "$violations" ]; then
  echo "$violations" >&2
  exit 1
fi
