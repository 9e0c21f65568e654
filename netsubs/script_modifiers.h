// SPDX-License-Identifier: MIT
// The options that go with a step for scripts rather than being one: the Net ID of the
// network whose area list a step reads or writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "dos/command_line.h"

namespace netsubs {

// clang-format off
inline constexpr std::array<dos::CommandLineOption, 1> kScriptModifiers{{
    {"netid",   "N",       "the Net ID (0-255) of an echolist step's areas", false, true},
}};
// clang-format on

struct ScriptModifiers {
  std::optional<std::uint8_t> net_id;  // --netid
};

// The modifiers among `given` (the others are left alone), or why they are refused.
std::variant<ScriptModifiers, std::string> ReadScriptModifiers(std::span<const dos::GivenOption> given);

}  // namespace netsubs
