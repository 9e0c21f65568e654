// SPDX-License-Identifier: MIT
// The options of tessaringovale that run one step of a script instead of the menu.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "dos/command_line.h"

namespace netsubs {

// For the program's command-line table; one of them at most in a run.
// clang-format off
inline constexpr std::array<dos::CommandLineOption, 6> kScriptOptions{{
    {"export",        "FILE", "write the list as CSV (UTF-8) to standard output or FILE", true},
    {"import",        "FILE", "append the records of a CSV file (- for standard input)"},
    {"sort",          "",     "sort the list by Net ID"},
    {"print-to-file", "",     "write the printed listing to netsubs.txt"},
    {"print",         "",     "print the listing on the printer"},
    {"restore",       "",     "undo the last sort or import: put back netsubs.bak"},
}};
// clang-format on

// Nothing when `given` names no step: the menu runs. Otherwise the step's exit status.
std::optional<int> RunScriptStep(std::span<const dos::GivenOption> given);

}  // namespace netsubs
