// SPDX-License-Identifier: MIT
#include "tests/e2e/vterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include "dos/code_page_437.h"
#include "tests/e2e/child_signals.h"
#include "tests/e2e/child_wait.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait for ever": a deadline passed by 3
// ms gives 0, not -3.
std::chrono::milliseconds Left(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// Runs in the forked child and never returns: execv replaces the process, or _exit ends it with
// 126 when the directory cannot be entered and 127 when the program cannot be run. _exit, unlike
// exit, leaves alone the stdio buffers and exit handlers copied from the test process.
[[noreturn]] void RunChild(const std::string& program, const VtermSession::Options& options) {
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
  setenv("TERM", options.term.c_str(), 1);
  setenv("LANG", options.locale.c_str(), 1);
  setenv("LC_ALL", options.locale.c_str(), 1);
  unsetenv("LINES");
  unsetenv("COLUMNS");
  unsetenv("TMUX");
  unsetenv("COLORTERM");
  unsetenv("STY");            // a test run inside GNU screen would turn the mouse off
  unsetenv("XTERM_VERSION");  // nor would one in xterm get more colours than TERM names
  unsetenv("ESCDELAY");       // the program's own Esc delay unless a test sets one
  // Set after the fixed variables, so that an entry of a test wins over them, ESCDELAY for
  // example.
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  if (!options.controlling_terminal) {
    // Giving the terminal up as session leader hangs up the foreground group: this process.
    signal(SIGHUP, SIG_IGN);
    ioctl(STDIN_FILENO, TIOCNOTTY);
    signal(SIGHUP, SIG_DFL);
  }
  if (options.nonblocking_input) fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  e2e::SetChildSignals();
  // An ignored signal stays ignored across execv, so the program starts with these already
  // ignored.
  for (int signal_number : options.ignored_signals) signal(signal_number, SIG_IGN);
  const rlimit no_core{0, 0};  // SIGQUIT would leave a core file
  setrlimit(RLIMIT_CORE, &no_core);
  // The pointers borrow from `program` and `options`, which live in this process's copy of memory
  // until execv; the null ends the list for it.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

// The emulator stands ready before the fork, so no output can come before its callbacks. It keeps
// `this` and the address of callbacks_, so the session must stay where it was built.
VtermSession::VtermSession(const std::string& program, const Options& options)
    : columns_(options.columns), rows_(options.rows), alternate_screen_(options.alternate_screen) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, options.utf8 ? 1 : 0);
  vterm_output_set_callback(vterm_, OnOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, options.alternate_screen ? 1 : 0);
  callbacks_.settermprop = OnTermProp;
  callbacks_.bell = OnBell;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  // The reset comes after the callbacks are set, so that the properties it puts at their starting
  // values reach OnTermProp too.
  vterm_screen_reset(screen_, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // Gives the child the terminal as its standard input, output and error and as its controlling
  // terminal; this side keeps the master.
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) RunChild(program, options);
  // Without O_NONBLOCK the read loop of ReadSome would hang once drained, and FlushInput could not
  // turn to reading when the program's input queue is full.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

// Once the exit status has been collected the process number may belong to another process, so
// only an uncollected child is killed. SIGKILL cannot be caught, so the waitpid that follows ends
// and leaves no zombie.
VtermSession::~VtermSession() {
  if (child_ > 0 && !exit_status_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

// Called by the emulator for encoded keys, mouse reports and answers to the program's queries. The
// bytes are only queued here; FlushInput writes them.
void VtermSession::OnOutput(const char* bytes, std::size_t length, void* user) {
  static_cast<VtermSession*>(user)->pending_input_.append(bytes, length);
}

int VtermSession::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermSession*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: self->cursor_visible_ = value->boolean; break;
    case VTERM_PROP_ALTSCREEN: self->alt_screen_ = value->boolean; break;
    case VTERM_PROP_MOUSE: self->mouse_mode_ = value->number; break;
    case VTERM_PROP_CURSORSHAPE: self->cursor_shape_ = value->number; break;
    default: break;
  }
  // A 0 would tell libvterm that the change is refused, and it would not store the new value; so
  // properties not followed here return 1 as well.
  return 1;
}

int VtermSession::OnBell(void* user) {
  ++static_cast<VtermSession*>(user)->bells_;
  return 1;
}

// Writes the queue to the program, for at most 2 seconds; what is left then, or after a write
// error, is dropped. The flag stops the circle in which ReadSome, called below, flushes again.
void VtermSession::FlushInput() {
  if (flushing_) return;  // answers that come up meanwhile go out with the next flush
  flushing_ = true;
  // The queue is emptied before the writing, so that answers queued by ReadSome meanwhile land in
  // a fresh one and do not mix with the bytes under way.
  const std::string out = std::exchange(pending_input_, std::string());
  std::string_view rest = out;
  const Clock::time_point deadline = Clock::now() + 2s;
  while (!rest.empty() && Clock::now() < deadline) {
    const ssize_t put = write(master_, rest.data(), rest.size());
    if (put > 0) {
      // A write may take only part: 60 of 100 bytes taken leaves 40 for the next round.
      rest.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
      // After CloseTerminal the descriptor is -1, so the first write fails and ends the loop here.
      break;
    } else {
      ReadSome(10ms);  // the program may be waiting for us to read before it reads
    }
  }
  flushing_ = false;
}

// The bytes go out as given, past the emulator's key encoding, and behind whatever is already
// queued.
void VtermSession::Send(std::string_view bytes) {
  pending_input_.append(bytes);
  FlushInput();
}

void VtermSession::Type(std::string_view utf8_text) { Send(utf8_text); }

// The emulator encodes the key by the modes the program has set so far and hands the bytes to
// OnOutput, so output that sets a mode must have been read before the key is pressed.
void VtermSession::PressKey(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(vterm_, key, modifiers);
  FlushInput();
}

void VtermSession::PressFunctionKey(int number, VTermModifier modifiers) {
  PressKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)), modifiers);
}

