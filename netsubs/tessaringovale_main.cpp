// SPDX-License-Identifier: MIT
// tessaringovale: the net sub list manager.
#include <vector>

#include "dos/command_line.h"
#include "dos/signals.h"
#include "dos/standard_streams.h"
#include "netsubs/interrupted_step.h"
#include "netsubs/main_menu.h"
#include "netsubs/printer_stream.h"
#include "netsubs/program_options.h"
#include "netsubs/script_command.h"
#include "terminal/backend.h"
#include "ui/toolkit.h"

namespace {

// Takes the program from its command line to an exit status. An option that is answered at once
// ends the run first, then a script step if one was given; only when neither applies is the
// terminal started and the menu run. The order in main matters: the steps for scripts must work
// without a terminal, so nothing of the screen is set up before RunScriptStep has declined.
constexpr dos::ProgramHelp kHelp{
    "tessaringovale",
    "Keeps the list of general-access KorvantaNet conferences (net subs) through a\n"
    "full-screen bar menu on a terminal of at least 80 columns and 24 rows: add and\n"
    "edit records, page through them, print them, sort them by Net ID.\n"
    "\n"
    "Files, in the current directory (any case):\n"
    "  netsubs.dat  the list, 163-byte records; created empty when missing\n"
    "  netsubs.txt  written anew by \"Print to NETSUBS.TXT\"\n"
    "The printer is /dev/lp0, or /dev/usb/lp0 where only that one exists; printing\n"
    "needs write access to it (group lp).\n"
    "Each of --export to --restore runs one step without the screen, then exits;\n"
    "--wait, --check, --replace and --netid go with them (--netid with --import-na,\n"
    "--import-areas and --export-na). A list in use by another program ends a step\n"
    "with status 32.\n",
    netsubs::kProgramOptions, true};

}  // namespace

int main(int argc, char** argv) {
  std::vector<dos::GivenOption> given;
  if (const std::optional<int> answered = dos::AnswerCommandLine(argc, argv, kHelp, &given)) return *answered;
  // Comes before the list is opened: open() hands out the lowest free descriptor, so with 0, 1 or
  // 2 closed at the start a data file could take the place of a standard stream.
  dos::KeepStandardStreamsOpen();
  dos::IgnoreFileSizeSignal();
  // Done before the step runs, so that the step starts from the list as put back.
  if (!netsubs::ScreenOptionsOnly(given)) netsubs::PutBackInterruptedStepForScript();
  if (const std::optional<int> stepped = netsubs::RunScriptStep(given)) return *stepped;
  ui::TerminalBackend terminal(kHelp.name, netsubs::PlainScreenAsked(given));
  if (!terminal.Start()) return 1;
  // Opened by each print and closed after it.
  netsubs::PrinterStream printer = netsubs::PrinterStream::FirstPrinter();
  // Declared after the terminal it draws on, and so destroyed before it.
  ui::Toolkit toolkit(terminal);
  // A terminal cannot tell the colours under its cursor; Quit clears in the terminal's own.
  const int status = netsubs::RunTessaringovale(toolkit, printer, ui::kLightGrey, ui::kBlack);
  terminal.Finish();
  return status;
}
