#include "ui/key_decoder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/terminal_curses.h"
#include "ui/terminal_glyphs.h"

namespace ui {
namespace {

struct FixedKey {
  int curses_key;
  KeyCode pc_key;
};

constexpr std::array<FixedKey, 25> kFixedKeys{{
    {KEY_F(1), key::kF1},          {KEY_F(2), key::kF2},        {KEY_F(3), 189},
    {KEY_F(4), 190},               {KEY_F(5), 191},             {KEY_F(6), 192},
    {KEY_F(7), 193},               {KEY_F(8), 194},             {KEY_F(9), 195},
    {KEY_F(10), key::kF10},        {KEY_HOME, key::kHome},      {KEY_UP, key::kUp},
    {KEY_PPAGE, key::kPgUp},       {KEY_LEFT, key::kLeft},      {KEY_RIGHT, key::kRight},
    {KEY_END, key::kEnd},          {KEY_DOWN, key::kDown},      {KEY_NPAGE, key::kPgDn},
    {KEY_IC, key::kIns},           {KEY_DC, key::kDel},         {KEY_BTAB, key::kShiftTab},
    {KEY_BACKSPACE, key::kBackspace}, {KEY_ENTER, key::kEnter}, {KEY_FIND, key::kHome},
    {KEY_SELECT, key::kEnd},
}};

// Modified keys by ncurses' extended names, with the xterm sequence taught to ncurses
// where the terminal's description lacks the name.
struct NamedKey {
  const char* name;
  const char* xterm_sequence;
  KeyCode pc_key;
};

constexpr std::array<NamedKey, 3> kNamedKeys{{
    {"kPRV5", "\x1b[5;5~", key::kCtrlPgUp},
    {"kNXT5", "\x1b[6;5~", key::kCtrlPgDn},
    {"kcbt2", "\x1b[Z", key::kShiftTab},
}};

// On the Linux console these keys carry no modifier in their bytes.
struct ConsoleModified {
  KeyCode plain;
  int modifier_mask;
  KeyCode modified;
};

constexpr int kConsoleShift = 1;
constexpr int kConsoleCtrl = 4;

constexpr std::array<ConsoleModified, 3> kConsoleModified{{
    {key::kPgUp, kConsoleCtrl, key::kCtrlPgUp},
    {key::kPgDn, kConsoleCtrl, key::kCtrlPgDn},
    {key::kTab, kConsoleShift, key::kShiftTab},
}};

// Alt letters give their PC scan codes, row by row of the keyboard.
constexpr std::string_view kScanRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int kScanRowStarts[] = {16, 30, 44};

constexpr KeyCode kExtended = 128;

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
  const char* sequence = tigetstr(name);
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return 0;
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

bool IsCsiFinal(wint_t c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

bool SetUpKeyInput() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  const char* mouse = tigetstr("kmous");
  if (mouse == nullptr || mouse == reinterpret_cast<char*>(-1)) return false;
  if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) == 0) return false;
  mouseinterval(0);  // presses as they come, not held back to make clicks
  return true;
}

std::optional<KeyCode> AltKeyOf(char32_t character) {
  if (character == U'0') return key::kF10;
  if (character == U'2') return key::kF2;
  const char32_t lower = (character >= U'A' && character <= U'Z') ? character + 32 : character;
  for (int r = 0; r < 3; ++r) {
    const std::size_t at = kScanRows[r].find(static_cast<char>(lower));
    if (lower < 0x80 && at != std::string_view::npos)
      return static_cast<KeyCode>(kExtended + kScanRowStarts[r] + static_cast<int>(at));
  }
  return std::nullopt;
}

void KeyDecoder::BindTerminalKeys() {
  bindings_.clear();
  for (const FixedKey& k : kFixedKeys) bindings_.push_back({k.curses_key, k.pc_key});
  for (const NamedKey& k : kNamedKeys) {
    int code = CodeOfName(k.name);
    if (code <= 0) code = key_defined(k.xterm_sequence);
    if (code <= 0 && (code = FreeKeyCode()) != 0) define_key(k.xterm_sequence, code);
    if (code > 0) bindings_.push_back({code, k.pc_key});
  }
}

std::optional<KeyCode> KeyDecoder::FunctionKey(int curses_key) const {
  const auto found = std::find_if(bindings_.begin(), bindings_.end(),
                                  [curses_key](const Binding& b) { return b.curses_key == curses_key; });
  if (found == bindings_.end()) return std::nullopt;
  return found->pc_key;
}

