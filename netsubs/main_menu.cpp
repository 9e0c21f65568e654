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

namespace key = ui::key;

constexpr int kMenuTopRow = 7;

// In topic order; the actions of MainMenuActions follow it, and the last topic quits.
const std::array<const char*, 6> kTopicTitles{
    " Enter/Edit Data", " List all Net Subs", " Print to Printer", " Print to NETSUBS.TXT", " Sort Records", " Quit",
};
static_assert(kTopicTitles.size() == std::tuple_size_v<TopicActions> + 1);
constexpr int kQuitTopic = static_cast<int>(kTopicTitles.size());

// The keys that end a field: Tab, Enter, mouse up and down, right and left button,
// Ctrl-PgUp, F2, F10, Up, PgUp, Down, PgDn, Ctrl-PgDn.
constexpr std::array<ui::KeyCode, 14> kFieldEndingKeys{
    key::kTab,      key::kEnter, key::kMouseUp, key::kMouseDown, key::kRightButton, key::kLeftButton, key::kCtrlPgUp,
    key::kF2,       key::kF10,   key::kUp,      key::kPgUp,      key::kDown,        key::kPgDn,       key::kCtrlPgDn,
};

std::string HelpLine() {
  return ui::glyph::Run(ui::glyph::kUpArrow) + ui::glyph::Run(ui::glyph::kDownArrow) +
         " keys move bar.  <Enter> selects desired option.";
}


}  // namespace

const TopicActions& MainMenuActions() {
  static const TopicActions actions{
      [](ui::Toolkit& toolkit, PrinterStream&) { EditNetSubs(toolkit, -1); },
      [](ui::Toolkit& toolkit, PrinterStream&) { ListNetSubs(toolkit); },
      [](ui::Toolkit&, PrinterStream& printer) { PrintNetSubs(true, printer); },
      [](ui::Toolkit&, PrinterStream& printer) { PrintNetSubs(false, printer); },
      [](ui::Toolkit& toolkit, PrinterStream&) { SortNetSubs(toolkit); },
  };
  return actions;
}

ui::MenuSpec MainMenuSpec() {
  ui::MenuSpec menu;  // the toolkit's defaults first
  menu.heading1 = "Korvanta";
  menu.heading2 = "Tessaringovale";
  menu.topics.assign(kTopicTitles.begin(), kTopicTitles.end());
  menu.left_column = 0;
  menu.top_row = kMenuTopRow;
  menu.box_style = 5;
  menu.heading_fg = ui::kWhite;
  menu.highlight_bg = ui::kLightGrey;
  menu.topic_fg = ui::kLightGrey;
  menu.menu_bg = ui::kBlue;
  menu.bar_fg = ui::kWhite;
  menu.gap = 5;
  menu.esc_allowed = false;
  return menu;
}

void MakeFieldSettings(ui::FieldSettings& settings) {
  settings.pad_char = ' ';
  settings.ending_keys.reset();
  for (ui::KeyCode k : kFieldEndingKeys) settings.ending_keys.set(k);
  settings.esc_allowed = true;
  settings.fg = ui::kWhite;
  settings.bg = ui::kLightGrey;
}

int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, std::uint8_t quit_fg, std::uint8_t quit_bg) {
  return RunTessaringovale(toolkit, printer, MainMenuActions(), quit_fg, quit_bg);
}

int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, const TopicActions& actions,
                      std::uint8_t quit_fg, std::uint8_t quit_bg) {
  toolkit.FillArea(1, 1, ui::kColumns, ui::kRows, ui::kWhite, ui::kBlue, ui::glyph::kShade);
  int pick = 1;
  const ui::MenuSpec menu = MainMenuSpec();
  MakeFieldSettings(toolkit.field_settings);
  bool quit = false;
  EnsureNetSubFile();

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
