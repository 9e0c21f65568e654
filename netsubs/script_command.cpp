// SPDX-License-Identifier: MIT
#include "netsubs/script_command.h"

#include <string_view>

#include "netsubs/script_steps.h"

namespace netsubs {
namespace {

using StepFunction = int (*)(std::string_view value);

// The step of each entry of kScriptOptions, in the same order.
constexpr std::array<StepFunction, kScriptOptions.size()> kSteps{
    [](std::string_view file) { return ExportListStep(file); },
    [](std::string_view file) { return ImportListStep(file); },
    [](std::string_view) { return SortListStep(); },
    [](std::string_view) { return PrintListStep(false); },
    [](std::string_view) { return PrintListStep(true); },
    [](std::string_view) { return RestoreListStep(); },
};

}  // namespace

std::optional<int> RunScriptStep(std::span<const dos::GivenOption> given) {
  if (given.empty()) return std::nullopt;
  const dos::GivenOption& step = given.front();
  return kSteps[static_cast<std::size_t>(step.option - kScriptOptions.data())](step.argument);
}

}  // namespace netsubs
