// SPDX-License-Identifier: MIT
// The options of tessaringovale that run one step of a script instead of the menu.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "dos/command_line.h"
#include "netsubs/script_modifiers.h"
#include "netsubs/script_steps.h"

namespace netsubs {

// Whether a step takes the Net ID of --netid.
enum class NetIdUse { kNone, kRequired, kOptional };

// A step for scripts: its option and what runs it on the option's argument (empty when
// none was given) and the modifiers given with it, giving the exit status; whether it
// takes --netid, and --check.
struct ScriptStep {
  dos::CommandLineOption option;
  int (*run)(std::string_view argument, const ScriptModifiers& modifiers);
  NetIdUse net_id = NetIdUse::kNone;
  bool checks = false;
};

// clang-format off
inline constexpr auto kScriptSteps = std::to_array<ScriptStep>({
    {{"export",        "FILE", "write the list as CSV (UTF-8) to standard output or FILE", true},
     [](std::string_view file, const ScriptModifiers&) { return ExportListStep(file); }},
    {{"import",        "FILE", "append the records of a CSV file (- for standard input)"},
     [](std::string_view file, const ScriptModifiers& modifiers) {
       return ImportListStep(file, {modifiers.check, modifiers.replace});
     }, NetIdUse::kNone, true},
    {{"import-na",     "FILE", "add the new areas of an echolist (.NA) under --netid"},
     [](std::string_view file, const ScriptModifiers& modifiers) {
       return ImportAreaListStep(file, AreaListForm::kEcholist, *modifiers.net_id, modifiers.check);
     }, NetIdUse::kRequired, true},
    {{"import-areas",  "FILE", "add the new areas of an AREAS.BBS under --netid"},
     [](std::string_view file, const ScriptModifiers& modifiers) {
       return ImportAreaListStep(file, AreaListForm::kAreasBbs, *modifiers.net_id, modifiers.check);
     }, NetIdUse::kRequired, true},
    {{"export-na",     "FILE", "write the list (or --netid's records) as an echolist", true},
     [](std::string_view file, const ScriptModifiers& modifiers) {
       return ExportEcholistStep(file, modifiers.net_id);
     }, NetIdUse::kOptional},
    {{"sort",          "",     "sort the list by Net ID"},
     [](std::string_view, const ScriptModifiers&) { return SortListStep(); }},
    {{"print-to-file", "",     "write the printed listing to netsubs.txt"},
     [](std::string_view, const ScriptModifiers&) { return PrintListStep(ListingTarget::kNetsubsTxt); }},
    {{"print",         "",     "print the listing on the printer"},
     [](std::string_view, const ScriptModifiers&) { return PrintListStep(ListingTarget::kPrinter); }},
    {{"restore",       "",     "undo the last sort or import: put back netsubs.bak"},
     [](std::string_view, const ScriptModifiers&) { return RestoreListStep(); }},
});
// clang-format on

// The options of kScriptSteps, one of them at most in a run.
inline constexpr std::array<dos::CommandLineOption, kScriptSteps.size()> kScriptOptions = [] {
  std::array<dos::CommandLineOption, kScriptSteps.size()> options{};
  for (std::size_t i = 0; i < kScriptSteps.size(); ++i) options[i] = kScriptSteps[i].option;
  return options;
}();

// The program's command-line table: the steps, then the modifiers that go with them
// (netsubs/script_modifiers.h).
inline constexpr std::array<dos::CommandLineOption, kScriptOptions.size() + kScriptModifiers.size()>
    kScriptCommandOptions = [] {
      std::array<dos::CommandLineOption, kScriptOptions.size() + kScriptModifiers.size()> options{};
      for (std::size_t i = 0; i < kScriptOptions.size(); ++i) options[i] = kScriptOptions[i];
      for (std::size_t i = 0; i < kScriptModifiers.size(); ++i)
        options[kScriptOptions.size() + i] = kScriptModifiers[i];
      return options;
    }();

// Nothing when `given` names no step and no modifier (the screen's own options are no
// steps): the menu runs. Otherwise the step's exit status, or
// a refusal of modifiers that do not go with it (kUsageError). --wait lets the step wait
// for a list that another program holds.
std::optional<int> RunScriptStep(std::span<const dos::GivenOption> given);

}  // namespace netsubs
