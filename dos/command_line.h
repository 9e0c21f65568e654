// SPDX-License-Identifier: MIT
// The command line that each program answers before it touches a file or the terminal,
// in the way of the GNU tools (getopt_long): long options in any order among operands,
// any unambiguous prefix of an option's name, "--" ending the options. --help and
// --version are every program's; a program adds its own options to `ProgramHelp`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dos {

struct CommandLineOption {
  std::string_view name;         // without the dashes: "help"
  std::string_view argument;     // what --help calls its argument ("FILE"); empty: none
  std::string_view description;  // one line of --help
  // The argument may be left out: "--export", "--export=FILE", or "--export FILE" when the
  // next word is not an option ("-" is taken).
  bool argument_optional = false;
  // Goes with another option rather than being a task of its own (--wait beside a step):
  // not counted by `ProgramHelp::one_option_at_most`.
  bool modifier = false;
};

struct ProgramHelp {
  std::string_view name;  // "telegard-convert"
  // What the program does and the files it reads and writes, whole lines.
  std::string_view description;
  // The program's own options, shown after --help and --version.
  std::span<const CommandLineOption> options = {};
  // At most one of `options` in a run, modifiers aside: each is a task of its own.
  bool one_option_at_most = false;
};

inline constexpr int kUsageError = 2;

// An option of the program's own, as given: its entry in `ProgramHelp::options`.
struct GivenOption {
  const CommandLineOption* option;
  std::string argument;
};

enum class Request { kRun, kHelp, kVersion };

struct ParsedCommandLine {
  Request request = Request::kRun;
  std::vector<GivenOption> options;  // in the order given
};

// A refusal: the lines for standard error, the usage hint included.
struct UsageError {
  std::string text;
};

// Options are taken in order: the first --help or --version answers, and an option
// before it that is wrong is the refusal. Any operand is refused.
std::variant<ParsedCommandLine, UsageError> ParseCommandLine(int argc, const char* const* argv,
                                                             const ProgramHelp& help);

// A refusal that the program finds itself once the line is parsed (options that do not go
// together), in the same words and with the same hint as ParseCommandLine's.
UsageError RefuseCommandLine(std::string_view name, const std::string& reason);

// An argument as it may be shown: a control byte, 7-bit or 8-bit, would reach the terminal
// as a command, so each character the locale does not print, and each byte that is no
// character of it, becomes '?'.
std::string ShownArgument(std::string_view argument);

// The text --help prints; --version prints `VersionText`.
std::string HelpText(const ProgramHelp& help);
std::string VersionText(std::string_view name);

// Nothing when the program is to run, with the program's own options in `given` (when
// not null). Otherwise the exit status, once the help or the version is on standard
// output (0, or 1 when that write failed) or a refusal with the usage hint is on
// standard error (kUsageError).
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramHelp& help,
                                     std::vector<GivenOption>* given = nullptr);

}  // namespace dos
