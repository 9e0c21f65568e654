// The terminal the program runs on, over ncursesw.
//
// The cell buffer is the program's video memory; the terminal shows it only when the
// program waits for input, and then only the cells that changed since the last wait, so
// a key costs no more bytes than what it changed on the screen and a screen built up by
// many writes goes out once. A resize, or a terminal that has grown large enough again,
// redraws everything from the cell buffer.
//
// The terminal is always given back as it was found, exactly once, on every way out: a
// normal Finish, a runtime error (before its message is printed) and the signals that end
// the program. The signal path writes bytes prepared at start-up and puts back the saved
// terminal modes, nothing more, as only that is safe inside a signal handler.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ui/key_decoder.h"
#include "ui/terminal.h"
#include "ui/terminal_colours.h"
#include "ui/terminal_mouse.h"

namespace ui {

class TerminalBackend final : public Terminal {
 public:
  TerminalBackend() = default;
  ~TerminalBackend() override;  // gives the terminal back if Finish did not
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Takes over the terminal on standard input and output. False, with the reason on
  // standard error, when there is no usable terminal. One backend at a time.
  bool Start();

  KeyCode ReadKeyCode(const Screen& screen) override;
  void Beep(int hertz, int milliseconds) override;
  bool IsMonochrome() const override { return depth_ == ColourDepth::kNone; }

  // Gives the terminal back. Where the terminal has no alternate screen to return to, the
  // screen is first cleared in the terminal's own default colours, the cursor at the top.
  void Finish();

 private:
  void Present(const Screen& screen);
  void DrawCell(int column, int row, const Cell& cell);
  void PlaceCursor(const Cursor& cursor);
  void SetCursorShape(CursorShape shape);
  void WaitUntilLargeEnough();
  void ShowSmallTerminalNotice();
  void RedrawAll();

  bool started_ = false;
  ColourDepth depth_ = ColourDepth::kNone;
  bool unicode_ = false;
  bool linux_console_ = false;
  std::string underline_cursor_;   // the sequences that set the cursor's shape; empty where
  std::string half_block_cursor_;  // the terminal cannot

  std::array<wchar_t, 256> glyphs_{};
  Screen drawn_;
  bool drawn_valid_ = false;
  std::optional<CursorShape> drawn_shape_;
  KeyDecoder decoder_;
  MouseTracker mouse_;
};

}  // namespace ui
