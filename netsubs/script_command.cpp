// SPDX-License-Identifier: MIT
#include "netsubs/script_command.h"

namespace netsubs {
namespace {

struct StepGiven {
  const ScriptStep* step;
  std::string_view argument;
};

// The program's table holds the screen's options too: a step is found by its name.
std::optional<StepGiven> StepOf(std::span<const dos::GivenOption> given) {
  for (const dos::GivenOption& option : given)
    for (const ScriptStep& step : kScriptSteps)
      if (option.option->name == step.option.name) return StepGiven{&step, option.argument};
  return std::nullopt;
}

}  // namespace

bool NamesScriptStep(std::span<const dos::GivenOption> given) { return StepOf(given).has_value(); }

std::optional<int> RunScriptStep(std::span<const dos::GivenOption> given) {
  const std::optional<StepGiven> found = StepOf(given);
  if (!found) return std::nullopt;
  return found->step->run(found->argument);
}

}  // namespace netsubs
