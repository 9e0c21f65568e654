// SPDX-License-Identifier: MIT
#include "terminal/keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "terminal/curses_wide.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo.h"

namespace ui {
namespace {

struct FixedKey {
  int curses_key;
  KeyCode pc_key;
};

// F11 and F12 are keys the PC keyboard of the program never had: they count as pressed.
// clang-format off
constexpr std::array<FixedKey, 29> kFixedKeys{{
    {KEY_F(1), key::kF1},          {KEY_F(2), key::kF2},        {KEY_F(3), 189},
    {KEY_F(4), 190},               {KEY_F(5), 191},             {KEY_F(6), 192},
    {KEY_F(7), key::kF7},          {KEY_F(8), key::kF8},           {KEY_F(9), 195},
    {KEY_F(10), key::kF10},        {KEY_F(11), key::kNoPcCode}, {KEY_F(12), key::kNoPcCode},
    {KEY_HOME, key::kHome},        {KEY_UP, key::kUp},          {KEY_PPAGE, key::kPgUp},
    {KEY_LEFT, key::kLeft},        {KEY_RIGHT, key::kRight},    {KEY_END, key::kEnd},
    {KEY_DOWN, key::kDown},        {KEY_NPAGE, key::kPgDn},     {KEY_IC, key::kIns},
    {KEY_DC, key::kDel},           {KEY_BTAB, key::kShiftTab},  {KEY_BACKSPACE, key::kBackspace},
    {KEY_ENTER, key::kEnter},      {KEY_FIND, key::kHome},      {KEY_SELECT, key::kEnd},
    {KEY_B2, key::kKeypad5},       {KEY_BEG, key::kKeypad5},
}};
// clang-format on

// Modified keys by ncurses' extended names (none for the function keys), with the xterm
// sequence taught to ncurses where the terminal's description lacks the name.
struct TaughtKey {
  const char* name;
  std::string xterm_sequence;
  KeyCode pc_key;
};

// xterm's modified function keys: F1 to F4 as CSI 1;m P to S, F5 to F10 as CSI n;m ~, where
// m is 2 for Shift, 5 for Ctrl and 3 for Alt.
std::string XtermFunctionKey(int number, int modifier) {
  static constexpr int kTildeNumbers[] = {15, 17, 18, 19, 20, 21};
  const std::string m = std::to_string(modifier);
  if (number <= 4) return "\x1b[1;" + m + static_cast<char>('P' + number - 1);
  return "\x1b[" + std::to_string(kTildeNumbers[number - 5]) + ";" + m + "~";
}

std::vector<TaughtKey> TaughtKeys() {
  std::vector<TaughtKey> keys = {
      {"kPRV5", "\x1b[5;5~", key::kCtrlPgUp},
      {"kNXT5", "\x1b[6;5~", key::kCtrlPgDn},
      {"kcbt2", "\x1b[Z", key::kShiftTab},
      {"kLFT5", "\x1b[1;5D", key::kCtrlLeft},
      {"kRIT5", "\x1b[1;5C", key::kCtrlRight},
      {"kEND5", "\x1b[1;5F", key::kCtrlEnd},
      {"kHOM5", "\x1b[1;5H", key::kCtrlHome},
      {"kUP5", "\x1b[1;5A", key::kNoPcCode},
      {"kDN5", "\x1b[1;5B", key::kNoPcCode},
      {"kpADD", "\x1bOk", '+'},
      {"kpSUB", "\x1bOm", '-'},
      {"kpMUL", "\x1bOj", '*'},
      {"kpDIV", "\x1bOo", '/'},
  };
  struct Modifier {
    int xterm_parameter;
    KeyCode first_pc_key;
  };
  for (const Modifier m : {Modifier{2, key::kShiftF1}, Modifier{5, key::kCtrlF1}, Modifier{3, key::kAltF1}})
    for (int n = 1; n <= 10; ++n)
      keys.push_back(
          {nullptr, XtermFunctionKey(n, m.xterm_parameter), static_cast<KeyCode>(m.first_pc_key + n - 1)});
  return keys;
}

// The console's keymap sends Shift-F1 to Shift-F10 as F11 to F20.
constexpr int kConsoleShiftedF1 = KEY_F(11);

constexpr DecodedInput kNoPcKey{DecodedInput::Kind::kKey, KeyEvent::Key(key::kNoPcCode)};

// A code ncurses has bound to no sequence, for a sequence taught to it.
int FreeKeyCode() {
  for (int code = KEY_MAX + 1; code < KEY_MAX + 512; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
  return 0;
}

int CodeOfName(const char* name) {
  if (name == nullptr) return 0;
  const char* sequence = terminfo::String(name);
  if (sequence == nullptr) return 0;
  return key_defined(sequence);
}

// A press and its release that arrive together come as one click.
struct MouseAction {
  mmask_t buttons;
  MouseReport::Action action;
};

constexpr std::array<MouseAction, 5> kMouseActions{{
    {BUTTON1_PRESSED | BUTTON1_CLICKED, MouseReport::Action::kLeftPress},
    {BUTTON3_PRESSED | BUTTON3_CLICKED, MouseReport::Action::kRightPress},
    {BUTTON4_PRESSED, MouseReport::Action::kWheelUp},
    {BUTTON5_PRESSED, MouseReport::Action::kWheelDown},
    {REPORT_MOUSE_POSITION, MouseReport::Action::kMove},
}};

MouseReport::Action MouseActionOf(mmask_t state) {
  for (const MouseAction& a : kMouseActions)
    if ((state & a.buttons) != 0) return a.action;
  return MouseReport::Action::kOther;
}

bool IsFunctionKeyCode(int c) { return c >= KEY_MIN; }

// ncurses reads the rest of a mouse report (after ESC [ <) in a blocking read of its own,
// whatever the wait asked for: a report that never completes would hold every later key
// and resize until some byte ends it. So every call for input runs under a one-shot
// timer whose signal (kTimerSignal) interrupts that read after the
// Esc delay and more; the broken report is then one key of no use, like any other.
struct InputGuard {
  bool ready = false;
  timer_t timer{};
};

// The guard is the key input's, set up with it and ended with it on the ordinary way back,
// which runs from the restore without a decoder to ask; the flag is the signal path's.
InputGuard input_guard;
volatile std::sig_atomic_t input_guard_fired = 0;

extern "C" void OnInputGuard(int) { input_guard_fired = 1; }

void SetUpInputGuard() {
  if (!CatchTimerSignal(OnInputGuard)) return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = kTimerSignal;
  input_guard.ready = timer_create(CLOCK_MONOTONIC, &event, &input_guard.timer) == 0;
  if (!input_guard.ready) ReleaseTimerSignal();
}

void EndInputGuard() {
  if (!input_guard.ready) return;
  timer_delete(input_guard.timer);
  ReleaseTimerSignal();
  input_guard.ready = false;
}

void SetInputGuard(int milliseconds) {
  if (!input_guard.ready) return;
  itimerspec when{};
  when.it_value = {milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  timer_settime(input_guard.timer, 0, &when, nullptr);
}

// ncurses' wgetch under the guard: `wait_ms` is the wait asked of ncurses (timeout).
int GuardedGetch(int wait_ms) {
  input_guard_fired = 0;
  SetInputGuard(wait_ms + 2 * get_escdelay() + 20);
  const int got = wgetch(stdscr);
  SetInputGuard(0);
  return got;
}

// The next byte or key within the Esc delay; ERR when none comes.
int ReadWithinEscDelay() {
  timeout(get_escdelay());
  return GuardedGetch(get_escdelay());
}

// ncurses cuts input bytes to seven bits unless its meta mode is on, and where it cannot
// tell the line's character size (no terminal settings to read) it starts with it off.
// Characters come as bytes of 0x80 and more, so it is switched on; the terminal's own
// meta mode is left as it is (its sequence is kept from going out).
void TakeEightBitInput() {
  char* meta_on = terminfo::String("smm");
  const bool has_sequence = meta_on != nullptr && *meta_on != '\0';
  const char first = has_sequence ? *meta_on : '\0';
  if (has_sequence) *meta_on = '\0';
  meta(stdscr, TRUE);
  if (has_sequence) *meta_on = first;
}

// How a wait for input ended.
enum class Waited { kReady, kGone, kSignal, kTimedOut };

// Waits on `fd` for input, at most `timeout_ms` (negative: for ever), with SIGWINCH let
// through for the wait alone: ppoll unblocks it and waits in one step, so a resize that
// came since the last look, or comes now, ends the wait.
Waited WaitForInput(int fd, int timeout_ms) {
  const sigset_t during = ResizeLetThrough();
  const timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1'000'000L};
  pollfd input{fd, POLLIN, 0};
  const int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &limit, &during);
  if (ready < 0) return errno == EINTR ? Waited::kSignal : Waited::kGone;
  if (ready == 0) return Waited::kTimedOut;
  return (input.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? Waited::kGone : Waited::kReady;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// What NextInput gives when the terminal has gone (end of file or an error on input).
constexpr int kInputGone = ERR - 1;

}  // namespace

int EscDelayOf(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kEscDelayMs;
  char* end = nullptr;
  errno = 0;
  const long ms = std::strtol(setting, &end, 10);
  if (*end != '\0' || errno != 0 || ms < 0 || ms > INT_MAX || *setting == '-' || *setting == '+')
    return kEscDelayMs;
  return static_cast<int>(ms);
}

bool SetUpKeyInput(bool want_mouse) {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  TakeEightBitInput();
  set_escdelay(EscDelayOf(std::getenv("ESCDELAY")));
  // The resize signal is let through only inside WaitForInput (see KeyDecoder::NextInput).
  BlockResizeSignal();
  SetUpInputGuard();
  if (!want_mouse) return false;
  if (terminfo::String("kmous") == nullptr) return false;
  if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) == 0) return false;
  mouseinterval(0);  // presses as they come, not held back to make clicks
  return true;
}

void EndKeyInput() {
  EndInputGuard();
  UnblockResizeSignal();
}

void KeyDecoder::BindTerminalKeys() {
  KeyTable table;
  table.backspace_key = KEY_BACKSPACE;
  table.console_shifted_f1 = kConsoleShiftedF1;
  table.probe = probe_;
  for (const FixedKey& k : kFixedKeys) table.bindings.push_back({k.curses_key, k.pc_key});
  for (const TaughtKey& k : TaughtKeys()) {
    int code = CodeOfName(k.name);
    if (code <= 0) code = key_defined(k.xterm_sequence.c_str());
    if (code <= 0 && (code = FreeKeyCode()) != 0) define_key(k.xterm_sequence.c_str(), code);
    if (code > 0) table.bindings.push_back({code, k.pc_key});
  }
  parser_ = KeyParser(std::move(table));
  held_.reset();
}

// ncurses learns of a resize from its SIGWINCH handler, and a blocking read of its own
// sees the handler's flag only when the signal interrupts the read: one that lands
// between ncurses' look at the flag and its read() would wait for the next key. So
// SIGWINCH stays blocked but inside WaitForInput, and ncurses is only ever asked with no
// wait: for what it already holds (the rest of a sequence, a key put back), for what
// WaitForInput found, and after the signal, when it gives KEY_RESIZE. The wait happens
// in ppoll, which blocks also where another program left the terminal in non-blocking
// mode. Input found but not read, again and again, is the terminal's end too, rather
// than a spin.
int KeyDecoder::NextInput(int timeout_ms) {
  constexpr int kFailedReadsAtMost = 100;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  Waited waited = Waited::kSignal;  // nothing found yet that ncurses should have read
  for (;;) {
    timeout(0);
    const int got = GuardedGetch(0);
    if (got != ERR) {
      failed_reads_ = 0;
      return got;
    }
    if (waited == Waited::kGone) return kInputGone;
    if (waited == Waited::kReady && ++failed_reads_ >= kFailedReadsAtMost) return kInputGone;
    waited = WaitForInput(input_fd_, timeout_ms < 0 ? -1 : MillisecondsUntil(deadline));
    if (waited == Waited::kTimedOut) return ERR;
  }
}

// A unit of what ncurses gives: a byte, a key it decoded, a resize or a mouse report.
InputUnit UnitOf(int got) {
  if (got == KEY_RESIZE || got == KEY_MOUSE) return {InputUnit::Kind::kEvent, got};
  if (IsFunctionKeyCode(got)) return {InputUnit::Kind::kKey, got};
  return {InputUnit::Kind::kByte, got};
}

// Between keys the wait is the caller's; inside a key the next unit counts only when
// ncurses has it at once, or within the Esc delay.
int KeyDecoder::NextCode(int timeout_ms) {
  if (parser_.Idle()) return NextInput(timeout_ms);
  if (parser_.WantsUnitAtOnce()) {
    timeout(0);
    return GuardedGetch(0);
  }
  return ReadWithinEscDelay();
}

// ncurses may parse more than one report at a time (a press and its release that arrived
// with a key after them) and then gives the latest first and signals only one: every
// report queued is taken, in the order the terminal sent them, and the keys they give
// come one by one.
DecodedInput KeyDecoder::MouseInput(MouseTracker& mouse) {
  std::vector<MEVENT> reports;
  for (MEVENT event{}; getmouse(&event) == OK; event = MEVENT{}) reports.push_back(event);
  if (reports.empty()) return input_guard_fired != 0 ? kNoPcKey : DecodedInput{};
  for (auto report = reports.rbegin(); report != reports.rend(); ++report)
    if (const auto k = mouse.KeyOf({MouseActionOf(report->bstate), report->x, report->y}))
      mouse_keys_.push_back(*k);
  return NextMouseKey();
}

DecodedInput KeyDecoder::NextMouseKey() {
  if (mouse_keys_.empty()) return {};
  const KeyEvent key = mouse_keys_.front();
  mouse_keys_.pop_front();
  return {DecodedInput::Kind::kKey, key};
}

// A unit that ended a key is kept and comes first, as ncurses gives back a key put back
// to it (ungetch).
DecodedInput KeyDecoder::ReadOne(MouseTracker& mouse, int timeout_ms) {
  using Kind = DecodedInput::Kind;
  if (!mouse_keys_.empty()) return NextMouseKey();
  for (;;) {
    InputUnit unit;
    if (held_) {
      input_guard_fired = 0;
      failed_reads_ = 0;
      unit = *held_;
      held_.reset();
    } else {
      const int got = NextCode(timeout_ms);
      if (got == kInputGone) return {Kind::kEnd};
      if (got == ERR) return parser_.Idle() ? DecodedInput{Kind::kTimeout} : parser_.NothingMore();
      unit = UnitOf(got);
    }
    if (parser_.Idle() && unit.kind == InputUnit::Kind::kEvent) {
      if (unit.value == KEY_RESIZE) return {Kind::kResize};
      return MouseInput(mouse);
    }
    const KeyParser::Step step = parser_.Feed(unit);
    if (!step.unit_used) held_ = unit;
    if (step.decoded) return *step.decoded;
  }
}

}  // namespace ui
