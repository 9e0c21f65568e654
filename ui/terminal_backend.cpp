#include "ui/terminal_backend.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>
#include <string>
#include <string_view>

#include "dos/code_page_437.h"
#include "dos/runtime_error.h"
#include "ui/terminal_console.h"
#include "ui/terminal_curses.h"
#include "ui/terminal_glyphs.h"
#include "ui/terminal_signals.h"

namespace ui {
namespace {

// Reports every move of the pointer, not only those with a button held.
constexpr std::string_view kAllMotionOn = "\x1b[?1003h";
constexpr std::string_view kAllMotionOff = "\x1b[?1003l";

constexpr std::string_view kSmallTerminalNotice = "This program needs 80 columns and 25 rows.";

// What giving the terminal back needs, kept outside the backend so that the runtime-error
// hook and the signal handlers reach it.
struct RestoreState {
  std::atomic<bool> restored{true};
  bool have_modes = false;
  termios modes{};
  std::array<char, 512> bytes{};  // the sequences that undo what the backend switched on
  std::size_t byte_count = 0;
  bool normal_restore_clears = false;
  std::string normal_extra;  // what endwin does not undo itself
};

RestoreState restore_state;

const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// A capability with its delays ("$<5>") left out, which nothing here needs; empty when the
// terminal lacks it.
std::string CapabilityText(const char* name) {
  std::string out;
  const char* value = Capability(name);
  for (std::string_view rest = value != nullptr ? value : ""; !rest.empty();) {
    const std::size_t delay = rest.find("$<");
    out += rest.substr(0, delay);
    if (delay == std::string_view::npos) break;
    const std::size_t close = rest.find('>', delay);
    rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
  }
  return out;
}

// Sequences of the backend's own go out at once: ncurses writes its updates through a
// buffer of its own, flushed at each update, so these must not wait in stdio's.
void Emit(std::string_view bytes) {
  if (bytes.empty()) return;
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void AppendCapability(std::string& out, const char* name) { out += CapabilityText(name); }

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Async-signal-safe: a write and a tcsetattr. Whatever stdio still holds is dropped.
void RestoreFromSignal() {
  RestoreState& s = restore_state;
  if (s.restored.exchange(true)) return;
  WriteAll(std::string_view(s.bytes.data(), s.byte_count));
  if (s.have_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &s.modes);
}

void RestoreNormally() {
  RestoreState& s = restore_state;
  if (s.restored.exchange(true)) return;
  Emit(s.normal_extra);
  mousemask(0, nullptr);
  endwin();
  if (s.normal_restore_clears) {
    for (const char* name : {"op", "clear"}) std::fputs(CapabilityText(name).c_str(), stdout);
  }
  std::fflush(stdout);
}

void RestoreBeforeRuntimeError() { RestoreNormally(); }

// The bytes that undo the backend's modes, for the normal way out (`extra`, which endwin
// leaves alone) and for the signal path (everything, as endwin cannot run there).
void PrepareRestore(bool mouse_on, bool meta_changed, bool linux_console, bool cursor_styled) {
  RestoreState& s = restore_state;
  std::string extra;
  if (mouse_on) extra += kAllMotionOff;
  if (meta_changed) AppendCapability(extra, "smm");
  if (cursor_styled) AppendCapability(extra, "Se");
  if (linux_console) extra += kConsoleBellDefault;
  s.normal_extra = extra;

  std::string all = extra;
  if (mouse_on) {
    if (const char* xm = Capability("XM")) all += tiparm(xm, 0);
    else all += "\x1b[?1000l";
  }
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) AppendCapability(all, name);
  s.byte_count = std::min(all.size(), s.bytes.size());
  std::memcpy(s.bytes.data(), all.data(), s.byte_count);
  s.normal_restore_clears = Capability("smcup") == nullptr;
}

// ncurses ends every update with the terminal's attribute reset, which on xterm, tmux and
// screen begins by selecting the ASCII character set (ESC ( B). In a UTF-8 locale every
// glyph goes out as a character and the line-drawing set is never selected, so that part
// does nothing; dropping it saves 3 of the 25 bytes a typed character used to cost.
void DropCharsetSelectFromAttributeReset() {
  constexpr std::string_view kSelectAscii = "\x1b(B";
  char* reset = tigetstr("sgr0");
  if (reset == nullptr || reset == reinterpret_cast<char*>(-1)) return;
  const std::size_t length = std::strlen(reset);
  if (!std::string_view(reset, length).starts_with(kSelectAscii) || length == kSelectAscii.size()) return;
  std::memmove(reset, reset + kSelectAscii.size(), length - kSelectAscii.size() + 1);
}

bool InUtf8Locale() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

wchar_t DrawnGlyph(std::uint8_t byte, bool unicode) {
  const char32_t glyph = dos::Cp437Glyph(byte);
  // A glyph the locale would draw wider or narrower than one cell would shift the row.
  if (unicode && wcwidth(static_cast<wchar_t>(glyph)) == 1) return static_cast<wchar_t>(glyph);
  return static_cast<wchar_t>(static_cast<unsigned char>(FallbackGlyphOf(byte).ascii));
}

void InitColourPairs(ColourDepth depth) {
  use_default_colors();
  for (std::uint8_t fg = 0; fg < 16; ++fg)
    for (std::uint8_t bg = 0; bg < 8; ++bg) {
      const CellLook look = LookOf(fg, bg, depth);
      // Pair 0 cannot be set like the others.
      if (look.pair == 0)
        assume_default_colors(look.fg, look.bg);
      else
        init_pair(look.pair, look.fg, look.bg);
    }
}

// Lines of at most `width` characters, broken at blanks where a word would pass the end.
std::vector<std::string> WrappedAtBlanks(std::string_view text, int width) {
  std::vector<std::string> lines(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    std::string& line = lines.back();
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    start = end + 1;
  }
  return lines;
}

bool LargeEnough() { return LINES >= kRows && COLS >= kColumns; }

}  // namespace

TerminalBackend::~TerminalBackend() { Finish(); }

bool TerminalBackend::Start() {
  if (started_ || !restore_state.restored) return false;
  std::setlocale(LC_CTYPE, "");
  unicode_ = InUtf8Locale();
  restore_state.have_modes = tcgetattr(STDIN_FILENO, &restore_state.modes) == 0;
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "Cannot use the terminal (TERM=%s).\n", type != nullptr ? type : "");
    return false;
  }
  started_ = true;
  if (unicode_) DropCharsetSelectFromAttributeReset();
  const bool mouse_on = SetUpKeyInput();

  if (has_colors() && start_color() == OK) depth_ = DepthOf(COLORS, COLOR_PAIRS);
  if (depth_ != ColourDepth::kNone) InitColourPairs(depth_);

  if (mouse_on) Emit(kAllMotionOn);
  // With its meta mode off, xterm sends Alt-letter as Esc and the letter.
  const bool meta_changed = Capability("rmm") != nullptr && Capability("smm") != nullptr;
  if (meta_changed) Emit(CapabilityText("rmm"));

  const std::string_view type = termname();
  linux_console_ = IsLinuxConsoleType(type);
  decoder_ = KeyDecoder(linux_console_ ? LinuxConsoleShiftState : nullptr);
  decoder_.BindTerminalKeys();

  if (const char* style = Capability("Ss")) {
    underline_cursor_ = tiparm(style, 4);
    half_block_cursor_ = tiparm(style, 2);
  } else if (linux_console_) {
    half_block_cursor_ = "\x1b[?4c";  // the console's lower-half cursor
  }
  for (int b = 0; b < 256; ++b) glyphs_[b] = DrawnGlyph(static_cast<std::uint8_t>(b), unicode_);

  PrepareRestore(mouse_on, meta_changed, linux_console_, !underline_cursor_.empty());
  restore_state.restored = false;
  dos::SetTerminalRestoreHook(RestoreBeforeRuntimeError);
  InstallEndingSignalHandlers(RestoreFromSignal);
  return true;
}

