#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the release build of tessaringovale in real terminal emulators with their stock
# settings -- xterm under Xvfb (its default 80x24 and 80x25), tmux (attached from an xterm,
# status line on: an 80x25 window leaves a pane of 80x24) and GNU screen (altscreen off,
# run inside tmux so that keys reach it as a terminal's input) -- sends keys, checks
# what they did through netsubs.dat, the exit status and captures of the screen (tmux
# capture-pane, also for screen, and for xterm its log of what the program wrote to it).
#
# Every check prints PASS or FAIL with its reason and, for a failure, what the terminal
# showed at that moment; the script goes on after a failure and exits 1 when any check
# failed. Every wait is on what the emulator shows (or a file the run writes), bounded,
# never a fixed sleep alone. As root it installs what it needs (xterm and its fonts, xvfb,
# xdotool, xwd, screen, tmux) through scripts/install-packages.sh, as scripts/deps.sh does. .ci/run runs it.
#
#   ./scripts/check-terminals.sh [only]   # only: xterm, tmux, screen or screen-in-xterm
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
only=${1:-}

# --- set-up ---------------------------------------------------------------------------

tools=(xterm xfonts-base xvfb xdotool x11-apps screen tmux)
if ! "$here/scripts/install-packages.sh" "${tools[@]}" || ! "$here/scripts/deps.sh"; then
  echo "FAIL set-up: the packages these checks need are not installed"
  exit 2
fi
(cd "$here" && cmake --preset release >/dev/null)
cmake --build "$here/build/release" >/dev/null || { echo "FAIL build: the release build failed"; exit 1; }
program="$here/build/release/netsubs/tessaringovale"

work=$(mktemp -d /tmp/check-terminals.XXXXXX)
socket="tsv-check-$$"
xvfb_pid=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket" "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket-probe"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { printf 'PASS %-10s %s\n' "$terminal" "$1"; }
fail() {
  printf 'FAIL %-10s %s: %s\n' "$terminal" "$1" "$2"
  [ -n "${run_dir:-}" ] && printf '     %-10s seen: %s\n' "$terminal" "$(seen)"
  failures=$((failures + 1))
}

# --- netsubs.dat records --------------------------------------------------------------

octal_byte() { printf "\\$(printf '%03o' "$1")"; }
short_string() {  # text, then zeros up to 80 characters
  octal_byte "${#1}"
  printf '%s' "$1"
  head -c $((80 - ${#1})) /dev/zero
}
record() { octal_byte "$1"; short_string "$2"; short_string "$3"; }  # Net ID, Net Sub, Comment

# --- terminals ------------------------------------------------------------------------
# A run: a fresh directory, the program started in the terminal, keys sent by name (tmux's
# key names), the screen captured, the exit status read back.

run_dir=""
xterm_pid=""
xterm_window=""
mark_at=0
tmux_conf=/dev/null   # tmux's stock settings
tmux_default_terminal() { tmux -L "$socket-probe" -f "$tmux_conf" start-server \; show -gv default-terminal 2>/dev/null; }
xterm_args=()         # xterm's stock settings
# The text that shows the menu is up: a topic (the editor has the heading too), but in
# xterm's log, where the topics are broken by their hot letters' colour, the heading.
menu_text="List all Net Subs"

without_xterm_version=""  # set: the program runs without XTERM_VERSION, as over ssh
probe_bytes=""            # set: instead of the program, keep that many bytes typed in "typed"
program_env=""            # set: NAME=VALUE words the program runs with (NO_COLOR=1)
runner() {  # writes the script the terminal runs: the program, then its exit status
  local command="\"$program\""
  [ -n "$program_env" ] && command="env $program_env $command"
  [ -n "$without_xterm_version" ] && command="unset XTERM_VERSION; $command"
  [ -n "$probe_bytes" ] && command="stty raw -echo; : >reading; head -c $probe_bytes >typed"
  # In tmux the program starts once the client is there, as it would in a pane a user sees:
  # what it asks of the terminal around tmux goes to the clients attached.
  local until_attached=":"
  [ "$terminal" = tmux ] && until_attached="for _ in \$(seq 100); do [ -e attached ] && break; sleep 0.1; done"
  cat >"$run_dir/run.sh" <<EOF
tty > "$run_dir/tty"
cd "$run_dir" && $until_attached
cd "$run_dir" && $command
echo \$? > "$run_dir/status"
sleep 60
EOF
}

start() {  # terminal rows: start a run in a terminal of 80 columns and that many rows
  local rows=$1
  run_dir=$(mktemp -d "$work/run.XXXXXX")
  [ -f "$work/netsubs.seed" ] && cp "$work/netsubs.seed" "$run_dir/netsubs.dat"
  runner
  mark_at=0
  case "$terminal" in
    xterm | screen-in-xterm) menu_text=Tessaringovale ;;
    *) menu_text="List all Net Subs" ;;
  esac
  case "$terminal" in
    tmux)
      tmux -L "$socket" -f "$tmux_conf" new-session -d -s run -x 80 -y "$rows" "sh $run_dir/run.sh"
      attach_client "$rows"
      ;;
    screen)
      printf 'source /etc/screenrc\nstartup_message off\n' >"$run_dir/screenrc"
      tmux -L "$socket" -f /dev/null new-session -d -s run -x 80 -y "$rows" \
        "screen -c $run_dir/screenrc -S tsv-check-$$ sh $run_dir/run.sh"
      attach_client "$rows"
      ;;
    xterm | screen-in-xterm)
      local geometry=() command=(sh "$run_dir/run.sh")
      [ "$rows" != default ] && geometry=(-geometry "80x$rows")
      if [ "$terminal" = screen-in-xterm ]; then
        printf 'source /etc/screenrc\nstartup_message off\n' >"$run_dir/screenrc"
        command=(screen -c "$run_dir/screenrc" -S "tsv-check-$$" sh "$run_dir/run.sh")
      fi
      # An xterm that could not reach the X server at once ("Can't open display", seen
      # under load) ends before it shows a window: it is started again, five tries in all.
      xterm_window=""
      for _try in 1 2 3 4 5; do
        xterm "${geometry[@]}" "${xterm_args[@]}" -l -lf "$run_dir/xterm.log" -e "${command[@]}" &
        xterm_pid=$!
        for _ in $(seq 150); do
          # Viewable, not only created: the pointer is moved onto it next, and keys go
          # where the pointer is.
          xterm_window=$(xdotool search --onlyvisible --pid "$xterm_pid" 2>/dev/null | head -1)
          [ -n "$xterm_window" ] && break
          kill -0 "$xterm_pid" 2>/dev/null || break
          sleep 0.1
        done
        [ -n "$xterm_window" ] && break
        kill -0 "$xterm_pid" 2>/dev/null && break  # alive without a window: no use trying again
        sleep 0.5
      done
      [ -n "$xterm_window" ] || fail "xterm" "its window did not appear within 15 seconds"
      # No window manager: the keyboard goes where the pointer is.
      xdotool mousemove --window "$xterm_window" 100 100 2>/dev/null
      xdotool windowfocus "$xterm_window" 2>/dev/null
      ;;
  esac
}

