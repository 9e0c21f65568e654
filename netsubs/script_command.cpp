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

// Turns the given options into at most one step run without the screen. RunScriptStep finds the
// step in kScriptSteps, has the modifiers' arguments read, lets MismatchOf judge the combination,
// and only then runs the step. A refusal goes to standard error and returns kUsageError before the
// list is touched. The refusal texts that name several steps are built from the same table, so a
// new row shows up in them by itself.
constexpr std::string_view kProgram = "tessaringovale";

int Refuse(const std::string& reason) {
  dos::WriteAll(STDERR_FILENO, dos::RefuseCommandLine(kProgram, reason).text);
  return dos::kUsageError;
}

// The names of the steps whose row `takes`, for a refusal: "'--import-na', '--import-areas' or
// '--export-na'".
template <typename Takes>
std::string StepNames(Takes takes) {
  std::string names;
  std::size_t left = 0;
  // Counted first because the separator depends on how many names are still to come: with three
  // matches, `left` is 2 after the first (a comma), 1 after the second (\"or\") and 0 after the
  // last (nothing).
  for (const ScriptStep& step : kScriptSteps) left += takes(step);
  for (const ScriptStep& step : kScriptSteps) {
    if (!takes(step)) continue;
    names.append("'--").append(step.option.name).append("'");
    --left;
    names.append(left > 1 ? ", " : left == 1 ? " or " : "");
  }
  return names;
}

// Why the modifiers do not go with `step` (none: no step given), or nothing.
std::optional<std::string> MismatchOf(const ScriptModifiers& modifiers, const ScriptStep* step) {
  const NetIdUse use = step != nullptr ? step->net_id : NetIdUse::kNone;
  if (modifiers.net_id && use == NetIdUse::kNone)
    return std::string("option '--netid' goes with ").append(StepNames([](const ScriptStep& row) {
      return row.net_id != NetIdUse::kNone;
    }));
  // The table's rows for --import-na and --import-areas dereference net_id without a test, so a
  // missing --netid has to be stopped here. `step` is not null in this branch, since no step
  // counts as kNone.
  if (!modifiers.net_id && use == NetIdUse::kRequired)
    return std::string("option '--")
        .append(step->option.name)
        .append("' needs '--netid=N', the Net ID its areas get");
  const bool import = step != nullptr && step->option.name == "import";
  // With a FILE, --check is itself the step; without one it only modifies a step whose row has
  // `checks` set.
  const bool check_step = modifiers.check && !modifiers.check_file.empty();
  if (check_step && step != nullptr)
    return std::string("option '--check=FILE' is a step of its own; with '--")
        .append(step->option.name)
        .append("' give '--check' alone");
  if (modifiers.check && !check_step && !(step != nullptr && step->checks))
    return std::string("option '--check' needs FILE, or goes with ")
        .append(StepNames([](const ScriptStep& row) { return row.checks; }));
  if (modifiers.replace && !import && !check_step)
    return "option '--replace' goes with '--import' or '--check'";
  // Only --wait can be left at this point: without a step, --netid, a bare --check and --replace
  // have each been refused above. Moving this test up would give them the wrong message.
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
  const dos::GivenOption* chosen = nullptr;
  const ScriptStep* step = nullptr;
  bool modifier_given = false;
  for (const dos::GivenOption& option : given) {
    if (const ScriptStep* found = StepOf(option)) {
      chosen = &option;
      step = found;
    }
    modifier_given |= option.option->modifier;
  }
  // Tells the caller to go on to the menu; a modifier without a step goes on to be judged by
  // MismatchOf.
  if (step == nullptr && !modifier_given) return std::nullopt;
  const std::variant<ScriptModifiers, std::string> read = ReadScriptModifiers(given);
  if (const std::string* refused = std::get_if<std::string>(&read)) return Refuse(*refused);
  const ScriptModifiers& modifiers = std::get<ScriptModifiers>(read);
  if (const std::optional<std::string> mismatch = MismatchOf(modifiers, step)) return Refuse(*mismatch);

  // A named object, so that it lives until the step below has returned.
  const dos::LockWait wait(modifiers.wait);
  // MismatchOf lets a run without a step through only for --check=FILE, so this is an import of
  // that file that writes nothing.
  if (step == nullptr) return ImportListStep(modifiers.check_file, {true, modifiers.replace});
  return step->run(chosen->argument, modifiers);
}

}  // namespace netsubs