void VtermSession::PressChar(char32_t character, VTermModifier modifiers) {
  vterm_keyboard_unichar(vterm_, static_cast<uint32_t>(character), modifiers);
  FlushInput();
}

// Columns and rows count from 1 here and from 0, row first, in libvterm. Nothing is sent unless
// the program has asked for reports of movement.
void VtermSession::MoveMouse(int column, int row) {
  vterm_mouse_move(vterm_, row - 1, column - 1, VTERM_MOD_NONE);
  FlushInput();
}

// The move comes first because a button report carries the last position the emulator was told;
// press and release then leave in one flush.
void VtermSession::ClickMouse(int column, int row, int button) {
  vterm_mouse_move(vterm_, row - 1, column - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vterm_, button, true, VTERM_MOD_NONE);
  vterm_mouse_button(vterm_, button, false, VTERM_MOD_NONE);
  FlushInput();
}

// Draws on the emulator as another process on the same terminal would: the bytes miss output_, its
// count and the filter of WriteToEmulator.
void VtermSession::WriteFromElsewhere(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void VtermSession::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  // The emulator takes the new size before the program hears of it, so the redraw that follows
  // meets a screen of that size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

void VtermSession::Signal(int signal_number) {
  if (child_ > 0 && !exit_status_) kill(child_, signal_number);
}

// Closing the master hangs up the program's terminal. The -1 then makes ReadSome merely sleep and
// keeps the destructor from closing the descriptor again.
void VtermSession::CloseTerminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

// Feeds whatever the program wrote within `timeout` to the emulator; false when nothing
// came (or the program has gone).
// Without an alternate screen the modes that switch to it are dropped on the way in,
// whole, even where a read splits one.
void VtermSession::WriteToEmulator(const char* bytes, std::size_t length) {
  if (alternate_screen_) {
    vterm_input_write(vterm_, bytes, length);
    return;
  }
  static constexpr std::string_view kModes[] = {"\x1b[?1049h", "\x1b[?1049l", "\x1b[?1047h",
                                                "\x1b[?1047l", "\x1b[?47h",   "\x1b[?47l"};
  // The tail held back by the last call goes in front, so that a mode split between two reads is
  // whole again.
  std::string text = held_output_ + std::string(bytes, length);
  held_output_.clear();
  for (const std::string_view mode : kModes)
    for (std::size_t at; (at = text.find(mode)) != std::string::npos;) text.erase(at, mode.size());
  // A tail that may be the start of a mode waits for the next call: "\x1b[?10" is held, and when
  // "49h" follows, the whole is erased. The longest mode has 8 bytes, so a start has at most 7. A
  // tail with another character, as in "\x1b[31m", passes at once.
  const std::size_t esc = text.rfind('\x1b');
  if (esc != std::string::npos && text.size() - esc < 8 &&
      text.find_first_not_of("\x1b[?014789", esc) == std::string::npos) {
    held_output_ = text.substr(esc);
    text.resize(esc);
  }
  vterm_input_write(vterm_, text.data(), text.size());
}

bool VtermSession::ReadSome(std::chrono::milliseconds timeout) {
  if (master_ < 0) {
    // Sleeps the whole timeout, so that the loops that wait by calling this do not spin.
    std::this_thread::sleep_for(timeout);
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
  if ((p.revents & POLLIN) == 0) {
    usleep(10'000);  // the program has closed the terminal; do not spin
    return false;
  }
  char buffer[8192];
  bool any = false;
  // Drains all that is there; an empty queue and a closed terminal both end the loop.
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    any = true;
    output_count_ += static_cast<std::size_t>(got);
    // Kept as the program wrote it, before WriteToEmulator takes any mode out.
    output_.append(buffer, static_cast<std::size_t>(got));
    WriteToEmulator(buffer, static_cast<std::size_t>(got));
  }
  vterm_screen_flush_damage(screen_);
  if (!pending_input_.empty()) FlushInput();  // answers to the program's queries
  return any;
}

namespace {
// One note for all sessions of the process: a later wait that gives up overwrites it.
std::string last_wait_given_up;  // see TakeLastWaitGivenUp
}  // namespace

std::string VtermSession::TakeLastWaitGivenUp() { return std::exchange(last_wait_given_up, {}); }

void VtermSession::NoteGivenUp(const std::string& what, std::chrono::milliseconds timeout) const {
  std::string& note = last_wait_given_up;
  note.assign("A wait for ").append(what).append(" gave up after ").append(std::to_string(timeout.count()));
  note.append(" ms");
  if (exit_status_)
    note.append(" (the program had ended: ").append(std::to_string(*exit_status_)).append(")");
  note.append("; the screen it saw:\n").append(Picture());
}

bool VtermSession::WaitUntil(const std::function<bool(const VtermSession&)>& condition,
                             std::chrono::milliseconds timeout) {
  return WaitUntilDescribed(condition, timeout, [] { return std::string("a condition on the screen"); });
}

// The condition is tried before any reading, so one already true costs no time. `what` is called
// only on giving up, so its text describes the screen of that moment.
bool VtermSession::WaitUntilDescribed(const std::function<bool(const VtermSession&)>& condition,
                                      std::chrono::milliseconds timeout,
                                      const std::function<std::string()>& what) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    if (condition(*this)) return true;
    // An ended program cuts the wait short only when nothing more came, so its last output is
    // still seen. exit_status_ is set by WaitForExit alone; before that call the wait runs to its
    // deadline.
    if (Clock::now() >= deadline ||
        (!ReadSome(std::min(Left(deadline), std::chrono::milliseconds(50))) && exit_status_)) {
      if (condition(*this)) return true;
      NoteGivenUp(what(), timeout);
      return false;
    }
  }
}

