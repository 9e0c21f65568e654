// SPDX-License-Identifier: MIT
// What each program answers on its command line, before it touches a file or the
// terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::ProgramOutput;
using e2e::ProgramRunOptions;
using e2e::RunProgram;
using e2e::StandardOutput;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// One program under test, with the texts its answers are checked against. The tests run through
// the whole table, so a new program needs an entry there and no test of its own.
struct Program {
  const char* path;
  std::string name;
  const char* file_in_help;  // a file the help must name
  std::string usage;         // the help's first lines
};

const Program kPrograms[] = {
    {TSV_TESSARINGOVALE, "tessaringovale", "netsubs.dat",
     "Usage: tessaringovale [--help | --version | --export[=FILE] | --import=FILE |\n"
     "                       --import-na=FILE | --import-areas=FILE |\n"
     "                       --export-na[=FILE] | --sort | --print-to-file |\n"
     "                       --print | --restore | --wait[=SECONDS] |\n"
     "                       --check[=FILE] | --replace | --netid=N | --plain]\n"},
    {TSV_TELEGARD_CONVERT, "telegard-convert", "USER.LST",
     "Usage: telegard-convert [--help | --version | --check | --input=FILE |\n"
     "                         --output=FILE]\n"},
    {TSV_LSD_CONVERT, "lsd-convert", "USERS",
     "Usage: lsd-convert [--help | --version | --check | --input=FILE |\n"
     "                    --output=FILE]\n"},
};

// Takes names and not contents: comparing two of these sets notices a file created, removed or
// renamed, but not one rewritten under its own name.
std::set<std::string> DirectoryEntries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
  return names;
}

// A directory in which each program, run for real, would create or replace a file.
void PutTheListsInPlace() {
  // One record of zeros for each converter, 893 and 1202 bytes, so that a real run has something
  // to convert and writes a USERSNEW of 1013 bytes.
  WriteFileBytes("USER.LST", std::vector<std::uint8_t>(893, 0));
  WriteFileBytes("USERS", std::vector<std::uint8_t>(1202, 0));
}

ProgramOutput RunWith(const Program& program, std::vector<std::string> arguments,
                      StandardOutput output = StandardOutput::kCaptured) {
  ProgramRunOptions options;
  options.arguments = std::move(arguments);
  options.output = output;
  return RunProgram(std::filesystem::absolute(program.path), options);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndTouchNoFile) {
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    PutTheListsInPlace();
    // Taken after the lists are in place, so that any difference later is the program's doing.
    const std::set<std::string> before = DirectoryEntries();

    // The GNU ways too: a prefix of the name, the option after an operand.
    const ProgramOutput help = RunWith(program, {"x", "--hel"});
    EXPECT_EQ(help.status, 0) << program.name;
    EXPECT_EQ(help.err, "") << program.name;
    EXPECT_TRUE(help.out.starts_with(program.usage)) << help.out;
    EXPECT_NE(help.out.find(program.file_in_help), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("current directory"), std::string::npos) << help.out;
    EXPECT_TRUE(help.out.ends_with("The manual: man " + program.name + "\n")) << help.out;

    // A prefix is enough here too, as long as it fits one option alone.
    const ProgramOutput version = RunWith(program, {"--vers"});
    EXPECT_EQ(version.status, 0) << program.name;
    EXPECT_EQ(version.err, "") << program.name;
    EXPECT_TRUE(version.out.starts_with(program.name + " " TSV_VERSION " (Korvanta v1.37)\n")) << version.out;
    EXPECT_NE(version.out.find("\nLicense MIT"), std::string::npos) << version.out;

    EXPECT_EQ(DirectoryEntries(), before) << program.name;
  }
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithStatus2AndTouchesNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // after "NAME: "
  };
  // The third case shows the effect of "--": what follows it is an operand, even when it looks
  // like an option, so no help is printed.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"USERSNEW"}, "extra operand 'USERSNEW'"},
      {{"--", "--help"}, "extra operand '--help'"},
      {{"--help=x"}, "option '--help' doesn't allow an argument"},
  };
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      ScopedTempDir dir;
      PutTheListsInPlace();
      const std::set<std::string> before = DirectoryEntries();
      const ProgramOutput run = RunWith(program, c.arguments);
      EXPECT_EQ(run.status, 2) << program.name << " " << c.error;
      EXPECT_EQ(run.out, "") << program.name << " " << c.error;
      // The whole of standard error is compared, so one more line from the program would fail the
      // test.
      EXPECT_EQ(run.err, program.name + ": " + c.error + "\nTry '" + program.name +
                             " --help' for more information.\n");
      EXPECT_EQ(DirectoryEntries(), before) << program.name << " " << c.error;
    }
  }
}