# tmux as a user has it: a client in an xterm one row taller than the pane, the row its
# status line takes (80x25 for a pane of 80x24).
client_pid=""
attach_client() {  # rows of the pane
  for _try in 1 2 3 4 5; do  # an xterm that could not reach the X server is started again
    xterm -geometry "80x$(($1 + 1))" -e tmux -L "$socket" attach -t run &
    client_pid=$!
    for _ in $(seq 100); do
      [ "$(tmux -L "$socket" display -p -t run '#{client_height} #{pane_height}' 2>/dev/null)" = "$(($1 + 1)) $1" ] &&
        { : >"$run_dir/attached"; return 0; }
      kill -0 "$client_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$client_pid" 2>/dev/null && break
    sleep 0.5
  done
  fail "tmux client" "the pane is not $1 rows under a client of $(($1 + 1)) rows"
}

stop() {
  [ -n "$client_pid" ] && { kill "$client_pid" 2>/dev/null; wait "$client_pid" 2>/dev/null; client_pid=""; }
  case "$terminal" in
    tmux | screen)
      [ "$terminal" = screen ] && screen -S "tsv-check-$$" -X quit >/dev/null 2>&1
      tmux -L "$socket" kill-server 2>/dev/null
      # Until the server has gone: the next run's new-session would otherwise join it, and
      # a tmux.conf of its own would not be read (seen with allow-passthrough).
      for _ in $(seq 50); do tmux -L "$socket" list-sessions >/dev/null 2>&1 || break; sleep 0.1; done
      ;;
    screen-in-xterm)
      screen -S "tsv-check-$$" -X quit >/dev/null 2>&1
      kill "$xterm_pid" 2>/dev/null; wait "$xterm_pid" 2>/dev/null
      ;;
    xterm) kill "$xterm_pid" 2>/dev/null; wait "$xterm_pid" 2>/dev/null ;;
  esac
  sleep 0.2
}

# From here on, capture shows only what is new. In xterm the log of everything the
# program wrote stands in for a capture, so only texts written after the mark count.
mark() {
  case "$terminal" in
    xterm | screen-in-xterm) mark_at=$(stat -c %s "$run_dir/xterm.log" 2>/dev/null || echo 0) ;;
  esac
  return 0
}

# The screen as text (xterm: what the program wrote since the mark).
capture() {
  case "$terminal" in
    # GNU screen's hardcopy does not keep the glyphs in UTF-8 (the shade comes out as one
    # byte), so what screen shows is read from the tmux pane it runs in.
    tmux | screen) tmux -L "$socket" capture-pane -p -t run ;;
    xterm | screen-in-xterm) tail -c +$((mark_at + 1)) "$run_dir/xterm.log" 2>/dev/null ;;
  esac
}

shows() { capture | grep -aqF -- "$1"; }

# What the screen shows, for a failure's report: its last 240 characters of text, the
# escape sequences of xterm's log and runs of blanks left out.
seen() {
  capture | perl -0777 -pe 's/\e\[[0-9;?:<=>]*[ -\/]*[@-~]//g; s/\e[()][0-9A-Za-z]//g; s/\e.//g; s/[\x00-\x1f\s]+/ /g' |
    tail -c 240
}
# A log cannot tell what is gone from the screen: in xterm this holds by default.
gone() { [ "$terminal" = xterm ] || [ "$terminal" = screen-in-xterm ] || ! shows "$1"; }

