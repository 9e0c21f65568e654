// The main program of tessaringovale: start-up on the given toolkit, then the main menu
// until Quit.
#pragma once

#include "netsubs/printer_stream.h"
#include "ui/toolkit.h"

namespace netsubs {

// Paints the backdrop, makes sure netsubs.dat exists and runs the main menu until Quit,
// which clears the screen in `quit_fg` on `quit_bg` (the colours found under the cursor
// at start). Returns the exit status, 0.
int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, std::uint8_t quit_fg = ui::kLightGrey,
                      std::uint8_t quit_bg = ui::kBlack);

}  // namespace netsubs
