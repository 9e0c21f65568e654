// SPDX-License-Identifier: MIT
#include "terminal/backend.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "dos/code_page_437.h"
#include "dos/locale_glyph.h"
#include "dos/signals.h"
#include "terminal/console.h"
#include "terminal/curses_wide.h"
#include "terminal/multiplexer.h"
#include "terminal/restore.h"
#include "terminal/small_terminal_notice.h"
#include "terminal/terminfo.h"
#include "terminal/type_policy.h"

namespace ui {
namespace {

// Reports every move of the pointer, not only those with a button held.
constexpr std::string_view kAllMotionOn = "\x1b[?1003h";
constexpr std::string_view kAllMotionOff = "\x1b[?1003l";

// xterm's metaSendsEscape: Alt-letter arrives as Esc and the letter. The mode as found is
// saved first (XTSAVE) and put back on the way out (XTRESTORE).
constexpr std::string_view kAltSendsEscOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kAltSendsEscRestore = "\x1b[?1036r";
constexpr std::string_view kAltSendsEscOnly = "\x1b[?1036h";

// DECSCUSR 0: the cursor shape the user's terminal is set to.
constexpr std::string_view kDefaultCursorShape = "\x1b[0 q";

constexpr KeyCode kCtrlC = 3;

const char* Capability(const char* name) { return terminfo::String(name); }

// A capability without its delays; empty when the terminal lacks it.
std::string CapabilityText(const char* name) {
  const char* value = Capability(name);
  return terminfo::WithoutDelays(value != nullptr ? value : "");
}

std::string CapabilitiesText(std::initializer_list<const char*> names) {
  std::string out;
  for (const char* name : names) out += CapabilityText(name);
  return out;
}

// Sequences of the backend's own go out at once: ncurses writes its updates through a
// buffer of its own, flushed at each update, so these must not wait in stdio's.
void Emit(std::string_view bytes) {
  if (bytes.empty()) return;
  std::fflush(stdout);
  WriteToTerminal(bytes);
}

// endwin puts the cursor on the last row before it leaves the alternate screen. Where the
// terminal does not act on that (GNU screen with altscreen off, mosh), the shell's prompt
// would come back at the bottom; so endwin leaves the alternate screen alone, and the
// screen is cleared, the cursor at the top left, just before it is left here. Where an
// alternate screen is left, the shell's own screen comes back as it was.
void LeaveAlternateScreenAfterEndwin() {
  if (char* leave = terminfo::String("rmcup")) *leave = '\0';
}

// The ordinary way back: `before_endwin` undoes the backend's own modes and clears the
// screen, endwin the library's own modes, `after_endwin` clears again and leaves the
// alternate screen.
void RestoreNormally(const std::string& before_endwin, const std::string& after_endwin) {
  Emit(before_endwin);
  mousemask(0, nullptr);
  LeaveAlternateScreenAfterEndwin();
  endwin();
  EndKeyInput();
  Emit(after_endwin);
}

struct SwitchedOn {
  bool mouse = false;
  bool alt_sends_esc = false;
  Multiplexer alt_sends_esc_around = Multiplexer::kNone;  // asked of the terminal around it
  bool cursor_shapes = false;
  bool linux_console = false;
};

// Arms the restore with the bytes that undo what was switched on: for the ordinary way
// out, what endwin leaves alone; for the signal path, everything, as endwin cannot run
// there. Either clears the screen in the terminal's default colours before leaving it.
void ArmRestore(const SwitchedOn& on) {
  std::string own;
  if (on.mouse) own += kAllMotionOff;
  if (on.alt_sends_esc) own += kAltSendsEscRestore;
  own += PassedThrough(on.alt_sends_esc_around, kAltSendsEscRestore);
  if (on.cursor_shapes) own += kDefaultCursorShape;
  if (on.linux_console) own += kConsoleBellDefault;
  const std::string clear = CapabilitiesText({"sgr0", "op", "clear"});
  std::string again;
  if (on.mouse) again += kAllMotionOn;
  if (on.alt_sends_esc) again += kAltSendsEscOn;
  again += PassedThrough(on.alt_sends_esc_around, kAltSendsEscOn);
  SetJobControlBytes(own, again);

  const std::string before_endwin = own + clear;
  const std::string after_endwin = clear + CapabilityText("rmcup");

  std::string undo = own;
  if (on.mouse) {
    if (const char* xm = Capability("XM"))
      undo += terminfo::WithParameters(xm, 0);
    else
      undo += "\x1b[?1000l";
  }
  undo += clear;
  undo += CapabilitiesText({"cnorm", "rmkx", "rmcup"});
  ArmTerminalRestore(undo, [before_endwin, after_endwin] { RestoreNormally(before_endwin, after_endwin); });
}

// ncurses ends every update with the terminal's attribute reset, which on xterm, tmux and
// screen begins by selecting the ASCII character set (ESC ( B). Where every glyph goes out
// as a character the line-drawing set is never selected, so that part does nothing;
// dropping it saves 3 of the bytes each typed character costs.
void DropCharsetSelectFromAttributeReset() {
  constexpr std::string_view kSelectAscii = "\x1b(B";
  char* reset = terminfo::String("sgr0");
  if (reset == nullptr) return;
  const std::size_t length = std::strlen(reset);
  if (!std::string_view(reset, length).starts_with(kSelectAscii) || length == kSelectAscii.size()) return;
  std::memmove(reset, reset + kSelectAscii.size(), length - kSelectAscii.size() + 1);
}

// The colours the terminfo description `type` offers; -1 where it has none or is unknown.
int InstalledColoursOf(const char* type) {
  const terminfo::Entry entry(type, STDOUT_FILENO);
  return entry.Loaded() ? terminfo::Number("colors") : -1;
}

// For a console type (TERM=linux) ncurses loads the GPM mouse library at the start and asks
// the GPM server for the mouse. Without the server's socket there is nobody to ask, and
// loading the library costs a tenth of the start; a user's own setting stays.
void LeaveOutGpmWithoutItsServer() {
  constexpr const char* kGpmServerSocket = "/dev/gpmctl";
  if (std::getenv("NCURSES_GPM_TERMS") == nullptr && access(kGpmServerSocket, F_OK) != 0)
    setenv("NCURSES_GPM_TERMS", "", 1);
}

// The terminal by the richest of its descriptions that is installed; by TERM's otherwise.
SCREEN* OpenScreen(const TerminalPolicy& policy) {
  for (const std::string& richer : policy.richer_types)
    if (SCREEN* screen = newterm(richer.c_str(), stdout, stdin)) return screen;
  return newterm(nullptr, stdout, stdin);
}

bool LargeEnough() { return LINES >= kLeastRows && COLS >= kColumns; }

[[noreturn]] void LeaveFromNotice() {
  RestoreTerminal();
  std::exit(kLeftFromNoticeStatus);
}

constexpr int kTerminalGoneStatus = 1;

// The terminal has gone (closed, hung up): give back what can still be given and end,
// rather than wait on input that will never come.
[[noreturn]] void EndWithoutTerminal(TerminalBackend& backend, const std::string& program_name) {
  backend.Finish();
  dos::IgnoreBrokenPipeSignal();  // a broken-pipe standard error must not change the status
  std::fprintf(stderr, "%s: The terminal has gone away.\n", program_name.c_str());
  std::exit(kTerminalGoneStatus);
}

}  // namespace

TerminalBackend::~TerminalBackend() { Finish(); }

bool TerminalBackend::Start() {
  if (started_) return false;
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: This program needs a terminal on standard input and output.\n",
                 program_name_.c_str());
    return false;
  }
  std::setlocale(LC_CTYPE, "");
  SaveTerminalAsFound();
  // From the first byte sent until the restore is armed, an ending signal waits.
  const dos::EndingSignalBlock until_armed;
  // The terminal's real size counts, at start and after every resize: a shell's exported
  // COLUMNS or LINES would otherwise stand for it. The program starts no other.
  unsetenv("COLUMNS");
  unsetenv("LINES");
  LeaveOutGpmWithoutItsServer();
  const TerminalPolicy policy = TerminalPolicyFor(std::getenv("TERM"), std::getenv, InstalledColoursOf);
  if (OpenScreen(policy) == nullptr) {
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "%s: Cannot use the terminal (TERM=%s).\n", program_name_.c_str(),
                 type != nullptr ? type : "");
    return false;
  }
  started_ = true;
  plain_ = plain_ || policy.plain;

  bool every_glyph_a_character = true;
  for (int b = 0; b < 256; ++b) {
    DrawnGlyph& glyph = glyphs_[b];
    glyph.encodable = dos::LocaleGlyphOf(static_cast<std::uint8_t>(b)).has_value();
    glyph.character = static_cast<wchar_t>(dos::Cp437Glyph(static_cast<std::uint8_t>(b)));
    glyph.fallback = FallbackGlyphOf(static_cast<std::uint8_t>(b));
    every_glyph_a_character &= glyph.encodable;
  }
  if (every_glyph_a_character) DropCharsetSelectFromAttributeReset();

  SwitchedOn on;
  on.mouse = SetUpKeyInput(policy.mouse);
  if (policy.colours && has_colors() && start_color() == OK) depth_ = DepthOf(COLORS, COLOR_PAIRS);
  if (depth_ != ColourDepth::kNone) {
    use_default_colors();
    pairs_ = ColourPairs(COLOR_PAIRS);
  }

  if (on.mouse) Emit(kAllMotionOn);
  // xterm's family describes its meta mode; its Alt keys are then asked to come as Esc
  // and the key, the form the key decoder reads.
  on.alt_sends_esc = Capability("smm") != nullptr;
  if (on.alt_sends_esc) Emit(kAltSendsEscOn);
  // Inside tmux or GNU screen the request goes to the terminal around it, as xterm there
  // would send Alt-D as the letter ä; a terminal that does not know it ignores it.
  on.alt_sends_esc_around = multiplexer_ = MultiplexerOf(std::getenv("TMUX"), std::getenv("STY"));
  Emit(PassedThrough(on.alt_sends_esc_around, kAltSendsEscOn));

  const std::string_view type = termname();
  linux_console_ = on.linux_console = IsLinuxConsoleType(type);
  decoder_ = KeyDecoder(linux_console_ ? LinuxConsoleShiftState : nullptr);
  decoder_.BindTerminalKeys();

  if (const char* style = Capability("Ss")) {
    underline_cursor_ = terminfo::WithParameters(style, 4);
    half_block_cursor_ = terminfo::WithParameters(style, 2);
    on.cursor_shapes = true;
  } else if (linux_console_) {
    half_block_cursor_ = "\x1b[?4c";  // the console's lower-half cursor
  }
  ArmRestore(on);
  return true;
}

