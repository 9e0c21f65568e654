// SPDX-License-Identifier: MIT
#include "netsubs/script_modifiers.h"

#include <charconv>
#include <string_view>

namespace netsubs {
namespace {

// The seconds of --wait=SECONDS: a whole number up to a day; the default when left out.
std::optional<std::chrono::seconds> WaitOf(std::string_view text) {
  if (text.empty()) return kDefaultListWait;
  long long seconds = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0 ||
      seconds > kLongestListWait.count())
    return std::nullopt;
  return std::chrono::seconds(seconds);
}

bool Is(const dos::GivenOption& given, std::string_view name) { return given.option->name == name; }

}  // namespace

std::variant<ScriptModifiers, std::string> ReadScriptModifiers(std::span<const dos::GivenOption> given) {
  ScriptModifiers modifiers;
  for (const dos::GivenOption& option : given) {
    if (Is(option, "wait")) {
      const std::optional<std::chrono::seconds> wait = WaitOf(option.argument);
      if (!wait)
        return "invalid --wait '" + dos::ShownArgument(option.argument) +
               "': a number of seconds from 0 to " + std::to_string(kLongestListWait.count());
      modifiers.wait = *wait;
    } else if (Is(option, "check")) {
      modifiers.check = true;
      modifiers.check_file = option.argument;
    } else if (Is(option, "replace")) {
      modifiers.replace = true;
    }
  }
  return modifiers;
}

}  // namespace netsubs