void TerminalBackend::Finish() {
  if (!started_) return;
  started_ = false;
  RestoreNormally();
  dos::SetTerminalRestoreHook(nullptr);
}

KeyCode TerminalBackend::ReadKeyCode(const Screen& screen) {
  mouse_.BeginWait();
  for (;;) {
    if (!LargeEnough()) WaitUntilLargeEnough();
    Present(screen);
    const DecodedInput input = decoder_.ReadOne(mouse_, -1);
    if (input.kind == DecodedInput::Kind::kKey) return input.key;
    if (input.kind == DecodedInput::Kind::kResize) RedrawAll();
  }
}

void TerminalBackend::Beep(int hertz, int milliseconds) {
  if (linux_console_) Emit(ConsoleBellSetting(hertz, milliseconds));
  beep();
}

void TerminalBackend::RedrawAll() {
  drawn_valid_ = false;
  drawn_shape_.reset();
  clear();
}

void TerminalBackend::Present(const Screen& screen) {
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      if (drawn_valid_ && drawn_.At(column, row) == cell) continue;
      DrawCell(column, row, cell);
      drawn_.At(column, row) = cell;
    }
  drawn_valid_ = true;
  PlaceCursor(screen.cursor);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::DrawCell(int column, int row, const Cell& cell) {
  const CellLook look = LookOf(cell.fg, cell.bg, depth_);
  const attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
  if (unicode_) {
    const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
    cchar_t shown;
    setcchar(&shown, text, attributes, look.pair, nullptr);
    mvwadd_wch(stdscr, row - 1, column - 1, &shown);
    return;
  }
  const FallbackGlyph glyph = FallbackGlyphOf(cell.ch);
  const chtype ch = glyph.line_drawing != 0 ? NCURSES_ACS(glyph.line_drawing)
                                            : static_cast<chtype>(static_cast<unsigned char>(glyph.ascii));
  mvwaddch(stdscr, row - 1, column - 1, ch | attributes | COLOR_PAIR(look.pair));
}

