#include "convert/terminal_control.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstdio>

// Last: term.h defines macros with common names (lines, columns).
#include <curses.h>
#include <term.h>

namespace convert {
namespace {

constexpr int kProgressRow = 24;

int TerminalRows(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return kProgressRow;
  return size.ws_row;
}

// A capability string of the entry, or nullptr when it has none.
const char* StringCapability(const char* name) {
  char* value = tigetstr(name);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// tputs hands out the bytes one at a time, padding expanded; this is where they go.
std::string* tputs_target = nullptr;

int AppendToTarget(int c) {
  tputs_target->push_back(static_cast<char>(c));
  return c;
}

std::string Expanded(const char* capability) {
  std::string out;
  tputs_target = &out;
  tputs(capability, 1, AppendToTarget);
  tputs_target = nullptr;
  return out;
}

std::string AnsiMoveToRow(int row) {
  char text[24];
  std::snprintf(text, sizeof text, "\x1b[%d;1H", row);
  return text;
}

}  // namespace

int ProgressRowFor(int rows) { return std::clamp(rows, 1, kProgressRow); }

ProgressRowControl ProgressRowControlFor(int fd) {
  const int row = ProgressRowFor(TerminalRows(fd));
  ProgressRowControl control{AnsiMoveToRow(row), "\x1b[K"};
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) return control;
  if (const char* cup = StringCapability("cup")) control.move_to_row = Expanded(tiparm(cup, row - 1, 0));
  if (const char* el = StringCapability("el")) control.clear_to_end = Expanded(el);
  return control;
}

}  // namespace convert
