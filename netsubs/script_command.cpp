// SPDX-License-Identifier: MIT
#include "netsubs/script_command.h"

namespace netsubs {

std::optional<int> RunScriptStep(std::span<const dos::GivenOption> given) {
  if (given.empty()) return std::nullopt;
  const dos::GivenOption& step = given.front();
  // The command line gives back the entry of kScriptOptions it found, which is the option
  // of the step in the same place.
  return kScriptSteps[static_cast<std::size_t>(step.option - kScriptOptions.data())].run(step.argument);
}

}  // namespace netsubs
