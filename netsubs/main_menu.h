// SPDX-License-Identifier: MIT
// The main program of tessaringovale: start-up on the given toolkit, then the main menu
// until Quit.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "netsubs/main_menu_settings.h"
#include "netsubs/printer_stream.h"
#include "ui/toolkit.h"

namespace netsubs {

// Paints the backdrop, makes sure netsubs.dat exists and runs the main menu until Quit,
// which clears the screen in `quit_fg` on `quit_bg` (the program passes light grey on
// black). Returns the exit status, 0.
int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, std::uint8_t quit_fg = ui::kLightGrey,
                      std::uint8_t quit_bg = ui::kBlack);

// What the first five topics of the main menu run, in topic order; the sixth, " Quit",
// ends the loop.
using TopicAction = std::function<void(ui::Toolkit&, PrinterStream&)>;
using TopicActions = std::array<TopicAction, 5>;

// The program's screens: the editor on a new record, the listing, the printed listing to
// the printer and to netsubs.txt, the sort.
const TopicActions& MainMenuActions();

// As above, with the topics running `actions`.
int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, const TopicActions& actions,
                      std::uint8_t quit_fg = ui::kLightGrey, std::uint8_t quit_bg = ui::kBlack);

}  // namespace netsubs
