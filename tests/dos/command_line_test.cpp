// SPDX-License-Identifier: MIT
// How a command line is read: the GNU way (prefixes, options among operands, "--"), with
// options of a program's own that share a prefix and take arguments.
#include "dos/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using dos::ParsedCommandLine;
using dos::Request;
using dos::UsageError;

// An empty argument name means that the option takes none, and a fourth value of true makes the
// argument optional. The name "print" is a whole prefix of "print-to-file", so the tests can tell
// an exact match from an ambiguous prefix.
constexpr dos::CommandLineOption kOwnOptions[] = {
    {"print", "", "print the list"},
    {"print-to-file", "FILE", "print the list to FILE"},
    {"export", "FILE", "export the list", true},
};
constexpr dos::ProgramHelp kHelp{"prog", "Does things.\n", kOwnOptions};

// Runs the parser as main would, with a program path as the first word. The refusals are expected
// to begin with plain "prog: ", so the directories must not show up in a message.
std::variant<ParsedCommandLine, UsageError> Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "/some/where/prog");
  // The pointers refer to the strings in arguments, which must not change from here until the
  // parser has returned.
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // The count comes from arguments and not from argv, so it leaves out the closing null pointer.
  return dos::ParseCommandLine(static_cast<int>(arguments.size()), argv.data(), kHelp);
}

// "option=argument" pairs of the program's own options, in order.
std::string OwnOptions(const ParsedCommandLine& parsed) {
  // Every pair ends in a semicolon, and an option without an argument keeps its '=':
  // --print-to-file=out.txt followed by --print gives "print-to-file=out.txt;print=;".
  std::string text;
  for (const dos::GivenOption& given : parsed.options)
    text.append(given.option->name).append("=").append(given.argument).append(";");
  return text;
}

TEST(ParseCommandLine, TakesOptionsTheGnuWay) {
  struct Case {
    std::vector<std::string> arguments;
    Request request;
    std::string own;
  };
  // Words are read from left to right. Once --help is seen, a later --bogus does no harm, but a
  // --help that follows --print-to-file is taken as the file name, since that argument is
  // required.
  const Case cases[] = {
      {{}, Request::kRun, ""},
      {{"--"}, Request::kRun, ""},
      {{"--hel"}, Request::kHelp, ""},
      {{"--h"}, Request::kHelp, ""},
      {{"--vers"}, Request::kVersion, ""},
      {{"x", "--help"}, Request::kHelp, ""},
      {{"--help", "--bogus"}, Request::kHelp, ""},
      {{"--print"}, Request::kRun, "print=;"},  // an exact name wins over a longer one
      {{"--print-to-file=out.txt", "--print"}, Request::kRun, "print-to-file=out.txt;print=;"},
      {{"--print-to", "out.txt"}, Request::kRun, "print-to-file=out.txt;"},
      {{"--print-to-file", "--help"}, Request::kRun, "print-to-file=--help;"},
      // An optional argument: after '=', or as the next word unless that is an option.
      {{"--export"}, Request::kRun, "export=;"},
      {{"--exp=out.csv"}, Request::kRun, "export=out.csv;"},
      {{"--export", "out.csv"}, Request::kRun, "export=out.csv;"},
      {{"--export", "-"}, Request::kRun, "export=-;"},
      {{"--export", "--print"}, Request::kRun, "export=;print=;"},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.arguments);
    // The streamed text is evaluated only when the assertion fails, and then the variant does hold
    // a UsageError, so std::get does not throw.
    ASSERT_TRUE(std::holds_alternative<ParsedCommandLine>(parsed))
        << c.arguments.size() << ": " << std::get<UsageError>(parsed).text;
    EXPECT_EQ(std::get<ParsedCommandLine>(parsed).request, c.request) << c.arguments.front();
    EXPECT_EQ(OwnOptions(std::get<ParsedCommandLine>(parsed)), c.own) << c.arguments.front();
  }
}

