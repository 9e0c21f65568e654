// SPDX-License-Identifier: MIT
#include "netsubs/main_menu.h"

#include <string>
#include <tuple>

#include "netsubs/help_line.h"
#include "netsubs/listing_screen.h"
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/record_editor.h"
#include "netsubs/record_sort.h"
#include "ui/screen_glyphs.h"

namespace netsubs {
namespace {

static_assert(kMainMenuTopics.size() == std::tuple_size_v<TopicActions> + 1);
constexpr int kQuitTopic = static_cast<int>(kMainMenuTopics.size());

// The listing shows nothing of its own; the menu it leaves goes from the terminal first,
// as a long list or a slow printer may keep the program busy for a while.
void PrintListing(ui::Toolkit& toolkit, bool to_printer, PrinterStream& printer) {
  toolkit.Present();
  PrintNetSubs(to_printer, printer);
}

std::string HelpLine() {
  return ui::glyph::Run(ui::glyph::kUpArrow) + ui::glyph::Run(ui::glyph::kDownArrow) +
         " keys move bar.  <Enter> selects desired option.";
}

}  // namespace

const TopicActions& MainMenuActions() {
  static const TopicActions actions{
      [](ui::Toolkit& toolkit, PrinterStream&) { EditNetSubs(toolkit, -1); },
      [](ui::Toolkit& toolkit, PrinterStream&) { ListNetSubs(toolkit); },
      [](ui::Toolkit& toolkit, PrinterStream& printer) { PrintListing(toolkit, true, printer); },
      [](ui::Toolkit& toolkit, PrinterStream& printer) { PrintListing(toolkit, false, printer); },
      [](ui::Toolkit& toolkit, PrinterStream&) { SortNetSubs(toolkit); },
  };
  return actions;
}

int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, std::uint8_t quit_fg,
                      std::uint8_t quit_bg) {
  return RunTessaringovale(toolkit, printer, MainMenuActions(), quit_fg, quit_bg);
}

int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, const TopicActions& actions,
                      std::uint8_t quit_fg, std::uint8_t quit_bg) {
  toolkit.FillArea(1, 1, ui::kColumns, ui::kRows, ui::kWhite, ui::kBlue, ui::glyph::kShade);
  int pick = 1;
  const ui::MenuSpec menu = MainMenuSpec();
  MakeFieldSettings(toolkit.field_settings);
  bool quit = false;
  NetSubList netsubs;
  EnsureNetSubFile(netsubs);

  int code = ui::kMenuChosen;
  while (!quit && code != ui::kMenuEscaped) {
    ShowHelpLine(toolkit, HelpLine());
    toolkit.RunMenu(menu, true, pick, code);
    if (code == ui::kMenuEscaped) break;
    if (pick == kQuitTopic)
      quit = true;
    else
      actions[static_cast<std::size_t>(pick - 1)](toolkit, printer);
  }

  toolkit.FillArea(1, 1, ui::kColumns, ui::kRows, quit_fg, quit_bg, ' ');
  toolkit.GotoXY(1, 1);
  return 0;
}

}  // namespace netsubs
