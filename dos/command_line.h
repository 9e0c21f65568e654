// The command line that each program answers before it touches a file or the terminal,
// in the way of the GNU and Debian tools: --help and --version, and a one-line refusal of
// anything else. The programs themselves take no arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

struct ProgramHelp {
  std::string_view name;  // "telegard-convert"
  // What the program does and the files it reads and writes, whole lines.
  std::string_view description;
};

inline constexpr int kUsageError = 2;

// The text --help prints; --version prints `VersionText`.
std::string HelpText(const ProgramHelp& help);
std::string VersionText(std::string_view name);

// An argument as it may be shown: a control byte would reach the terminal as a command,
// so each becomes '?'.
std::string ShownArgument(std::string_view argument);

// Writes "NAME: PROBLEM" and the usage hint on standard error; returns kUsageError.
int RefuseUsage(std::string_view name, std::string_view problem);

// Nothing when there are no arguments: the program runs. Otherwise the exit status, once
// the help or the version is on standard output (0, or 1 when that write failed) or a
// refusal with the usage hint is on standard error (kUsageError).
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramHelp& help);

}  // namespace dos
