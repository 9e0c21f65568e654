// SPDX-License-Identifier: MIT
// The terminal the program runs on, over ncursesw.
//
// The cell buffer is the program's video memory; the terminal shows it when the program
// waits for input or is about to do something that may take long, and then only the cells
// that changed since it was last shown, so a key costs no more bytes than what it changed
// on the screen and a screen built up by many writes goes out once. A resize, or a
// terminal that has grown large enough again, redraws everything from the cell buffer.
//
// Ctrl-L, on every screen, draws the whole terminal again from the cell buffer, as a
// resize does, and is then handed to the screen like any key: the listing pages on it and
// a "press a key" message goes; a field, a prompt and the menu do nothing more with it.
//
// A terminal of 24 rows (a default xterm, tmux with its status line) shows rows 2 to 25,
// as row 1 of every screen holds only backdrop; a smaller one shows a notice instead, from
// which Ctrl-C leaves the program.
//
// What the backend switches on is undone on every way out through terminal/restore.h:
// the screen is cleared first, so that nothing of the program stays behind even where the
// terminal has no alternate screen or does not use it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/colours.h"
#include "terminal/glyphs.h"
#include "terminal/keys.h"
#include "terminal/mouse.h"
#include "terminal/multiplexer.h"
#include "terminal/terminal.h"

namespace ui {

// The exit status after Ctrl-C in the too-small terminal's notice: that of a program
// ended by SIGINT.
constexpr int kLeftFromNoticeStatus = 130;

class TerminalBackend final : public Terminal {
 public:
  // `program_name` begins the messages the backend writes on standard error. `plain`
  // (or TESSARINGOVALE_PLAIN set) draws the backdrop and the shadows as blanks, for
  // screen readers and braille displays; every text, the bar and the frames stay.
  explicit TerminalBackend(std::string_view program_name, bool plain = false)
      : program_name_(program_name), plain_(plain) {}
  ~TerminalBackend() override;  // gives the terminal back if Finish did not
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Takes over the terminal on standard input and output. False, with the reason on
  // standard error, when there is no usable terminal. One backend at a time.
  bool Start();

  KeyEvent ReadKey(const Screen& screen) override;
  void Present(const Screen& screen) override;
  void Beep(int hertz, int milliseconds) override;
  bool IsMonochrome() const override { return depth_ == ColourDepth::kNone; }

  // Gives the terminal back, the screen cleared in the terminal's own default colours.
  void Finish();

 private:
  struct DrawnGlyph {
    wchar_t character = L' ';  // what the locale draws, when it can encode the glyph
    bool encodable = false;
    FallbackGlyph fallback;
  };

  int PairOf(const CellLook& look);
  void DrawCell(int column, int row, const Cell& cell);
  void PlaceCursor(const Cursor& cursor);
  void SetCursorShape(CursorShape shape);
  void WaitUntilLargeEnough();
  void ShowSmallTerminalNotice();
  void RedrawAll();
  void Repaint();
  int HiddenTopRows() const;

  std::string program_name_;
  bool plain_ = false;
  bool started_ = false;
  ColourDepth depth_ = ColourDepth::kNone;
  ColourPairs pairs_;
  bool linux_console_ = false;
  Multiplexer multiplexer_ = Multiplexer::kNone;  // tmux or GNU screen around the program
  bool alt_keys_asked_after_first_screen_ = false;
  std::string underline_cursor_;   // the sequences that set the cursor's shape; empty where
  std::string half_block_cursor_;  // the terminal cannot

  std::array<DrawnGlyph, 256> glyphs_{};
  Screen drawn_;
  bool drawn_valid_ = false;
  int drawn_hidden_rows_ = 0;
  std::optional<CursorShape> drawn_shape_;
  KeyDecoder decoder_;
  MouseTracker mouse_;
};

}  // namespace ui