void TerminalBackend::Finish() {
  if (!started_) return;
  started_ = false;
  RestoreTerminal();
}

KeyEvent TerminalBackend::ReadKey(const Screen& screen) {
  mouse_.BeginWait();
  for (;;) {
    if (!LargeEnough()) WaitUntilLargeEnough();
    Present(screen);
    const DecodedInput input = decoder_.ReadOne(mouse_, -1);
    if (input.kind == DecodedInput::Kind::kKey) {
      // Ctrl-L repaints the whole terminal from the cell buffer, on every screen, as a
      // resize does: text another program wrote over it (a wall message) is gone. The
      // key still goes to the screen, where the listing pages on it as on any key.
      if (input.key.IsKey(key::kRepaint)) Repaint();
      return input.key;
    }
    if (input.kind == DecodedInput::Kind::kResize) RedrawAll();
    if (input.kind == DecodedInput::Kind::kEnd) EndWithoutTerminal(*this, program_name_);
  }
}

void TerminalBackend::Beep(int hertz, int milliseconds) {
  if (linux_console_) Emit(ConsoleBellSetting(hertz, milliseconds));
  beep();
}

void TerminalBackend::RedrawAll() {
  // A client that attached to tmux since (a resize tells of it) gets the Alt-key mode
  // too; the mode as found stays the one saved first.
  Emit(PassedThrough(multiplexer_, kAltSendsEscOnly));
  drawn_valid_ = false;
  drawn_shape_.reset();
  clear();
}

