// SPDX-License-Identifier: MIT
#include "convert/terminal_control.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "terminal/terminfo.h"

namespace convert {
namespace {

constexpr int kProgressRow = 24;
constexpr int kColumns = 80;

// Each dimension falls back on its own: a terminal reporting 0 rows and 132 columns gives 24 by
// 132, and a failed query gives 24 by 80.
winsize TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) size = {};
  if (size.ws_row == 0) size.ws_row = kProgressRow;
  if (size.ws_col == 0) size.ws_col = kColumns;
  return size;
}

}  // namespace

// 50 rows give 24, 10 give 10, and zero or less gives 1, so the caller's subtraction of 1 never
// goes negative.
int ProgressRowFor(int rows) { return std::clamp(rows, 1, kProgressRow); }

std::optional<ProgressRowControl> ProgressRowControlFor(int fd, const char* terminal_name) {
  if (terminal_name == nullptr) return std::nullopt;
  // The strings taken are copies; the entry is freed once they are.
  const terminfo::Entry entry(terminal_name, fd);
  if (!entry.Loaded()) return std::nullopt;
  const winsize size = TerminalSize(fd);
  const char* cup = terminfo::String("cup");
  const char* el = terminfo::String("el");
  if (cup == nullptr || el == nullptr) return std::nullopt;
  // cup counts rows and columns from 0, so row 24 is passed as 23 and column 1 as 0.
  const std::string move = terminfo::WithParameters(cup, ProgressRowFor(size.ws_row) - 1, 0);
  if (move.empty()) return std::nullopt;
  return ProgressRowControl{terminfo::WithoutDelays(move), terminfo::WithoutDelays(el), size.ws_col};
}

}  // namespace convert