KeyCode KeyDecoder::WithConsoleModifiers(KeyCode key) const {
  for (const ConsoleModified& m : kConsoleModified) {
    if (m.plain != key) continue;
    const int state = probe_ != nullptr ? probe_() : -1;
    return state >= 0 && (state & m.modifier_mask) != 0 ? m.modified : key;
  }
  return key;
}

DecodedInput KeyDecoder::Character(char32_t character) const {
  using Kind = DecodedInput::Kind;
  // Backspace arrives as DEL from most terminals.
  if (character == 0x7F || character == 0x08) return {Kind::kKey, key::kBackspace};
  if (character < 0x20) return {Kind::kKey, WithConsoleModifiers(static_cast<KeyCode>(character))};
  if (const auto byte = Cp437OfTyped(character)) return {Kind::kKey, *byte};
  return {};
}

// ncurses has already waited its Esc delay and found no sequence it knows; what follows
// at once is either the letter of an Alt key or the rest of a sequence it does not know,
// which is swallowed whole so that none of it is typed into a field.
DecodedInput KeyDecoder::AfterEsc() {
  using Kind = DecodedInput::Kind;
  wint_t next = 0;
  timeout(0);
  const int got = wget_wch(stdscr, &next);
  if (got == ERR) return {Kind::kKey, key::kEsc};
  if (got == KEY_CODE_YES) {
    if (const auto k = FunctionKey(static_cast<int>(next))) return {Kind::kKey, *k};
    return {};
  }
  if (next == 0x1B) {
    unget_wch(next);
    return {Kind::kKey, key::kEsc};
  }
  if (next == U'[') {
    while (wget_wch(stdscr, &next) == OK && !IsCsiFinal(next)) {
    }
    return {};
  }
  if (next == U'O') {
    wget_wch(stdscr, &next);
    return {};
  }
  if (const auto alt = AltKeyOf(static_cast<char32_t>(next))) return {Kind::kKey, *alt};
  return {};
}

DecodedInput KeyDecoder::ReadOne(MouseTracker& mouse, int timeout_ms) {
  using Kind = DecodedInput::Kind;
  timeout(timeout_ms);
  wint_t input = 0;
  const int got = wget_wch(stdscr, &input);
  if (got == ERR) return {Kind::kTimeout, 0};
  if (got == KEY_CODE_YES) {
    const int code = static_cast<int>(input);
    if (code == KEY_RESIZE) return {Kind::kResize, 0};
    if (code == KEY_MOUSE) {
      MEVENT event{};
      if (getmouse(&event) != OK) return {};
      const MouseReport report{MouseActionOf(event.bstate), event.x, event.y};
      if (const auto k = mouse.KeyOf(report)) return {Kind::kKey, *k};
      return {};
    }
    if (const auto k = FunctionKey(code)) return {Kind::kKey, WithConsoleModifiers(*k)};
    return {};
  }
  if (input == 0x1B) return AfterEsc();
  return Character(static_cast<char32_t>(input));
}

namespace {

int decoded_shift_state = -1;
int ReportDecodedShiftState() { return decoded_shift_state; }

}  // namespace

std::vector<KeyCode> DecodeKeyBytes(const std::string& terminal_name, std::string_view bytes,
                                    int shift_state) {
  std::vector<KeyCode> keys;
  int fds[2];
  if (pipe(fds) != 0) return keys;
  FILE* in = fdopen(fds[0], "r");
  FILE* out = std::fopen("/dev/null", "w");
  // The bytes fit the pipe's buffer, and the write end stays open so that ncurses times out
  // at the end of the input instead of reading an end of file.
  if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) bytes = {};
  SCREEN* screen = in != nullptr && out != nullptr ? newterm(terminal_name.c_str(), out, in) : nullptr;
  if (screen != nullptr) {
    SCREEN* previous = set_term(screen);
    SetUpKeyInput();
    decoded_shift_state = shift_state;
    KeyDecoder decoder(ReportDecodedShiftState);
    decoder.BindTerminalKeys();
    MouseTracker mouse;
    mouse.BeginWait();
    for (;;) {
      const DecodedInput input = decoder.ReadOne(mouse, 50);
      if (input.kind == DecodedInput::Kind::kTimeout) break;
      if (input.kind == DecodedInput::Kind::kKey) keys.push_back(input.key);
    }
    endwin();
    set_term(previous);
    delscreen(screen);
  }
  close(fds[1]);
  if (in != nullptr) std::fclose(in); else close(fds[0]);
  if (out != nullptr) std::fclose(out);
  return keys;
}

}  // namespace ui