# The bounds are generous, for a machine busy with a build beside; a check that passes
# waits only as long as the terminal takes.
wait_for() {  # text: true once the screen shows it, within 10 seconds
  wait_until shows "$1"
}

wait_until() {  # command...: true once it succeeds, tried every 0.1 s for 10 seconds
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

xdotool_name() {
  case "$1" in
    Enter) echo Return ;;  Escape) echo Escape ;;  Space) echo space ;;  Tab) echo Tab ;;
    BTab) echo shift+Tab ;;  BSpace) echo BackSpace ;;  DC) echo Delete ;;  IC) echo Insert ;;
    PPage) echo Prior ;;  NPage) echo Next ;;  C-PPage) echo ctrl+Prior ;;  C-NPage) echo ctrl+Next ;;
    M-?) echo "alt+${1#M-}" ;;  C-?) echo "ctrl+${1#C-}" ;;
    *) echo "$1" ;;
  esac
}

# Keys by tmux's names; "type:TEXT" types TEXT. After Esc the next key waits past the Esc
# delay, as a person's would.
keys() {
  local k
  for k in "$@"; do
    case "$terminal:$k" in
      xterm:type:* | screen-in-xterm:type:*) xdotool type --delay 20 -- "${k#type:}" ;;
      *:type:*) tmux -L "$socket" send-keys -t run -l -- "${k#type:}" ;;
      xterm:* | screen-in-xterm:*) xdotool key --clearmodifiers "$(xdotool_name "$k")" ;;
      *) tmux -L "$socket" send-keys -t run "$k" ;;
    esac
    if [ "$k" = Escape ]; then sleep 0.4; else sleep 0.08; fi
  done
}

exit_status() {  # the program's exit status, or "none" when it has not ended within 10 s
  for _ in $(seq 100); do
    [ -s "$run_dir/status" ] && { cat "$run_dir/status"; return; }
    sleep 0.1
  done
  echo none
}

expect_file() {  # check-name, then the expected bytes on standard input
  local name=$1
  record_bytes=$(mktemp "$work/expected.XXXXXX")
  cat >"$record_bytes"
  if cmp -s "$record_bytes" "$run_dir/netsubs.dat"; then
    pass "$name"
  else
    local held="empty"
    [ -s "$run_dir/netsubs.dat" ] && held=$(od -An -c "$run_dir/netsubs.dat" | tr -s ' \n' ' ' | head -c 160)
    fail "$name" "netsubs.dat differs from what the keys should have saved (it holds: $held)"
  fi
}

expect_exit_zero() {
  local status
  status=$(exit_status)
  if [ "$status" = 0 ]; then pass "$1"; else fail "$1" "exit status $status, 0 expected"; fi
}

menu_up() {  # check-name: the menu must come up
  if wait_for "$menu_text"; then return 0; fi
  if shows "needs 80 columns"; then fail "$1" "the size notice shows instead of the menu"
  else fail "$1" "the menu did not come up"; fi
  return 1
}

# --- the checks -----------------------------------------------------------------------

back_in_menu() { wait_for "$menu_text" && gone "Record #"; }

# Menu keys: each moves the bar where the next expects it, so a key misread ends on
# another topic. Ctrl-C and Ctrl-Z are keys and end nothing.
check_menu_keys() {
  start 25
  if menu_up "menu keys"; then
    mark
    keys C-c C-z Down Down Down Down Down Down Up Home End Left Right Space Enter
    if wait_for "Record #"; then
      mark
      keys Tab type:menu F10
      back_in_menu && keys q
      expect_exit_zero "Ctrl-C, Ctrl-Z, Down (wrapping), Up, Home, End, Left, Right, Space, Enter, Q"
      record 0 menu "" | expect_file "F10 in the editor those keys opened saves and leaves"
    else
      fail "menu keys" "Enter after the bar's moves did not open the editor"
    fi
  fi
  stop
}

# The field's keys and the walk between fields, saved with F2; Esc leaves the editor.
check_field_keys() {
  start 25
  if menu_up "field keys"; then
    mark
    keys e type:1 Tab type:abc Left Left type:X Home DC End BSpace IC Home type:Y \
         Enter type:cmt Up Up Up type:! Down Down F2
    wait_for "1/1" || fail "F2" "the editor did not go on to record 1/1"
    keys type:9 Tab type:gone
    mark
    keys Escape
    if back_in_menu; then
      pass "Esc leaves the editor within the Esc delay"
    else
      fail "Esc leaves the editor within the Esc delay" "the editor is still open"
    fi
    keys q
    expect_exit_zero "Q after Esc"
    record 1 YX "cmt!" | expect_file "Left, Right, Home, End, Del, Backspace, Ins, Tab, Enter, Up, Down, F2; Esc saves nothing"
  fi
  stop
}

check_alt_keys() {
  start 25
  if menu_up "Alt keys"; then
    keys e Tab type:abc M-d type:x M-2 Tab type:y
    mark
    keys M-0
    back_in_menu && keys q
    expect_exit_zero "Q after Alt-0"
    { record 0 x ""; record 0 y ""; } | expect_file "Alt-D empties the field, Alt-2 saves as F2, Alt-0 as F10"
  fi
  stop
}

