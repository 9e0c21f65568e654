// SPDX-License-Identifier: MIT
#include "terminal/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace ui {
namespace {
constexpr char kShiftStateRequest = 6;  // TIOCLINUX subcode
}  // namespace

bool IsLinuxConsoleType(std::string_view terminal_name) {
  return terminal_name == "linux" || terminal_name.starts_with("linux-");
}

int LinuxConsoleShiftState() {
  // The kernel reads the subcode from this byte and writes the modifier bits over it, so each call
  // needs its own writable copy.
  char request = kShiftStateRequest;
  if (ioctl(STDIN_FILENO, TIOCLINUX, &request) != 0) return -1;
  // Unsigned, so that no state can read as the -1 of a failure.
  return static_cast<unsigned char>(request);
}

std::string ConsoleBellSetting(int hertz, int milliseconds) {
  return "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(milliseconds) + "]";
}

}  // namespace ui