// "--" ends the options, and the program runs: a converter converts, tessaringovale
// wants its terminal.
TEST(CommandLine, DoubleDashAloneRunsTheProgram) {
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    PutTheListsInPlace();
    const ProgramOutput run = RunWith(program, {"--"});
    if (program.name == "tessaringovale") {
      // Standard output is captured here and is no terminal. The status is 1, a failure of the
      // run, as against 2 for a wrong argument, which shows that "--" itself was accepted.
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("needs a terminal"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.status, 0) << program.name << ": " << run.err;
      // One source record in, one record of 1013 bytes out.
      EXPECT_EQ(std::filesystem::file_size("USERSNEW"), 1013u) << program.name;
    }
  }
}

TEST(CommandLine, HelpThatCannotBeWrittenIsAFailure) {
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    const ProgramOutput run = RunWith(program, {"--help"}, StandardOutput::kDiskFull);
    // Output may be buffered, so such a failure can show up as late as the last flush. A program
    // that did not check it before leaving would end with 0 and the help would be lost unnoticed.
    EXPECT_EQ(run.status, 1) << program.name;
    EXPECT_EQ(run.err, program.name + ": write error: No space left on device\n");
  }
}

// On a terminal, where the program would otherwise take over the screen.
TEST(CommandLine, TessaringovaleAnswersWithoutStartingItsScreen) {
  for (const char* argument : {"--help", "--bogus"}) {
    ScopedTempDir dir;
    e2e::VtermSession::Options options;
    options.arguments = {argument};
    options.rows = 40;  // the whole help, without scrolling
    e2e::VtermSession session(std::filesystem::absolute(TSV_TESSARINGOVALE), options);
    EXPECT_EQ(session.WaitForExit(), std::string(argument) == "--help" ? 0 : 2) << argument;
    EXPECT_FALSE(session.AltScreen()) << argument;
    // The help is longer than the screen: its last line is what stays in view.
    if (std::string(argument) == "--help")
      EXPECT_TRUE(e2e::ScreenShows(session, "The manual: man tessaringovale"));
    else
      EXPECT_EQ(session.Text(1, 1, 22), "tessaringovale: unreco");
    EXPECT_FALSE(std::filesystem::exists("netsubs.dat")) << argument;
  }
}

}  // namespace

// What the locale does not print never reaches the terminal from a refused argument:
// 8-bit controls (0x9B is CSI) and bytes that are no character show as '?', the
// characters of the locale as themselves.
TEST(CommandLine, ARefusedArgumentShowsOnlyWhatTheLocalePrints) {
  struct Case {
    const char* locale;
    std::string argument;
    // The argument as it must appear between the quotes of the message.
    std::string shown;
  };
  // The number of question marks follows what the locale makes of the bytes. "\xc3\xa9" is two
  // unprintable bytes in C but one letter in UTF-8; "\xc2\x9b" is one control character, hence one
  // '?'; the unfinished "\xe2\x82" gives one for each byte. The literals are split because a \x
  // escape takes in every hex digit after it, so "\x9b" followed directly by "2J" would be read as
  // a longer number.
  const Case cases[] = {
      {"C",
       "\x9b"
       "2J",
       "?2J"},
      {"C", "caf\xc3\xa9", "caf??"},
      {"C.UTF-8", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"C.UTF-8",
       "\xc2\x9b"
       "2J",
       "?2J"},
      {"C.UTF-8",
       "\x9b"
       "2J\xe2\x82",
       "?2J??"},
      {"C.UTF-8",
       "a\x07"
       "b\x7f",
       "a?b?"},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    // The trace carries the shown text and not the raw argument, so a failing test does not send
    // the control characters to the terminal itself.
    SCOPED_TRACE(c.locale + (" " + c.shown));
    ProgramRunOptions options;
    options.arguments = {c.argument};
    options.locale = c.locale;
    const ProgramOutput run = RunProgram(std::filesystem::absolute(TSV_LSD_CONVERT), options);
    EXPECT_EQ(run.status, 2);
    // The first line alone is compared; the hint about --help follows it.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "lsd-convert: extra operand '" + c.shown + "'");
  }
}