check_paging_keys() {
  start 25
  if menu_up "paging keys"; then
    keys e Tab type:ab C-PPage C-NPage type:c BTab type:d F2 Tab type:new PPage NPage Tab type:two
    mark
    keys F10
    back_in_menu && keys q
    expect_exit_zero "Q after F10"
    { record 0 abcd ""; record 0 two ""; } |
      expect_file "Ctrl-PgUp and Ctrl-PgDn keep the field, Shift-Tab is refused, PgUp drops the new record, PgDn writes back"
  fi
  stop
}

check_listing_keys() {
  for id in $(seq 1 11); do record "$id" "sub $id" ""; done >"$work/netsubs.seed"
  start 25
  if menu_up "listing"; then
    mark
    keys l
    if wait_for "sub 10"; then pass "listing: the first page"; else fail "listing" "the first page did not show"; fi
    mark
    keys Space
    if wait_for "sub 11"; then pass "listing: Space shows the next page"
    else fail "listing: Space" "the second page did not show"; fi
    mark
    keys PPage
    if wait_for "sub 10"; then pass "listing: PgUp shows the page before"; else fail "listing: PgUp" "page 1 did not come back"; fi
    mark
    keys Escape
    if wait_for "$menu_text" && gone "sub 10"; then pass "listing: Esc leaves"; else fail "listing: Esc" "the listing did not close"; fi
    keys Escape Enter
    expect_exit_zero "Esc in the menu moves the bar to Quit, Enter quits"
  fi
  rm -f "$work/netsubs.seed"
  stop
}

# The editor's keys beyond paging, and their Alt forms: F1 and Alt-1 show the help (in the
# menu too) and any key closes it; F7 and Alt-7 find a text, F7 on the empty prompt the
# next; F8 and Alt-8 ask before they delete, and only Y deletes. Each record's Net Sub is
# one digit four times, so that the next record's shows whole even in xterm's log, where
# only the cells that change are written.
help_gone() { wait_until gone "Press any key to go back"; }
check_list_keys() {
  for id in 1 2 3 4; do record "$id" "$id$id$id$id" "note $id"; done >"$work/netsubs.seed"
  start 25
  if menu_up "list keys"; then
    local key
    for key in F1 M-1; do
      mark
      keys "$key"
      if wait_for "Keys of the main menu"; then
        keys x
        if help_gone && wait_for "$menu_text"; then pass "${key/M-/Alt-} in the menu shows its help, a key closes it"
        else fail "${key/M-/Alt-} in the menu" "the help did not close"; fi
      else
        fail "${key/M-/Alt-} in the menu" "no help showed"
      fi
    done
    keys e
    wait_for "Record # 4/4" || fail "list keys" "the editor did not open on 4/4"
    for key in F1 M-1; do
      mark
      keys "$key"
      if wait_for "Keys of the editor"; then
        keys Enter
        if help_gone; then pass "${key/M-/Alt-} in the editor shows its help, a key closes it"
        else fail "${key/M-/Alt-} in the editor" "the help did not close"; fi
      else
        fail "${key/M-/Alt-} in the editor" "no help showed"
      fi
    done
    mark
    keys F7 "type:NOTE 2" Enter
    if wait_for "2222"; then pass "F7 finds a Comment in any case"; else fail "F7" "record 1 did not show"; fi
    mark
    keys M-7 type:note Enter
    if wait_for "3333"; then pass "Alt-7 finds the next from the record shown"
    else fail "Alt-7" "record 2 did not show"; fi
    mark
    keys F7 F7
    if wait_for "4444"; then pass "F7 on the empty prompt finds the next"
    else fail "F7 F7" "record 3 did not show"; fi
    keys PPage
    mark
    keys F8
    if wait_for "Delete record 2 of 4? (Y/N)"; then
      keys n
      mark
      keys M-8
      if wait_for "Delete record 2 of 4? (Y/N)"; then
        mark
        keys y
        if wait_for "4444"; then pass "F8 asks, N keeps the record, Alt-8 and Y delete it"
        else fail "Alt-8, Y" "the editor did not show the record after it in its place"; fi
      else
        fail "Alt-8" "no question showed"
      fi
    else
      fail "F8" "no question showed"
    fi
    mark
    keys Escape
    back_in_menu && keys q
    expect_exit_zero "Q after the list keys"
    { record 1 1111 "note 1"; record 2 2222 "note 2"; record 4 4444 "note 4"; } |
      expect_file "F8 took record 2 out, the others in order"
  fi
  rm -f "$work/netsubs.seed"
  stop
}

menu_gone() { ! capture | grep -aqE "Tessaringovale|Enter/Edit Data|▒"; }

