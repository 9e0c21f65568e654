// SPDX-License-Identifier: MIT
// The options that go with a step for scripts rather than being one: how long to wait for
// a list that another program holds, a check of an import's input, an import that
// replaces the list, the Net ID of the network whose area list a step reads or writes.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "dos/command_line.h"

namespace netsubs {

// clang-format off
inline constexpr std::array<dos::CommandLineOption, 4> kScriptModifiers{{
    {"wait",    "SECONDS", "with a step: wait up to SECONDS (60) for a list in use", true, true},
    {"check",   "FILE",    "check a CSV file (or --import's) as --import would; write nothing", true, true},
    {"replace", "",        "with --import or --check: the records become the whole list", false, true},
    {"netid",   "N",       "the Net ID (0-255) of an echolist step's areas", false, true},
}};
// clang-format on

// How long --wait without a number waits, and the most it takes.
inline constexpr std::chrono::seconds kDefaultListWait{60}, kLongestListWait{24 * 60 * 60};

struct ScriptModifiers {
  std::chrono::milliseconds wait{0};  // for a list in use; none unless --wait
  bool check = false;
  std::string check_file;  // --check=FILE: the input, without --import
  bool replace = false;
  std::optional<std::uint8_t> net_id;  // --netid
};

// The modifiers among `given` (the others are left alone), or why they are refused.
std::variant<ScriptModifiers, std::string> ReadScriptModifiers(std::span<const dos::GivenOption> given);

}  // namespace netsubs
