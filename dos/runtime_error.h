// SPDX-License-Identifier: MIT
// The way a checked file step ends the program: "Runtime error N at PLACE" on standard
// error and exit status N. The screen layer registers a hook that gives the terminal back
// first; this layer knows nothing of the screen.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos_error.h"

namespace dos {

using TerminalRestoreHook = void (*)();

void SetTerminalRestoreHook(TerminalRestoreHook hook);

// "SortNetSubs (netsubs.dat)": the operation and the file it was working on.
std::string PlaceOf(std::string_view operation, std::string_view file);

[[noreturn]] void RuntimeError(ErrorCode code, std::string_view place);

// The same way out with a line of the program's own instead: `line` and a line end on
// standard error, exit status `code`.
[[noreturn]] void EndWithMessage(ErrorCode code, std::string_view line);

// A checked step: when `result` failed, the program ends with its runtime error at
// "operation (file)".
void EndIfFailed(const IoResult& result, std::string_view operation, std::string_view file);

}  // namespace dos