# Nothing of the program may stay on the screen after Quit (GNU screen's altscreen is off,
# so only a clear removes the menu there). xterm gives its alternate screen back.
check_nothing_left() {
  start 25
  if menu_up "after Quit"; then
    keys q
    exit_status >/dev/null
    wait_until menu_gone
    if ! menu_gone; then
      fail "nothing left after Quit" "the menu is still on the screen"
    else
      pass "nothing left after Quit"
    fi
    # The shell's prompt comes back at the top left, not on the last row.
    local cursor
    cursor=$(tmux -L "$socket" display -p -t run '#{cursor_x},#{cursor_y}')
    if [ "$cursor" = 0,0 ]; then pass "the cursor at the top left after Quit"
    else fail "cursor after Quit" "at column,row $cursor (from 0,0), not the top left"; fi
  fi
  stop
}

# 80x24: the most common size (xterm's default, tmux's status line in an 80x25 window).
check_80x24() {
  if [ "$terminal" = xterm ]; then start default; else start 24; fi
  if menu_up "80x24"; then
    if [ "$terminal" != xterm ] && ! capture | head -1 | grep -qF "▒"; then
      fail "80x24" "row 1 on the terminal is not screen row 2"
    else
      pass "80x24 shows the menu"
    fi
    keys q
    expect_exit_zero "Q at 80x24"
  fi
  stop
}

key_then_resize() {  # columns rows: a key of no use, and the resize right after it
  case "$terminal" in
    xterm) xdotool key x windowsize --usehints "$xterm_window" "$1" "$2" ;;
    *) tmux -L "$socket" send-keys -t run x \; resize-window -t run -x "$1" -y "$2" ;;
  esac
}

# A resize shows at once, without waiting for a key: made too small, the notice; large
# again, the menu. A resize that lands in the instant between a key and the next wait is
# too rare here to be caught in a few rounds; the end-to-end tests aim at that instant.
check_resize() {
  start 25
  if menu_up "resize"; then
    local round missed=""
    for round in 1 2 3 4 5; do
      mark
      key_then_resize 60 20
      wait_for "This terminal has 60 columns and 20 rows." || { missed="the notice for 60x20 in round $round"; break; }
      mark
      key_then_resize 80 25
      wait_for "$menu_text" || { missed="the menu at 80x25 in round $round"; break; }
    done
    if [ -z "$missed" ]; then pass "a resize right after a key shows at once (5 rounds)"
    else fail "resize" "$missed did not show without a further key"; fi
    keys q
    expect_exit_zero "Q after the resizes"
  fi
  stop
}

# The bar's colours as the terminal got them: the foreground and background in force where
# its marker stands, as "fg=X bg=Y" (X, Y: a palette index or #rrggbb; d: the default).
bar_colours() {
  perl -0777 -ne '
    exit unless /^(.*?)\xe2\x96\xba/s;
    my $before = $1; my ($fg, $bg, $bold) = ("d", "d", 0);
    while ($before =~ /\e\[([0-9;:]*)m/g) {
      my @p = split /[;:]/, $1; @p = (0) unless @p;
      while (@p) {
        my $n = shift @p;
        if ($n == 0) { ($fg, $bg, $bold) = ("d", "d", 0); }
        elsif ($n == 1) { $bold = 1; } elsif ($n == 22) { $bold = 0; }
        elsif ($n >= 30 && $n <= 37) { $fg = $n - 30; } elsif ($n >= 90 && $n <= 97) { $fg = $n - 82; }
        elsif ($n >= 40 && $n <= 47) { $bg = $n - 40; } elsif ($n >= 100 && $n <= 107) { $bg = $n - 92; }
        elsif ($n == 39) { $fg = "d"; } elsif ($n == 49) { $bg = "d"; }
        elsif ($n == 38 || $n == 48) {
          my $kind = shift @p; my $c;
          if ($kind == 5) { $c = shift @p; } else { $c = sprintf("#%02x%02x%02x", splice(@p, 0, 3)); }
          if ($n == 38) { $fg = $c; } else { $bg = $c; }
        }
      }
    }
    $fg = "$fg+bold" if $bold;
    print "fg=$fg bg=$bg\n";'
}

bar_colours_shown() {
  if [ "$terminal" = xterm ]; then
    bar_colours <"$run_dir/xterm.log"
  else
    tmux -L "$socket" capture-pane -e -p -t run | bar_colours
  fi
}
bar_found() { [ -n "$(bar_colours_shown)" ]; }

check_colours() {  # check-name
  start 25
  if menu_up "$1"; then
    local colours
    wait_until bar_found
    colours=$(bar_colours_shown)
    case "$colours" in
      "") fail "$1" "no bar found in the output" ;;
      "fg=7+bold bg=7" | "fg=15 bg=7" | "fg=15+bold bg=7")
        fail "$1" "the bar is white on colour 7, #e5e5e5 in xterm ($colours)" ;;
      *) pass "$1 readable ($colours)" ;;
    esac
    keys q
  fi
  stop
}