bool VtermSession::WaitForText(int column, int row, std::string_view utf8_text,
                               std::chrono::milliseconds timeout) {
  std::string wanted(utf8_text);
  int length = 0;
  for (unsigned char c : wanted) length += (c & 0xC0) != 0x80;
  return WaitUntilDescribed([&](const VtermSession& s) { return s.Text(column, row, length) == wanted; },
                            timeout,
                            [&] {
                              std::string what = "\"";
                              what.append(wanted).append("\" at column ").append(std::to_string(column));
                              what.append(", row ").append(std::to_string(row)).append(" (there: \"");
                              return what.append(Text(column, row, length)).append("\")");
                            });
}

// Each arrival starts the quiet time anew, so a program that keeps drawing is left only at
// `timeout`.
void VtermSession::WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline && ReadSome(std::min(quiet, Left(deadline)))) {
  }
}

// A later call returns the stored status without waiting on the child again. With a timeout of 0
// it looks once and returns nullopt if the program still runs.
std::optional<int> VtermSession::WaitForExit(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!exit_status_) {
    int status = 0;
    const pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      exit_status_ = StatusOf(status);
      break;
    }
    if (Clock::now() >= deadline) {
      NoteGivenUp("the program's exit", timeout);
      return std::nullopt;
    }
    // Reading goes on while waiting: a program blocked on a full terminal could not reach its
    // exit.
    ReadSome(std::min(Left(deadline), std::chrono::milliseconds(20)));
  }
  // Takes in what the program wrote just before it ended, so the final screen and modes can be
  // checked.
  while (ReadSome(0ms)) {
  }
  return exit_status_;
}

char32_t VtermSession::Glyph(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // A cell never written holds 0 and reads as a space; of a letter with combining marks only the
  // first code point is returned.
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string VtermSession::Picture() const {
  std::string picture;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = Text(1, row, columns_);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (row < 10) picture += ' ';
    picture.append(std::to_string(row)).append("|").append(line).append("\n");
  }
  const auto [column, row] = CursorPosition();
  picture.append("cursor at column ")
      .append(std::to_string(column))
      .append(", row ")
      .append(std::to_string(row));
  picture.append(cursor_visible_ ? "\n" : " (hidden)\n");
  return picture;
}

// Stops at the right edge: 10 characters from column 78 of 80 give 3, so a longer wanted text can
// never match there.
std::string VtermSession::Text(int column, int row, int length) const {
  std::string text;
  for (int x = column; x < column + length && x <= columns_; ++x) dos::AppendUtf8(text, Glyph(x, row));
  return text;
}

CellColours VtermSession::Colours(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  CellColours colours;
  // A default or RGB colour leaves the field as CellColours initialises it.
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))
    colours.fg = cell.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
    colours.bg = cell.bg.indexed.idx;
  colours.bold = cell.attrs.bold != 0;
  colours.reverse = cell.attrs.reverse != 0;
  return colours;
}

termios VtermSession::LineModes() const {
  // Zeroed first, so that after CloseTerminal, when tcgetattr fails, no mode reads as set.
  termios modes{};
  tcgetattr(master_, &modes);  // a pseudo-terminal's master reports its slave's modes
  return modes;
}

std::pair<int, int> VtermSession::CursorPosition() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  // libvterm counts from 0; the pair is column first, counted from 1 like the other calls.
  return {pos.col + 1, pos.row + 1};
}

}  // namespace e2e
