// The converters' console: banner lines written at the cursor, and the progress line that
// each record puts on the progress row, replacing the one before. When the output is not
// a terminal there is no cursor control: each progress line gets a line of its own and
// everything else is the same text. Source names are code page 437: they are shown as
// glyphs, never as the bytes they are.
//
// Output is collected and written in large pieces; on a terminal it is written after each
// progress line so that the count moves while the list converts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/terminal_control.h"

namespace convert {

struct ConsoleStyle {
  bool terminal = false;  // use `row_control`; otherwise no control sequence at all
  bool utf8 = false;      // glyphs in UTF-8; otherwise '?' for all but printable ASCII
  ProgressRowControl row_control;
};

// The style for `fd` in the user's locale (this sets the program's locale from the
// environment).
ConsoleStyle DetectConsoleStyle(int fd);

class ProgressScreen {
 public:
  ProgressScreen(int fd, ConsoleStyle style);
  ~ProgressScreen();
  ProgressScreen(const ProgressScreen&) = delete;
  ProgressScreen& operator=(const ProgressScreen&) = delete;

  void WriteLine(std::string_view text);
  // "User #<number>    <name>", the name whole, to the end of the row.
  void ShowProgress(std::int64_t number, std::string_view name);
  void LineBreak();
  // Ends a progress line that the cursor still stands behind, so that a message that
  // follows on the same terminal starts on a line of its own.
  void EndOpenLine();
  void Flush();

 private:
  void Append(std::string_view text);
  void AppendName(std::string_view name);

  int fd_;
  ConsoleStyle style_;
  std::array<std::string, 256> glyphs_;  // what each source byte is shown as
  std::string pending_;
  bool at_line_start_ = true;
};

}  // namespace convert