# Letters of a German or French keyboard, and box glyphs from a compose key or a paste,
# each with a code page 437 number that is some key's code: typed, none may act as a key.
# In the menu nothing moves, so Enter then opens the editor; each field refuses them and
# keeps the rest of the word; what is saved is exactly the ASCII typed.
# xdotool under Xvfb types capitals beyond ASCII as small letters and box glyphs not at
# all, so xterm gets the small letters; tmux and GNU screen get the whole list.
check_national_letters() {
  local letters="äöüéèàáçñß£ÇÅ─╝╔╚╨╟╦"
  [ "$terminal" = xterm ] && letters="äöüéèàáçñß£"
  # First that the terminal sends them at all, to a plain reader of its input. xdotool
  # types a letter that the keyboard map lacks by binding it to a spare key for the moment,
  # and an xterm slow to take the new map (a loaded machine) drops all of them: no program
  # of ours takes part here, so the probe is tried up to three times.
  probe_bytes=$(printf '%s' "$letters" | wc -c)
  local try sent="" sent_bytes=""
  for try in 1 2 3; do
    start 25
    wait_until test -e "$run_dir/reading" || fail "typed letters" "the reader did not start within 10 seconds"
    keys "type:$letters"
    exit_status >/dev/null
    printf '%s' "$letters" | cmp -s - "$run_dir/typed" && sent=yes
    [ -n "$sent" ] || sent_bytes=$(od -An -tx1 "$run_dir/typed" 2>/dev/null | head -c 80)
    stop
    [ -n "$sent" ] && break
  done
  if [ -n "$sent" ]; then pass "the terminal sends the letters typed, in UTF-8 (try $try)"
  else fail "typed letters" "the terminal did not send them as typed in three tries (got: $sent_bytes)"; fi
  probe_bytes=""
  start 25
  if menu_up "typed letters"; then
    mark
    keys "type:$letters" Enter
    if wait_for "Record #"; then
      keys "type:4${letters}2" Tab "type:Jos${letters}e" Tab "type:x${letters}y"
      mark
      keys F10
      back_in_menu && keys q
      expect_exit_zero "typed letters: Q after F10"
      record 42 Jose xy | expect_file "typed letters act as no key; the fields keep the ASCII typed"
    else
      fail "typed letters" "the letters moved the bar or left the menu: Enter did not open the editor"
    fi
  fi
  stop
}

