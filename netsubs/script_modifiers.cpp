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
  // from_chars stops at the first character that is no digit, so the end must be the end of the
  // text: \"60s\" reads as 60 but is refused. A minus sign is read too, hence the test below zero.
  // The most taken is 86400.
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0 ||
      seconds > kLongestListWait.count())
    return std::nullopt;
  return std::chrono::seconds(seconds);
}

// The Net ID of --netid=N: a whole number from 0 to 255.
std::optional<std::uint8_t> NetIdOf(std::string_view text) {
  unsigned value = 256;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The range is tested before the cast, which would turn 256 into 0. An unsigned read takes no
  // minus sign, so \"-1\" fails in from_chars.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 255)
    return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

bool Is(const dos::GivenOption& given, std::string_view name) { return given.option->name == name; }

}  // namespace

std::variant<ScriptModifiers, std::string> ReadScriptModifiers(std::span<const dos::GivenOption> given) {
  ScriptModifiers modifiers;
  // The first bad argument ends the reading with its message. When an option is repeated, the last
  // one counts.
  for (const dos::GivenOption& option : given) {
    if (Is(option, "wait")) {
      const std::optional<std::chrono::seconds> wait = WaitOf(option.argument);
      if (!wait)
        return "invalid --wait '" + dos::ShownArgument(option.argument) +
               "': a number of seconds from 0 to " + std::to_string(kLongestListWait.count());
      modifiers.wait = *wait;
    } else if (Is(option, "check")) {
      modifiers.check = true;
      // Stays empty for a bare --check, which is how MismatchOf tells it from --check=FILE.
      modifiers.check_file = option.argument;
    } else if (Is(option, "replace")) {
      modifiers.replace = true;
    } else if (Is(option, "netid")) {
      modifiers.net_id = NetIdOf(option.argument);
      if (!modifiers.net_id)
        return std::string("invalid --netid '").append(dos::ShownArgument(option.argument)) +
               "': a Net ID is a number from 0 to 255";
    }
  }
  return modifiers;
}

}  // namespace netsubs
