// SPDX-License-Identifier: MIT
// Runs a built program in a pseudo-terminal and reads its screen through libvterm, the
// way a user in xterm would see it.
//
// Typical use:
//
//   e2e::VtermSession session(TSV_TESSARINGOVALE);          // 80x25, xterm-256color, UTF-8
//   ASSERT_TRUE(session.WaitForText(33, 9, "Tessaringovale"));
//   session.PressKey(VTERM_KEY_DOWN);                        // the bytes xterm would send
//   ASSERT_TRUE(session.WaitUntil([](const e2e::VtermSession& s) {
//     return s.Colours(29, 13).bg == 7; }));
//   session.Type("q");
//   EXPECT_EQ(session.WaitForExit(), 0);
//
// The program starts in the current directory (a ScopedTempDir in tests) unless Options
// name another. Keys and mouse actions go through libvterm's own keyboard and mouse
// encoders, so they arrive in the form the program asked the terminal for (keypad mode,
// SGR mouse reports); Send writes raw bytes for anything else. Every wait is bounded: it
// gives false (or nothing) when the time runs out, and never blocks a test for longer.
// Positions are 1-based, column first, as in the program's own screen model.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/built_paths.h"

namespace e2e {

using namespace std::chrono_literals;

// The 256-colour entries the program draws the PC colours with on xterm-256color.
namespace colour256 {
constexpr int kBlack = 16, kBlue = 19, kLightGrey = 248, kDarkGrey = 240, kWhite = 231;
}  // namespace colour256

struct CellColours {
  int fg = -1;  // the colour index the program chose; -1 for the terminal's default
  int bg = -1;
  bool bold = false;
  bool reverse = false;
};

class VtermSession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::string term = "xterm-256color";
    std::string locale = "C.UTF-8";   // LANG and LC_ALL of the program
    bool utf8 = true;                 // false: the terminal takes each byte for one character
    std::filesystem::path directory;  // empty: the current directory
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;  // set in addition
    std::vector<int> ignored_signals;                              // as nohup leaves SIGHUP
    // false: as GNU screen with altscreen off, or mosh: the alternate screen's mode is not
    // acted on at all, so neither does the cursor come back where it was.
    bool alternate_screen = true;
    // False: the pseudo-terminal is not the program's controlling terminal, so closing it
    // sends no SIGHUP and the program learns of it only from its input.
    bool controlling_terminal = true;
    // True: the terminal is in non-blocking mode, as another program sharing it can leave it.
    bool nonblocking_input = false;
  };

  explicit VtermSession(const std::string& program) : VtermSession(program, Options{}) {}
  VtermSession(const std::string& program, const Options& options);
  ~VtermSession();  // kills the program if it still runs
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Input, as a terminal sends it.
  void Send(std::string_view bytes);
  void Type(std::string_view utf8_text);
  void PressKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  void PressFunctionKey(int number, VTermModifier modifiers = VTERM_MOD_NONE);  // F1..F12
  void PressChar(char32_t character, VTermModifier modifiers);                  // e.g. Alt-D
  void MoveMouse(int column, int row);
  void ClickMouse(int column, int row, int button = 1);  // 1 left, 3 right

  // Shows `bytes` on the terminal as another program writing to it does (wall, a
  // background job): the program is not told.
  void WriteFromElsewhere(std::string_view bytes);

  // Changes the terminal's size, as a user resizing the window does.
  void Resize(int columns, int rows);
  // Sends the program a signal, as `kill` does.
  void Signal(int signal_number);
  // Closes the terminal's side of the pseudo-terminal, as a closed window or a dropped
  // connection does. Nothing more is read or sent afterwards.
  void CloseTerminal();

  // Reads the program's output until `condition` holds, or gives false when `timeout`
  // passes first. A wait that gives up keeps what it waited for and the screen it saw last
  // (LastWaitGivenUp), which the end-to-end tests print beside a failed assertion.
  bool WaitUntil(const std::function<bool(const VtermSession&)>& condition,
                 std::chrono::milliseconds timeout = 5s);
  bool WaitForText(int column, int row, std::string_view utf8_text, std::chrono::milliseconds timeout = 5s);
  // Reads until the program has written nothing for `quiet`: the screen has settled.
  void WaitForQuiet(std::chrono::milliseconds quiet = 150ms, std::chrono::milliseconds timeout = 5s);
  // The exit status, or 128 + the signal that ended it; nothing if it still runs after
  // `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 5s);

  // What the latest wait that gave up, in any session, waited for and the screen it saw,
  // then forgets it; empty when none gave up since the last call.
  static std::string TakeLastWaitGivenUp();

  // The screen as the emulator shows it now.
  char32_t Glyph(int column, int row) const;
  std::string Text(int column, int row, int length) const;  // UTF-8
  CellColours Colours(int column, int row) const;
  bool CursorVisible() const { return cursor_visible_; }
  std::pair<int, int> CursorPosition() const;  // column, row
  bool AltScreen() const { return alt_screen_; }
  int MouseMode() const { return mouse_mode_; }      // a VTERM_PROP_MOUSE_* value
  int CursorShape() const { return cursor_shape_; }  // a VTERM_PROP_CURSORSHAPE_* value
  int Bells() const { return bells_; }               // bells rung so far
  int Columns() const { return columns_; }
  pid_t Pid() const { return child_; }
  int Rows() const { return rows_; }
  // The whole screen as text, a numbered line a row and where the cursor is, for a message.
  std::string Picture() const;

  // Every byte the program wrote since the start or the last ResetOutputCount.
  std::size_t OutputCount() const { return output_count_; }
  void ResetOutputCount() { output_count_ = 0; }
  // Everything the program wrote, as it wrote it.
  const std::string& Output() const { return output_; }

  // The line modes of the terminal now (ICANON, ECHO, ISIG...), as a shell would find them.
  termios LineModes() const;

 private:
  bool WaitUntilDescribed(const std::function<bool(const VtermSession&)>& condition,
                          std::chrono::milliseconds timeout, const std::function<std::string()>& what);
  void NoteGivenUp(const std::string& what, std::chrono::milliseconds timeout) const;

  static void OnOutput(const char* bytes, std::size_t length, void* user);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  static int OnBell(void* user);
  bool ReadSome(std::chrono::milliseconds timeout);
  void FlushInput();
  void WriteToEmulator(const char* bytes, std::size_t length);

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> exit_status_;
  int columns_;
  int rows_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  int mouse_mode_ = VTERM_PROP_MOUSE_NONE;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int bells_ = 0;
  std::size_t output_count_ = 0;
  std::string output_;
  std::string pending_input_;  // what the emulator sends the program
  bool flushing_ = false;
  bool alternate_screen_;
  std::string held_output_;  // the start of what may be an alternate-screen sequence
};

}  // namespace e2e
