// SPDX-License-Identifier: MIT
// The main program of tessaringovale: start-up on the given toolkit, then the main menu
// until Quit.
#pragma once

#include <cstdint>
#include <span>

#include "netsubs/main_menu_settings.h"
#include "netsubs/printer_stream.h"
#include "ui/toolkit.h"

namespace netsubs {

// Paints the backdrop, makes sure netsubs.dat exists and runs the main menu of
// `MainMenuTopics` until Quit, which clears the screen in `quit_fg` on `quit_bg` (the
// program passes light grey on black). Returns the exit status, 0.
int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, std::uint8_t quit_fg = ui::kLightGrey,
                      std::uint8_t quit_bg = ui::kBlack);

// As above, with the menu of `topics`.
int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, std::span<const MainMenuTopic> topics,
                      std::uint8_t quit_fg = ui::kLightGrey, std::uint8_t quit_bg = ui::kBlack);

}  // namespace netsubs
