// SPDX-License-Identifier: MIT
#include "convert/terminal_control.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "ui/terminal_curses.h"

namespace convert {
namespace {

constexpr int kProgressRow = 24;
constexpr int kColumns = 80;

winsize TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) size = {};
  if (size.ws_row == 0) size.ws_row = kProgressRow;
  if (size.ws_col == 0) size.ws_col = kColumns;
  return size;
}

}  // namespace

int ProgressRowFor(int rows) { return std::clamp(rows, 1, kProgressRow); }

std::optional<ProgressRowControl> ProgressRowControlFor(int fd, const char* terminal_name) {
  int status = 0;
  if (terminal_name == nullptr || setupterm(terminal_name, fd, &status) != OK) return std::nullopt;
  const winsize size = TerminalSize(fd);
  const char* cup = ui::TerminfoString("cup");
  const char* el = ui::TerminfoString("el");
  std::optional<ProgressRowControl> control;
  if (cup != nullptr && el != nullptr) {
    const char* move = tiparm(cup, ProgressRowFor(size.ws_row) - 1, 0);
    if (move != nullptr)
      control = ProgressRowControl{ui::WithoutDelays(move), ui::WithoutDelays(el), size.ws_col};
  }
  del_curterm(set_curterm(nullptr));  // the strings above are copies; the entry has done its work
  return control;
}

}  // namespace convert
