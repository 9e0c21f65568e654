#include "netsubs/script_command.h"

#include <array>
#include <string_view>

#include "dos/command_line.h"
#include "dos/file_size_limit.h"
#include "netsubs/script_steps.h"

namespace netsubs {
namespace {

constexpr std::string_view kProgram = "tessaringovale";

enum class Value { kNone, kOptional, kRequired };

struct ScriptOption {
  std::string_view name;
  Value value;
  int (*run)(std::string_view value);
};

// clang-format off
constexpr std::array<ScriptOption, 5> kOptions{{
    {"--export",        Value::kOptional, [](std::string_view file) { return ExportListStep(file); }},
    {"--import",        Value::kRequired, [](std::string_view file) { return ImportListStep(file); }},
    {"--sort",          Value::kNone,     [](std::string_view) { return SortListStep(); }},
    {"--print-to-file", Value::kNone,     [](std::string_view) { return PrintListStep(false); }},
    {"--print",         Value::kNone,     [](std::string_view) { return PrintListStep(true); }},
}};
// clang-format on

int Refuse(std::string_view before, std::string_view argument, std::string_view after = "") {
  return dos::RefuseUsage(
      kProgram, std::string(before) + " '" + dos::ShownArgument(argument) + "'" + std::string(after));
}

}  // namespace

std::optional<int> RunScriptStep(int argc, const char* const* argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view argument = argv[1];
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  for (const ScriptOption& option : kOptions) {
    if (option.name != name) continue;
    const bool attached = equals != std::string_view::npos;
    std::string_view value = attached ? argument.substr(equals + 1) : std::string_view();
    int next = 2;
    if (!attached && option.value != Value::kNone && argc > next) value = argv[next++];
    if (attached && option.value == Value::kNone) return Refuse("option", name, " doesn't allow an argument");
    if (!attached && next == 2 && option.value == Value::kRequired)
      return Refuse("option", name, " requires an argument");
    if (argc > next) return Refuse("extra operand", argv[next]);
    dos::IgnoreFileSizeSignal();
    return option.run(value);
  }
  return std::nullopt;
}

}  // namespace netsubs
