// SPDX-License-Identifier: MIT
#include "netsubs/main_menu.h"

#include <array>
#include <string>

#include "netsubs/help_line.h"
#include "netsubs/interrupted_step.h"
#include "netsubs/list_in_use.h"
#include "netsubs/listing_screen.h"
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "netsubs/record_editor.h"
#include "netsubs/record_sort.h"
#include "ui/screen_glyphs.h"

namespace netsubs {
namespace {

void EditNewRecord(ui::Toolkit& toolkit, PrinterStream&, NetSubList& netsubs) {
  EditNetSubs(toolkit, -1, netsubs);
}

void ListAll(ui::Toolkit& toolkit, PrinterStream&, NetSubList& netsubs) { ListNetSubs(toolkit, netsubs); }

// The listing shows nothing of its own; the menu it leaves goes from the terminal first,
// as a long list or a slow printer may keep the program busy for a while.
void PrintToPrinter(ui::Toolkit& toolkit, PrinterStream& printer, NetSubList& netsubs) {
  toolkit.Present();
  RunWaitingForList(toolkit, [&] { return PrintNetSubs(ListingTarget::kPrinter, printer, netsubs); });
}

void PrintToNetsubsTxt(ui::Toolkit& toolkit, PrinterStream& printer, NetSubList& netsubs) {
  toolkit.Present();
  RunWaitingForList(toolkit, [&] { return PrintNetSubs(ListingTarget::kNetsubsTxt, printer, netsubs); });
}

void Sort(ui::Toolkit& toolkit, PrinterStream&, NetSubList& netsubs) {
  RunWaitingForList(toolkit, [&] { return SortNetSubs(toolkit, netsubs); });
}

// clang-format off
constexpr auto kTopics = std::to_array<MainMenuTopic>({
    {" Enter/Edit Data",      'E', EditNewRecord},
    {" List all Net Subs",    'L', ListAll},
    {" Print to Printer",     'P', PrintToPrinter},
    {" Print to NETSUBS.TXT", 'P', PrintToNetsubsTxt},
    {" Sort Records",         'S', Sort},
    {" Quit",                 'Q', nullptr},
});
// clang-format on

// P chooses " Print to Printer", and " Print to NETSUBS.TXT" when the bar stands on it.
constexpr std::string_view kSharedHotLetters = "P";

static_assert(HotLettersStandInTheirTopics(kTopics), "a hot letter is not a capital of its topic");
static_assert(DoubledHotLetter(kTopics, kSharedHotLetters) == 0, "two topics have the same hot letter");
// Esc and the right button move the bar to the last topic: that must be Quit.
static_assert(QuitTopicOf(kTopics) == static_cast<int>(kTopics.size()), "Quit is not the one last topic");
static_assert(MainMenuLayout(kTopics).ShadowRow() < kSortCountLineRow,
              "the menu would cover the sort's count line, which stays on the backdrop");

// clang-format off
constexpr auto kMenuKeys = std::to_array<ui::KeyHelpRow>({
    {"Down, Right, Space",  "bar to the next topic (Quit to the first)"},
    {"Up, Left",            "bar to the previous topic"},
    {"Home, End",           "bar to the first, to the last topic"},
    {"Enter",               "runs the topic under the bar"},
    {"Left button",         "runs the topic clicked"},
    {"Letter in white",     "runs its topic at once (either case)"},
    {"Esc, right button",   "bar to Quit"},
    {"Mouse up or left",    "bar to the previous topic, stops at first"},
    {"Mouse down",          "bar to the next topic, stops at Quit"},
    {"Ctrl-L",              "draws the screen again"},
    {"F1, Alt-1",           "this help"},
});
// clang-format on
constexpr ui::KeyHelp kMenuHelp{"Keys of the main menu", kMenuKeys};
static_assert(ui::KeyHelpFits(kMenuHelp), "the menu's keys do not fit the help window");

std::string HelpLine() {
  return ui::glyph::Run(ui::glyph::kUpArrow) + ui::glyph::Run(ui::glyph::kDownArrow) +
         " keys move bar.  <Enter> selects desired option.";
}

}  // namespace

std::span<const MainMenuTopic> MainMenuTopics() { return kTopics; }

int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, std::uint8_t quit_fg,
                      std::uint8_t quit_bg) {
  return RunTessaringovale(toolkit, printer, MainMenuTopics(), quit_fg, quit_bg);
}

int RunTessaringovale(ui::Toolkit& toolkit, PrinterStream& printer, std::span<const MainMenuTopic> topics,
                      std::uint8_t quit_fg, std::uint8_t quit_bg) {
  toolkit.FillArea(1, 1, ui::kColumns, ui::kRows, ui::kWhite, ui::kBlue, ui::glyph::kShade);
  int pick = 1;
  ui::MenuSpec menu = MainMenuSpec(topics);
  menu.help = &kMenuHelp;
  MakeFieldSettings(toolkit.field_settings);
  NetSubList netsubs;
  PutBackInterruptedStepOnScreen(toolkit);
  // The menu is on the terminal before the directory is searched for the list: among a
  // board's thousands of files that search takes as long as the rest of the start.
  toolkit.WhenShown([&netsubs] { EnsureNetSubFile(netsubs); });

  for (;;) {
    ShowHelpLine(toolkit, HelpLine());
    const ui::MenuChoice choice = toolkit.RunMenu(menu, pick, ui::AfterMenu::kRestoreScreen);
    pick = choice.pick;
    if (choice.code == ui::kMenuEscaped) break;
    const TopicAction action = topics[static_cast<std::size_t>(pick - 1)].action;
    if (action == nullptr) break;  // Quit
    action(toolkit, printer, netsubs);
  }

  toolkit.FillArea(1, 1, ui::kColumns, ui::kRows, quit_fg, quit_bg, ' ');
  toolkit.GotoXY(1, 1);
  return 0;
}

}  // namespace netsubs