void TerminalBackend::PlaceCursor(const Cursor& cursor) {
  // A hidden cursor may stay wherever drawing left it, which saves the bytes of moving it.
  const bool hidden = cursor.shape == CursorShape::kHidden;
  leaveok(stdscr, hidden ? TRUE : FALSE);
  if (!hidden) wmove(stdscr, cursor.row - 1, cursor.column - 1);
  SetCursorShape(cursor.shape);
}

void TerminalBackend::SetCursorShape(CursorShape shape) {
  if (drawn_shape_ == shape) return;
  drawn_shape_ = shape;
  switch (shape) {
    case CursorShape::kHidden:
      curs_set(0);
      break;
    case CursorShape::kUnderline:
      curs_set(1);
      Emit(underline_cursor_);
      break;
    case CursorShape::kHalfBlock:
      if (half_block_cursor_.empty()) {
        curs_set(2);
        break;
      }
      curs_set(1);
      Emit(half_block_cursor_);
      break;
  }
}

// The cell buffer stays as it is; keys typed meanwhile are dropped.
void TerminalBackend::WaitUntilLargeEnough() {
  while (!LargeEnough()) {
    ShowSmallTerminalNotice();
    decoder_.ReadOne(mouse_, -1);
  }
  flushinp();  // keys typed before the resize was seen
  RedrawAll();
}

void TerminalBackend::ShowSmallTerminalNotice() {
  erase();
  const int width = std::max(COLS, 1);
  const std::vector<std::string> lines = WrappedAtBlanks(kSmallTerminalNotice, width);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  const CellLook look = LookOf(kLightGrey, kBlack, depth_);
  attrset(COLOR_PAIR(look.pair));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int length = std::min(static_cast<int>(lines[i].size()), width);
    mvaddnstr(top + static_cast<int>(i), std::max(0, (width - length) / 2), lines[i].c_str(), length);
  }
  attrset(A_NORMAL);
  SetCursorShape(CursorShape::kHidden);
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  drawn_valid_ = false;
}

}  // namespace ui