// What another program wrote may also have changed the colours in force or shown the
// cursor: both are put back to what ncurses takes them to be, and it draws everything.
void TerminalBackend::Repaint() {
  const bool cursor_hidden = drawn_shape_ == CursorShape::kHidden;
  Emit(CapabilitiesText({"sgr0", "op", cursor_hidden ? "civis" : "cnorm"}));
  RedrawAll();
}

int TerminalBackend::HiddenTopRows() const { return LINES < kRows ? kRows - LINES : 0; }

void TerminalBackend::Present(const Screen& screen) {
  if (!LargeEnough()) return;  // the notice stays until the terminal is large enough
  const int hidden = HiddenTopRows();
  if (hidden != drawn_hidden_rows_) RedrawAll();
  drawn_hidden_rows_ = hidden;
  mouse_.SetHiddenTopRows(hidden);
  for (int row = 1 + hidden; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      if (drawn_valid_ && drawn_.At(column, row) == cell) continue;
      DrawCell(column, row - hidden, cell);
      drawn_.At(column, row) = cell;
    }
  drawn_valid_ = true;
  PlaceCursor(screen.cursor);
  wnoutrefresh(stdscr);
  doupdate();
  // tmux drops a pass-through that comes while it redraws the pane, as it does around the
  // switch to the alternate screen: the Alt-key mode is asked again once the first screen
  // is out (without this it was lost in three of four starts in check-terminals.sh).
  if (!alt_keys_asked_after_first_screen_) {
    Emit(PassedThrough(multiplexer_, kAltSendsEscOnly));
    alt_keys_asked_after_first_screen_ = true;
  }
}

