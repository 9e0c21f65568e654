// SPDX-License-Identifier: MIT
// The converters' console: banner lines written at the cursor, and the progress line that
// each record puts on the progress row, replacing the one before. When the output is not
// a terminal, or a terminal that cannot move its cursor, there is no cursor control: each
// progress line gets a line of its own (a log of the run) and everything else is the same
// text. Source names are code page 437: they are shown as glyphs in the locale's own
// encoding where it has them (dos/locale_glyph.h, as tessaringovale draws them), as '?'
// where it has not, never as the bytes they are.
//
// A terminal has to parse and draw all it is sent, so there the progress line is redrawn
// at most once per `redraw_interval`; the line of a record that came too soon is kept
// and drawn before anything else goes out, so the screen always ends on the last record.
// Each redraw clears the row first and then writes: a line that ends exactly at the
// right edge leaves the cursor waiting there, where a clear would take the last cell.
//
// Output is collected and written in large pieces; on a terminal it is written after each
// redraw so that the count moves while the list converts.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/terminal_control.h"

namespace convert {

// About 30 redraws a second: the count still moves smoothly.
inline constexpr std::chrono::milliseconds kRedrawInterval{33};

struct ConsoleStyle {
  bool terminal = false;  // use `row_control`; otherwise no control sequence at all
  ProgressRowControl row_control;
  std::chrono::milliseconds redraw_interval = kRedrawInterval;
};

// The style for `fd` in the user's locale and terminal type (this sets the program's
// locale from the environment).
ConsoleStyle DetectConsoleStyle(int fd);

class ProgressLine {
 public:
  // Names are drawn in the LC_CTYPE locale set when the progress line is made.
  ProgressLine(int fd, ConsoleStyle style);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void WriteLine(std::string_view text);
  // "User #<number>    <name>", the name whole, to the end of the row.
  void ShowProgress(std::int64_t number, std::string_view name);
  void LineBreak();
  // Ends a progress line that the cursor still stands behind, so that a message that
  // follows on the same terminal starts on a line of its own.
  void EndOpenLine();
  void Flush();

 private:
  using Clock = std::chrono::steady_clock;

  void DrawProgress(std::int64_t number, std::string_view name);
  void DrawHeldProgress();
  void Append(std::string_view text);
  void AppendName(std::string_view name);
  void WritePending();

  int fd_;
  ConsoleStyle style_;
  std::array<std::string, 256> glyphs_;  // what each source byte is shown as
  std::string pending_;
  bool at_line_start_ = true;
  bool redrawn_ = false;
  Clock::time_point last_redraw_{};
  bool holding_progress_ = false;  // a record's line waits for its redraw
  std::int64_t held_number_ = 0;
  std::string held_name_;
};

}  // namespace convert
