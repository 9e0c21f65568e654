// SPDX-License-Identifier: MIT
#include "netsubs/script_command.h"

namespace netsubs {

std::optional<int> RunScriptStep(std::span<const dos::GivenOption> given) {
  // The program's table holds the screen's options too: a step is found by its name.
  for (const dos::GivenOption& option : given)
    for (const ScriptStep& step : kScriptSteps)
      if (option.option->name == step.option.name) return step.run(option.argument);
  return std::nullopt;
}

}  // namespace netsubs
