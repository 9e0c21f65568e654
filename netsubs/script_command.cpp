// SPDX-License-Identifier: MIT
#include "netsubs/script_command.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "dos/lock_wait.h"
#include "dos/transfer_all.h"
#include "netsubs/script_modifiers.h"
#include "netsubs/script_steps.h"

namespace netsubs {
namespace {

constexpr std::string_view kProgram = "tessaringovale";

int Refuse(const std::string& reason) {
  dos::WriteAll(STDERR_FILENO, dos::RefuseCommandLine(kProgram, reason).text);
  return dos::kUsageError;
}

// Why the modifiers do not go with `step` (none: no step given), or nothing.
std::optional<std::string> MismatchOf(const ScriptModifiers& modifiers, const dos::GivenOption* step) {
  const bool import = step != nullptr && step->option->name == "import";
  const bool check_step = modifiers.check && !modifiers.check_file.empty();
  if (check_step && step != nullptr)
    return "option '--check=FILE' is a step of its own; with '--" + std::string(step->option->name) +
           "' give '--check' alone";
  if (modifiers.check && !check_step && !import)
    return "option '--check' needs FILE, or goes with '--import'";
  if (modifiers.replace && !import && !check_step)
    return "option '--replace' goes with '--import' or '--check'";
  if (step == nullptr && !check_step) return "option '--wait' goes with a step";
  return std::nullopt;
}

// The step given, found by its name: the program's table holds the screen's options too,
// which are neither steps nor modifiers.
const ScriptStep* StepOf(const dos::GivenOption& option) {
  for (const ScriptStep& step : kScriptSteps)
    if (option.option->name == step.option.name) return &step;
  return nullptr;
}

}  // namespace

std::optional<int> RunScriptStep(std::span<const dos::GivenOption> given) {
  const dos::GivenOption* step = nullptr;
  bool modifier_given = false;
  for (const dos::GivenOption& option : given) {
    if (StepOf(option) != nullptr) step = &option;
    modifier_given |= option.option->modifier;
  }
  if (step == nullptr && !modifier_given) return std::nullopt;
  const std::variant<ScriptModifiers, std::string> read = ReadScriptModifiers(given);
  if (const std::string* refused = std::get_if<std::string>(&read)) return Refuse(*refused);
  const ScriptModifiers& modifiers = std::get<ScriptModifiers>(read);
  if (const std::optional<std::string> mismatch = MismatchOf(modifiers, step)) return Refuse(*mismatch);

  const dos::LockWait wait(modifiers.wait);
  if (step == nullptr) return ImportListStep(modifiers.check_file, {true, modifiers.replace});
  if (step->option->name == "import")
    return ImportListStep(step->argument, {modifiers.check, modifiers.replace});
  return StepOf(*step)->run(step->argument);
}

}  // namespace netsubs
