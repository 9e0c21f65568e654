// SPDX-License-Identifier: MIT
// The keys a terminal's bytes give, decoded by the code the program runs, with no
// terminal attached: ncurses reads the bytes from a pipe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_event.h"
#include "tests/support/ui_printers.h"

namespace testing_support {

// The keys and typed characters a terminal of type `terminal_name` means by `bytes`, in the current LC_CTYPE
// locale. `shift_state` stands for the Linux console's answer to which modifiers are held
// (-1: no console).
std::vector<ui::KeyEvent> DecodeKeyBytes(const std::string& terminal_name, std::string_view bytes,
                                         int shift_state = -1);

}  // namespace testing_support
