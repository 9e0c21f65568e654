// SPDX-License-Identifier: MIT
// What only the Linux console offers: the modifier keys held right now, and the pitch and
// length of its bell, set by its own escape sequences.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// A terminal type of the Linux console family ("linux", "linux-16color", ...).
bool IsLinuxConsoleType(std::string_view terminal_name);

// The modifiers held (1 Shift, 4 Ctrl, 8 Alt) when standard input is a Linux virtual
// console; -1 elsewhere.
int LinuxConsoleShiftState();

// "ESC [10;hz] ESC [11;ms]": the bell's pitch and length for the next bell.
std::string ConsoleBellSetting(int hertz, int milliseconds);

// Puts the console's bell back to its own pitch and length.
constexpr std::string_view kConsoleBellDefault = "\x1b[10]\x1b[11]";

}  // namespace ui
