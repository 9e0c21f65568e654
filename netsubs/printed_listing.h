// The printed listing: every net sub as a line of text, to the printer or to netsubs.txt.
#pragma once

#include "netsubs/printer_stream.h"

namespace netsubs {

// Every failing step ends the program with its runtime error.
void PrintNetSubs(bool to_printer, PrinterStream& printer);

}  // namespace netsubs
