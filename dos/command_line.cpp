// SPDX-License-Identifier: MIT
#include "dos/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "dos/transfer_all.h"

#ifndef TSV_VERSION
#error "TSV_VERSION names the release"
#endif

namespace dos {

// An argument as it may be shown on a terminal: a control byte, 7-bit or 8-bit (0x9B is
// CSI), would reach it as a command. Each character the locale does not print, and each
// byte that is no character of it, shows as '?'.
std::string ShownArgument(std::string_view argument) {
  std::setlocale(LC_CTYPE, "");  // what prints is the user's locale's to say
  std::string shown;
  std::mbstate_t state{};
  while (!argument.empty()) {
    wchar_t character = 0;
    const std::size_t used = std::mbrtowc(&character, argument.data(), argument.size(), &state);
    if (used == 0 || used > argument.size()) {  // a NUL cannot be in an argument; no character
      shown += '?';
      argument.remove_prefix(1);
      state = {};
      continue;
    }
    if (std::iswprint(static_cast<wint_t>(character)) != 0)
      shown.append(argument.substr(0, used));
    else
      shown += '?';
    argument.remove_prefix(used);
  }
  return shown;
}

UsageError RefuseCommandLine(std::string_view name, const std::string& reason) {
  std::string text(name);
  text.append(": ").append(reason).append("\n");
  text.append("Try '").append(name).append(" --help' for more information.\n");
  return {std::move(text)};
}

namespace {

constexpr CommandLineOption kHelpOption{"help", "", "show this help and exit"};
constexpr CommandLineOption kVersionOption{"version", "", "show the version and the licence and exit"};

// getopt_long's value for option i of `AllOptions`: above every byte, so that it never
// reads as a short option.
constexpr int kFirstOptionValue = 256;

std::vector<const CommandLineOption*> AllOptions(const ProgramHelp& help) {
  std::vector<const CommandLineOption*> all{&kHelpOption, &kVersionOption};
  for (const CommandLineOption& option : help.options) all.push_back(&option);
  return all;
}

const CommandLineOption& OptionOf(const std::vector<const CommandLineOption*>& all, int value) {
  return *all[static_cast<std::size_t>(value - kFirstOptionValue)];
}

UsageError Refusal(std::string_view name, const std::string& reason) {
  return RefuseCommandLine(name, reason);
}

// Why a long option was not taken: no option has the name, or several begin with it.
std::string UnknownLongOption(std::string_view argument, const std::vector<const CommandLineOption*>& all) {
  const std::string_view given = argument.substr(2, argument.find('=') - 2);
  std::string possibilities;
  int matches = 0;
  for (const CommandLineOption* option : all) {
    if (!option->name.starts_with(given)) continue;
    possibilities.append(" '--").append(option->name).append("'");
    ++matches;
  }
  if (matches > 1)
    return "option '--" + ShownArgument(given) + "' is ambiguous; possibilities:" + possibilities;
  return "unrecognized option '" + ShownArgument(argument) + "'";
}

int ArgumentKind(const CommandLineOption& option) {
  if (option.argument.empty()) return no_argument;
  return option.argument_optional ? optional_argument : required_argument;
}

// "--export[=FILE]", "--import=FILE", "--sort": an option as --help shows it.
std::string Synopsis(const CommandLineOption& option) {
  std::string text("--");
  text.append(option.name);
  if (option.argument.empty()) return text;
  if (option.argument_optional) return text.append("[=").append(option.argument).append("]");
  return text.append("=").append(option.argument);
}

// getopt_long takes an optional argument only after '='; the next word is taken too when it
// is no option, as a user would write it. Moving optind past it is getopt's own way.
const char* OptionalArgument(int argc, char* const* arguments) {
  if (optarg != nullptr || optind >= argc) return optarg;
  const std::string_view next = arguments[optind];
  if (next.starts_with('-') && next != "-") return nullptr;
  return arguments[optind++];
}

// "Usage: NAME [--help | ...]", broken after a '|' before it would pass the 80th column,
// the options that follow lined up under the first.
std::string UsageLine(std::string_view name, const std::vector<const CommandLineOption*>& all) {
  constexpr std::size_t kWidth = 79;
  std::string text("Usage: ");
  text.append(name).append(" [");
  const std::size_t indent = text.size();
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string piece = Synopsis(*all[i]) + (i + 1 == all.size() ? "]" : " |");
    if (i > 0 && text.size() - line_start + 1 + piece.size() > kWidth) {
      text.append("\n");
      line_start = text.size();
      text.append(indent, ' ');
    } else if (i > 0) {
      text.append(" ");
    }
    text.append(piece);
  }
  return text.append("\n");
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

std::variant<ParsedCommandLine, UsageError> ParseCommandLine(int argc, const char* const* argv,
                                                             const ProgramHelp& help) {
  const std::vector<const CommandLineOption*> all = AllOptions(help);
  std::vector<option> table;
  for (std::size_t i = 0; i < all.size(); ++i) {
    table.push_back(
        {all[i]->name.data(), ArgumentKind(*all[i]), nullptr, kFirstOptionValue + static_cast<int>(i)});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  // getopt_long moves the operands behind the options in the array it is given.
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(const_cast<char*>(argv[i]));
  arguments.push_back(nullptr);

  ParsedCommandLine parsed;
  opterr = 0;  // the refusals are written here, in the program's own words
  optind = 0;  // a fresh scan, also when called again
  // ':' first: a missing argument is told apart from an unknown option.
  for (;;) {
    int index = -1;
    const int found = getopt_long(argc, arguments.data(), ":", table.data(), &index);
    if (found == -1) break;
    if (found == ':') {
      return Refusal(help.name,
                     "option '--" + std::string(OptionOf(all, optopt).name) + "' requires an argument");
    }
    if (found == '?') {
      if (optopt >= kFirstOptionValue) {
        return Refusal(help.name, "option '--" + std::string(OptionOf(all, optopt).name) +
                                      "' doesn't allow an argument");
      }
      if (optopt != 0)
        return Refusal(help.name, "unrecognized option '-" + ShownArgument(std::string(1, optopt)) + "'");
      return Refusal(help.name, UnknownLongOption(arguments[optind - 1], all));
    }
    const CommandLineOption* option = &OptionOf(all, found);
    if (option == &kHelpOption) return ParsedCommandLine{Request::kHelp, {}};
    if (option == &kVersionOption) return ParsedCommandLine{Request::kVersion, {}};
    const char* argument = option->argument_optional ? OptionalArgument(argc, arguments.data()) : optarg;
    if (help.one_option_at_most && !option->modifier) {
      for (const GivenOption& before : parsed.options) {
        if (before.option->modifier) continue;
        return Refusal(help.name, "options '--" + std::string(before.option->name) + "' and '--" +
                                      std::string(option->name) + "' cannot be given together");
      }
    }
    parsed.options.push_back({option, argument != nullptr ? argument : ""});
  }
  if (optind < argc) return Refusal(help.name, "extra operand '" + ShownArgument(arguments[optind]) + "'");
  return parsed;
}

std::string HelpText(const ProgramHelp& help) {
  const std::vector<const CommandLineOption*> all = AllOptions(help);
  std::string text = UsageLine(help.name, all);
  text.append(help.description);
  text.append("\nOptions:\n");
  std::size_t width = 0;
  for (const CommandLineOption* option : all) width = std::max(width, Synopsis(*option).size());
  for (const CommandLineOption* option : all) {
    std::string left = Synopsis(*option);
    left.resize(width + 2, ' ');
    text.append("  ").append(left).append(option->description).append("\n");
  }
  text.append("\nThe manual: man ").append(help.name).append("\n");
  return text;
}

std::string VersionText(std::string_view name) {
  std::string text(name);
  text.append(" " TSV_VERSION " (Korvanta v1.37)\n");
  text.append("Copyright (c) 2026 The Korvanta net sub tools developers\n");
  text.append("License MIT: the MIT licence <https://spdx.org/licenses/MIT.html>; there is NO WARRANTY.\n");
  return text;
}

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramHelp& help,
                                     std::vector<GivenOption>* given) {
  const std::variant<ParsedCommandLine, UsageError> parsed = ParseCommandLine(argc, argv, help);
  if (const UsageError* refused = std::get_if<UsageError>(&parsed)) {
    WriteAll(STDERR_FILENO, refused->text);
    return kUsageError;
  }
  const ParsedCommandLine& line = std::get<ParsedCommandLine>(parsed);
  if (line.request == Request::kHelp) return Answer(help.name, HelpText(help));
  if (line.request == Request::kVersion) return Answer(help.name, VersionText(help.name));
  if (given != nullptr) *given = line.options;
  return std::nullopt;
}

}  // namespace dos
