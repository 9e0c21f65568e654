// SPDX-License-Identifier: MIT
// Every option of tessaringovale: the steps for scripts and their modifiers
// (netsubs/script_command.h), then the options of the screen itself.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "dos/command_line.h"
#include "netsubs/script_command.h"

namespace netsubs {

// The backdrop and the shadows drawn as blanks, for screen readers and braille displays;
// TESSARINGOVALE_PLAIN (set, not empty) does the same.
inline constexpr dos::CommandLineOption kPlainOption{
    "plain", "", "draw the backdrop and shadows as blanks, for screen readers"};

inline constexpr std::array<dos::CommandLineOption, 1> kScreenOptions{kPlainOption};

// For the program's command-line table; one of them at most in a run.
inline constexpr auto kProgramOptions = [] {
  std::array<dos::CommandLineOption, kScriptCommandOptions.size() + kScreenOptions.size()> all{};
  std::ranges::copy(kScriptCommandOptions, all.begin());
  std::ranges::copy(kScreenOptions, all.begin() + kScriptCommandOptions.size());
  return all;
}();

// Whether `given` holds the screen's options alone (or nothing): no step runs.
inline bool ScreenOptionsOnly(std::span<const dos::GivenOption> given) {
  return std::ranges::all_of(given, [](const dos::GivenOption& g) {
    return std::ranges::any_of(kScreenOptions,
                               [&](const dos::CommandLineOption& o) { return g.option->name == o.name; });
  });
}

// Whether `given` asks for the plain screen.
inline bool PlainScreenAsked(std::span<const dos::GivenOption> given) {
  return std::ranges::any_of(given,
                             [](const dos::GivenOption& g) { return g.option->name == kPlainOption.name; });
}

}  // namespace netsubs
