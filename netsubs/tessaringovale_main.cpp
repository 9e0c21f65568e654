// tessaringovale: the net sub list manager. Arguments are ignored.
#include "dos/file_size_limit.h"
#include "netsubs/main_menu.h"
#include "netsubs/printer_stream.h"
#include "ui/terminal_backend.h"
#include "ui/toolkit.h"

int main() {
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