# The bar as the user sees it, read from xterm's own pixels (xwd): the cells of the
# highlighted topic, their most frequent colour the background and the next the text.
# Prints "contrast=R fg=#rrggbb bg=#rrggbb", the contrast as the web's accessibility
# guidelines count it.
bar_contrast() {
  perl -0777 -ne '
    my @h = unpack("N25", $_);
    my ($header, $width, $height, $order, $bpp, $line, $ncolours) = @h[0, 4, 5, 7, 11, 12, 19];
    exit unless $bpp == 32;
    my $at = $header + 12 * $ncolours;
    my ($cw, $ch) = (int(($width - 4) / 80), int(($height - 4) / 25));   # 2 pixels of border
    my %count;
    for my $y (2 + 11 * $ch .. 2 + 12 * $ch - 1) {          # row 12
      for my $x (2 + 30 * $cw .. 2 + 49 * $cw - 1) {        # columns 31 to 49
        my $p = substr($_, $at + $y * $line + 4 * $x, 4);
        $count{($order ? unpack("N", $p) : unpack("V", $p)) & 0xFFFFFF}++;
      }
    }
    my @by = sort { $count{$b} <=> $count{$a} } keys %count;
    exit unless @by >= 2;
    sub lin { my $c = $_[0] / 255; $c <= 0.04045 ? $c / 12.92 : (($c + 0.055) / 1.055) ** 2.4 }
    sub lum { my $v = $_[0]; 0.2126 * lin($v >> 16 & 255) + 0.7152 * lin($v >> 8 & 255) + 0.0722 * lin($v & 255) }
    my ($a, $b) = (lum($by[0]), lum($by[1]));
    my $ratio = ($a > $b ? $a + 0.05 : $b + 0.05) / ($a > $b ? $b + 0.05 : $a + 0.05);
    printf("contrast=%.2f fg=#%06x bg=#%06x
", $ratio, $by[1], $by[0]);'
}

# TERM=xterm with no XTERM_VERSION, as ssh and mosh carry it: the program draws 8 colours.
check_bar_pixels() {
  without_xterm_version=1
  start 25
  if menu_up "bar pixels"; then
    local result ratio
    # The window is drawn a moment after the bytes arrive: read it until the bar's two
    # colours show, within 5 seconds.
    for _ in $(seq 50); do
      result=$(xwd -silent -id "$xterm_window" | bar_contrast)
      ratio=${result#contrast=}
      ratio=${ratio%% *}
      [ -n "$result" ] && awk "BEGIN { exit !($ratio >= 2.3) }" && break
      sleep 0.1
    done
    if [ -z "$result" ]; then
      fail "bar pixels" "the window could not be read"
    elif awk "BEGIN { exit !($ratio >= 2.3) }"; then
      pass "bar pixels with 8 colours (TERM=xterm, no XTERM_VERSION): $result"
    else
      fail "bar pixels with 8 colours" "$result, below the PC's 2.3"
    fi
    keys q
  fi
  without_xterm_version=""
  stop
}

# The pixel in the middle of cell column, row of the checked xterm's window (25 rows, 2
# pixels of border), as "x y".
cell_pixel() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$xterm_window" | grep -E '^(WIDTH|HEIGHT)=')"
  local cw=$(((WIDTH - 4) / 80)) ch=$(((HEIGHT - 4) / 25))
  echo $((2 + ($1 - 1) * cw + cw / 2)) $((2 + ($2 - 1) * ch + ch / 2))
}
pointer_to() { xdotool mousemove --window "$xterm_window" $(cell_pixel "$1" "$2"); sleep 0.2; }
click_at() { pointer_to "$1" "$2"; xdotool click "${3:-1}"; sleep 0.2; }

# Mouse, where the terminal reports it: a move down moves the bar one step; a left click
# runs the topic under the pointer, not the highlighted one; one on a field of the editor
# goes to that field; the right button leaves the editor and in the menu moves the bar to
# Quit.
check_mouse() {
  start 25
  if menu_up "mouse"; then
    mark
    pointer_to 40 12  # the first report only says where the pointer is
    pointer_to 40 14  # a move down: the bar one step down, on " List all Net Subs"
    click_at 40 15    # " Print to NETSUBS.TXT"
    if wait_until test -s "$run_dir/netsubs.txt"; then
      pass "mouse: a click runs the topic under the pointer, not the one the moves highlighted"
    else
      fail "mouse: a click under the pointer" "netsubs.txt was not written"
    fi
    mark
    click_at 40 13
    if wait_for "Press any key for next page"; then pass "mouse: a click on \" List all Net Subs\" lists"
    else fail "mouse: a click on the listing's topic" "the listing did not open"; fi
    keys Escape
    mark
    click_at 40 12
    if wait_for "Record #"; then
      click_at 45 12  # the Comment field
      keys type:abc F10
      back_in_menu
    else
      fail "mouse: a click on \" Enter/Edit Data\"" "the editor did not open"
    fi
    keys Home
    mark
    keys Enter
    wait_for "Record #" || fail "mouse" "Enter did not open the editor"
    mark
    xdotool click 3
    if wait_for "$menu_text"; then pass "mouse: the right button leaves the editor"
    else fail "mouse: right button" "the editor did not close"; fi
    xdotool click 3
    sleep 0.3
    keys Enter
    expect_exit_zero "mouse: the right button in the menu moves the bar to Quit"
    record 0 "" abc | expect_file "mouse: a click on the Comment field goes there"
  fi
  stop
}

# The cursor, hidden, stands on the chosen topic's first letter, where screen readers and
# braille displays look: read from the multiplexer (tmux: the pane; screen: the tmux pane
# it runs in). xterm cannot be asked from outside; the end-to-end tests read it there.
cursor_now() { tmux -L "$socket" display -p -t run '#{cursor_x},#{cursor_y}'; }
check_cursor_row() {
  start 25
  if menu_up "cursor"; then
    local topic row
    for topic in Down:13 Down:14 End:17 Home:12 Up:17; do
      keys "${topic%:*}"
      row=${topic#*:}
      if wait_until test "$(cursor_now)" = "30,$((row - 1))"; then :; else
        fail "cursor after ${topic%:*}" "at $(cursor_now) (from 0,0), not 30,$((row - 1))"
        row=""
        break
      fi
    done
    [ -n "$row" ] && pass "the cursor on the chosen topic's first letter after Down, Down, End, Home, Up"
    keys q
  fi
  stop
}

# What the screen shows, to compare one moment with another: xterm's pixels, the
# multiplexer's cells with their colours.
screen_image() {
  case "$terminal" in
    xterm) xwd -silent -id "$xterm_window" | md5sum ;;
    *) tmux -L "$socket" capture-pane -e -p -t run | md5sum ;;
  esac
}
image_is() { [ "$(screen_image)" = "$1" ]; }
image_is_not() { [ "$(screen_image)" != "$1" ]; }

# Text another program writes to the terminal (wall does so) stays until Ctrl-L, which
# makes the screen exactly the program's again.
check_repaint() {
  start 25
  if menu_up "Ctrl-L"; then
    sleep 0.5
    local before
    before=$(screen_image)
    printf '\r\n\033[31;43mBroadcast message from root: the system is going down\033[0m\r\n' >"$(cat "$run_dir/tty")"
    if ! wait_until image_is_not "$before"; then
      fail "Ctrl-L" "the message written to $(cat "$run_dir/tty") did not show"
    else
      keys C-l
      if wait_until image_is "$before"; then pass "Ctrl-L after a write to the terminal gives back every cell"
      else fail "Ctrl-L" "the screen is not what it was before the write"; fi
    fi
    keys q
    expect_exit_zero "Q after Ctrl-L"
  fi
  stop
}

# In 8 colours, and with NO_COLOR, the backdrop's shade meets the top bar on row 7 without
# running into a solid band (xterm's bold shade): in each cell of columns 1 to 20 the
# commonest colour covers about half the pixels, not all of them.
row_share() {  # row from to: the mean share of each cell's commonest colour in xterm's pixels
  ROW=$1 FROM=$2 TO=$3 perl -0777 -ne '
    my @h = unpack("N25", $_);
    my ($header, $width, $height, $order, $bpp, $line, $ncolours) = @h[0, 4, 5, 7, 11, 12, 19];
    exit unless $bpp == 32;
    my $at = $header + 12 * $ncolours;
    my ($cw, $ch) = (int(($width - 4) / 80), int(($height - 4) / 25));
    my ($sum, $n) = (0, 0);
    for my $col ($ENV{FROM} .. $ENV{TO}) {
      my (%count, $all);
      for my $y (2 + ($ENV{ROW} - 1) * $ch .. 2 + $ENV{ROW} * $ch - 1) {
        for my $x (2 + ($col - 1) * $cw .. 2 + $col * $cw - 1) {
          my $p = substr($_, $at + $y * $line + 4 * $x, 4);
          $count{($order ? unpack("N", $p) : unpack("V", $p)) & 0xFFFFFF}++; $all++;
        }
      }
      my ($top) = sort { $b <=> $a } values %count;
      $sum += $top / $all; $n++;
    }
    printf("%.2f\n", $sum / $n);'
}