int TerminalBackend::PairOf(const CellLook& look) {
  if (depth_ == ColourDepth::kNone) return 0;
  const ColourPairs::Pair pair = pairs_.PairOf(look.fg, look.bg);
  if (pair.is_new) init_extended_pair(pair.number, look.fg, look.bg);
  return pair.number;
}

// `row` is the terminal's, counted from 1.
void TerminalBackend::DrawCell(int column, int row, const Cell& cell) {
  const std::uint8_t ch = plain_ && IsScenery(cell) ? ' ' : cell.ch;
  const CellLook look = LookOf(cell.fg, cell.bg, depth_, BoldChangesGlyph(ch));
  const attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
  const DrawnGlyph& glyph = glyphs_[look.blank ? ' ' : ch];
  if (glyph.encodable) {
    const wchar_t text[2] = {glyph.character, L'\0'};
    cchar_t shown;
    setcchar(&shown, text, attributes, static_cast<short>(PairOf(look)), nullptr);
    mvwadd_wch(stdscr, row - 1, column - 1, &shown);
    return;
  }
  const chtype drawn = glyph.fallback.line_drawing != 0
                           ? NCURSES_ACS(glyph.fallback.line_drawing)
                           : static_cast<chtype>(static_cast<unsigned char>(glyph.fallback.ascii));
  mvwaddch(stdscr, row - 1, column - 1, drawn | attributes | COLOR_PAIR(PairOf(look)));
}

// The cursor goes where the screen puts it also when it is hidden: screen readers and
// braille displays follow it to what is chosen.
void TerminalBackend::PlaceCursor(const Cursor& cursor) {
  const int row = cursor.row - drawn_hidden_rows_;
  const bool hidden = cursor.shape == CursorShape::kHidden || row < 1;
  leaveok(stdscr, FALSE);
  wmove(stdscr, std::max(row, 1) - 1, cursor.column - 1);
  SetCursorShape(hidden ? CursorShape::kHidden : cursor.shape);
}

void TerminalBackend::SetCursorShape(CursorShape shape) {
  if (drawn_shape_ == shape) return;
  drawn_shape_ = shape;
  switch (shape) {
    case CursorShape::kHidden: curs_set(0); break;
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

// The cell buffer stays as it is; keys typed meanwhile are dropped, but for Ctrl-C, which
// leaves: no screen of the program is showing that could be left by its own keys.
void TerminalBackend::WaitUntilLargeEnough() {
  while (!LargeEnough()) {
    ShowSmallTerminalNotice();
    const DecodedInput input = decoder_.ReadOne(mouse_, -1);
    if (input.kind == DecodedInput::Kind::kEnd) EndWithoutTerminal(*this, program_name_);
    if (input.kind == DecodedInput::Kind::kKey && input.key.IsKey(kCtrlC)) LeaveFromNotice();
    if (input.kind == DecodedInput::Kind::kKey && input.key.IsKey(key::kRepaint)) clearok(curscr, TRUE);
  }
  flushinp();  // keys typed before the resize was seen
  RedrawAll();
}

void TerminalBackend::ShowSmallTerminalNotice() {
  erase();
  const CellLook look = LookOf(kLightGrey, kBlack, depth_);
  attrset(COLOR_PAIR(PairOf(look)));
  const std::vector<NoticeLine> lines = SmallTerminalNotice(COLS, LINES);
  for (const NoticeLine& line : lines)
    mvaddnstr(line.row, line.column, line.text.c_str(), static_cast<int>(line.text.size()));
  attrset(A_NORMAL);
  SetCursorShape(CursorShape::kHidden);
  // The cursor, hidden, at the start of the notice, where a screen reader begins.
  leaveok(stdscr, FALSE);
  if (!lines.empty()) wmove(stdscr, std::min(lines.front().row, LINES - 1), lines.front().column);
  wnoutrefresh(stdscr);
  doupdate();
  drawn_valid_ = false;
}

}  // namespace ui
