#include "dos/command_line.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "dos/write_all.h"

#ifndef TSV_VERSION
#error "TSV_VERSION names the release"
#endif

namespace dos {

std::string ShownArgument(std::string_view argument) {
  std::string shown(argument);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

namespace {

int Refuse(std::string_view name, std::string_view argument) {
  const bool option = argument.size() > 1 && argument.front() == '-';
  return RefuseUsage(name,
                     (option ? "unrecognized option '" : "extra operand '") + ShownArgument(argument) + "'");
}

int Answer(std::string_view name, const std::string& text) {
  const Transfer outcome = WriteAll(STDOUT_FILENO, text);
  if (outcome.complete(text.size())) return 0;
  std::string error(name);
  error.append(": write error");
  if (outcome.errno_value != 0) error.append(": ").append(std::strerror(outcome.errno_value));
  error.append("\n");
  WriteAll(STDERR_FILENO, error);
  return 1;
}

}  // namespace

int RefuseUsage(std::string_view name, std::string_view problem) {
  std::string text(name);
  text.append(": ").append(problem).append("\n");
  text.append("Try '").append(name).append(" --help' for more information.\n");
  WriteAll(STDERR_FILENO, text);
  return kUsageError;
}

std::string HelpText(const ProgramHelp& help) {
  std::string text("Usage: ");
  text.append(help.name).append(" [--help | --version]\n");
  text.append(help.description);
  text.append("\nOptions:\n");
  text.append("  --help     show this help and exit\n");
  text.append("  --version  show the program's name and version and exit\n");
  text.append("\nThe manual: man ").append(help.name).append("\n");
  return text;
}

std::string VersionText(std::string_view name) {
  std::string text(name);
  text.append(" " TSV_VERSION " (Korvanta v1.37)\n");
  return text;
}

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramHelp& help) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "--help") return Answer(help.name, HelpText(help));
  if (first == "--version") return Answer(help.name, VersionText(help.name));
  return Refuse(help.name, first);
}

}  // namespace dos