check_shade_pixels() {  # check-name
  without_xterm_version=1
  start 25
  if menu_up "$1"; then
    wait_until bar_found
    sleep 0.5
    local share
    share=$(xwd -silent -id "$xterm_window" | row_share 7 1 20)
    if [ -z "$share" ]; then fail "$1" "the window could not be read"
    elif awk "BEGIN { exit !($share < 0.75) }"; then pass "$1: row 7 is shade, not a band (commonest colour $share of each cell)"
    else fail "$1" "row 7 is a solid band (commonest colour $share of each cell)"; fi
    keys q
  fi
  without_xterm_version=""
  stop
}

# Alt-D, Alt-2 and Alt-0 from the keyboard of the xterm the user sees, around tmux or GNU
# screen or none: held with Alt ("alt") or as Esc and then the key ("esc", `pause`
# seconds apart). xdotool drives that xterm's keyboard, not the multiplexer's send-keys.
keyboard_window=""
alt_key() {  # how pause key
  if [ "$1" = alt ]; then xdotool key --clearmodifiers "alt+$3"
  else xdotool key --clearmodifiers Escape; sleep "$2"; xdotool key --clearmodifiers "$3"; fi
  sleep 0.3
}
check_alt_by_keyboard() {  # how pause check-name
  start 25
  if menu_up "$3"; then
    if [ "$terminal" = tmux ]; then keyboard_window=$(xdotool search --pid "$client_pid" 2>/dev/null | head -1)
    else keyboard_window=$xterm_window; fi
    xdotool mousemove --window "$keyboard_window" 100 100 2>/dev/null
    xdotool windowfocus "$keyboard_window" 2>/dev/null
    sleep 0.3
    xdotool type --delay 50 -- e; sleep 0.5
    xdotool key --clearmodifiers Tab; xdotool type --delay 50 -- abc
    alt_key "$1" "$2" d
    xdotool type --delay 50 -- x
    alt_key "$1" "$2" 2
    xdotool key --clearmodifiers Tab; xdotool type --delay 50 -- y
    mark
    alt_key "$1" "$2" 0
    back_in_menu && xdotool type -- q
    expect_exit_zero "$3: Q after Alt-0"
    { record 0 x ""; record 0 y ""; } | expect_file "$3: Alt-D empties the field, Alt-2 saves, Alt-0 saves and leaves"
  fi
  stop
}

run_checks() {
  if [ "$terminal" = screen-in-xterm ]; then  # only what differs from screen inside tmux
    check_alt_by_keyboard alt 0 "Alt keys in screen in xterm"
    check_alt_by_keyboard esc 0.03 "Esc, then the key within the Esc delay, in screen in xterm"
    return
  fi
  check_menu_keys
  check_field_keys
  check_alt_keys
  check_paging_keys
  check_listing_keys
  check_list_keys
  check_national_letters
  [ "$terminal" != xterm ] && check_nothing_left
  check_80x24
  check_resize
  check_repaint
  [ "$terminal" != xterm ] && check_cursor_row
  case "$terminal" in
    xterm)
      check_alt_by_keyboard esc 0.03 "Esc, then the key within the Esc delay"
      check_shade_pixels "8 colours"
      program_env=NO_COLOR=1
      check_shade_pixels "NO_COLOR"
      program_env=""
      check_colours "bar colours (TERM=xterm)"
      xterm_args=(-tn xterm-256color)
      check_colours "bar colours (TERM=xterm-256color)"
      xterm_args=()
      check_bar_pixels
      check_mouse
      ;;
    tmux)
      check_colours "bar colours (TERM=$(tmux_default_terminal))"
      check_alt_by_keyboard esc 0.2 "Esc, then the key within tmux's escape-time, in tmux in xterm"
      tmux_conf="$work/passthrough.conf"
      printf 'set -g allow-passthrough on
' >"$tmux_conf"
      check_alt_by_keyboard alt 0 "Alt keys in tmux (allow-passthrough on) in xterm"
      tmux_conf=/dev/null
      ;;
  esac
}

# --- the terminals --------------------------------------------------------------------

export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset TMUX STY ESCDELAY

display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getmouselocation >/dev/null 2>&1 || { echo "FAIL Xvfb       the X server did not come up within 10 seconds"; exit 1; }

if [ -z "$only" ] || [ "$only" = xterm ]; then
  terminal=xterm
  run_checks
fi

for terminal in tmux screen screen-in-xterm; do
  [ -n "$only" ] && [ "$only" != "$terminal" ] && continue
  run_checks
done

echo "$failures check(s) failed"
[ "$failures" -eq 0 ]
