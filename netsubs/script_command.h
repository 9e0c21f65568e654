// SPDX-License-Identifier: MIT
// The options of tessaringovale that run one step of a script instead of the menu.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "dos/command_line.h"
#include "netsubs/script_modifiers.h"

namespace netsubs {

// For the program's command-line table; one of them at most in a run.
// clang-format off
inline constexpr std::array<dos::CommandLineOption, 5> kScriptOptions{{
    {"export",        "FILE", "write the list as CSV (UTF-8) to standard output or FILE", true},
    {"import",        "FILE", "append the records of a CSV file (- for standard input)"},
    {"sort",          "",     "sort the list by Net ID"},
    {"print-to-file", "",     "write the printed listing to netsubs.txt"},
    {"print",         "",     "print the listing on the printer"},
}};
// clang-format on

// The program's command-line table: the steps, then the modifiers that go with them
// (netsubs/script_modifiers.h).
inline constexpr std::array<dos::CommandLineOption, kScriptOptions.size() + kScriptModifiers.size()>
    kScriptCommandOptions = [] {
      std::array<dos::CommandLineOption, kScriptOptions.size() + kScriptModifiers.size()> options{};
      for (std::size_t i = 0; i < kScriptOptions.size(); ++i) options[i] = kScriptOptions[i];
      for (std::size_t i = 0; i < kScriptModifiers.size(); ++i) options[kScriptOptions.size() + i] = kScriptModifiers[i];
      return options;
    }();

// Nothing when `given` names no step: the menu runs. Otherwise the step's exit status, or
// a refusal of modifiers that do not go with it (kUsageError). --wait lets the step wait
// for a list that another program holds.
std::optional<int> RunScriptStep(std::span<const dos::GivenOption> given);

}  // namespace netsubs