TEST(ParseCommandLine, RefusesWithTheReasonAndTheHint) {
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  // An error before --help wins over it, the reverse of the accepted order. A shortened option is
  // reported by its full name, as --print-to shows, and "--" is never taken as the optional
  // argument of --export: it ends the options, which leaves a.csv as an operand.
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"-h"}, "unrecognized option '-h'"},
      {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
      {{"USERSNEW"}, "extra operand 'USERSNEW'"},
      {{"-"}, "extra operand '-'"},
      {{""}, "extra operand ''"},
      {{"--", "--help"}, "extra operand '--help'"},
      {{"--pr"}, "option '--pr' is ambiguous; possibilities: '--print' '--print-to-file'"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--print-to-file"}, "option '--print-to-file' requires an argument"},
      {{"--print-to"}, "option '--print-to-file' requires an argument"},
      {{"--export", "a.csv", "b.csv"}, "extra operand 'b.csv'"},
      {{"--export", "--", "a.csv"}, "extra operand 'a.csv'"},
      // A control byte in an argument never reaches the terminal as itself.
      {{"\x1b[2J"}, "extra operand '?[2J'"},
      {{"--\x1b[2J"}, "unrecognized option '--?[2J'"},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.arguments);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.reason;
    // Compares the whole text, so the program name, the line breaks and the hint are checked in
    // every case along with the reason.
    EXPECT_EQ(std::get<UsageError>(parsed).text,
              "prog: " + c.reason + "\nTry 'prog --help' for more information.\n");
  }
}

// One task a run, as tessaringovale's steps are; a modifier goes beside it, before or after.
TEST(ParseCommandLine, AModifierGoesBesideTheOneTaskOfARun) {
  // A fifth value of true marks wait as a modifier, which does not count as a task.
  constexpr dos::CommandLineOption kTasks[] = {
      {"print", "", "print the list"},
      {"export", "FILE", "export the list", true},
      {"wait", "SECONDS", "wait a while", true, true},
  };
  // The last true limits a run to one task. kHelp does not set it, which is why --print-to-file
  // and --print are accepted together in the earlier test.
  const dos::ProgramHelp help{"prog", "", kTasks, true};
  struct Case {
    std::vector<std::string> arguments;
    std::string own;  // or the reason of the refusal
  };
  // In the last case --wait stands between two tasks. The refusal names only the tasks, so the
  // modifier neither counts nor hides the clash.
  const Case cases[] = {
      {{"--print", "--wait"}, "print=;wait=;"},
      {{"--wait=5", "--export", "a.csv"}, "wait=5;export=a.csv;"},
      {{"--wait", "5", "--print"}, "wait=5;print=;"},
      {{"--print", "--wait", "--export"}, "options '--print' and '--export' cannot be given together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    std::vector<const char*> argv{"prog"};
    for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // One is taken off because argv already holds its closing null pointer here.
    const auto parsed = dos::ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data(), help);
    // A case does not say which outcome it expects. The two kinds of text cannot be mistaken for
    // each other, so an acceptance in place of a refusal, or the reverse, still fails the
    // comparison.
    if (const auto* refused = std::get_if<UsageError>(&parsed))
      EXPECT_EQ(refused->text, "prog: " + c.own + "\nTry 'prog --help' for more information.\n");
    else
      EXPECT_EQ(OwnOptions(std::get<ParsedCommandLine>(parsed)), c.own);
  }
}

TEST(ParseCommandLine, HelpListsEveryOption) {
  // Brackets stand around an optional argument, and the wrapped usage line continues below the
  // first bracket. The descriptions line up two spaces after the longest entry,
  // --print-to-file=FILE.
  EXPECT_EQ(dos::HelpText(kHelp),
            "Usage: prog [--help | --version | --print | --print-to-file=FILE |\n"
            "             --export[=FILE]]\n"
            "Does things.\n"
            "\n"
            "Options:\n"
            "  --help                show this help and exit\n"
            "  --version             show the version and the licence and exit\n"
            "  --print               print the list\n"
            "  --print-to-file=FILE  print the list to FILE\n"
            "  --export[=FILE]       export the list\n"
            "\n"
            "The manual: man prog\n");
}

}  // namespace
