// tessaringovale: the net sub list manager.
#include "dos/command_line.h"
#include "dos/file_size_limit.h"
#include "netsubs/main_menu.h"
#include "netsubs/printer_stream.h"
#include "netsubs/script_command.h"
#include "ui/terminal_backend.h"
#include "ui/toolkit.h"

namespace {

constexpr dos::ProgramHelp kHelp{
    "tessaringovale",
    "Keeps the list of general-access KorvantaNet conferences (net subs) through a\n"
    "full-screen bar menu on a terminal of at least 80 columns and 24 rows: add and\n"
    "edit records, page through them, print them, sort them by Net ID.\n"
    "\n"
    "Files, in the current directory (any case):\n"
    "  netsubs.dat  the list, 163-byte records; created empty when missing\n"
    "  netsubs.txt  written anew by \"Print to NETSUBS.TXT\"\n"
    "The printer is /dev/lp0, or /dev/usb/lp0 where only that one exists.\n"
    "\n"
    "Steps for scripts, each run alone, with no screen or terminal needed:\n"
    "  --export [FILE]  write the list as CSV (UTF-8) to standard output or FILE\n"
    "  --import FILE    append the records of a CSV file (- for standard input)\n"
    "  --sort           sort the list by Net ID\n"
    "  --print-to-file  write the printed listing to netsubs.txt\n"
    "  --print          print the listing on the printer\n"};

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> stepped = netsubs::RunScriptStep(argc, argv)) return *stepped;
  if (const std::optional<int> answered = dos::AnswerCommandLine(argc, argv, kHelp)) return *answered;
  dos::IgnoreFileSizeSignal();
  ui::TerminalBackend terminal;
  if (!terminal.Start()) return 1;
  netsubs::PrinterStream printer = netsubs::PrinterStream::OpenFirstPrinter();
  ui::Toolkit toolkit(terminal);
  // A terminal cannot tell the colours under its cursor; Quit clears in the terminal's own.
  const int status = netsubs::RunTessaringovale(toolkit, printer, ui::kLightGrey, ui::kBlack);
  terminal.Finish();
  return status;
}
