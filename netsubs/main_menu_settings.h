// SPDX-License-Identifier: MIT
// The main menu's description and the field settings the record editor relies on, written
// once as data: the program fills its menu and settings from here, and the tests that run
// the toolkit with them use the same values. Header-only, so that the toolkit's own tests
// can use it without linking the program's screens.
#pragma once

#include <array>
#include <string_view>

#include "terminal/key_codes.h"
#include "ui/toolkit.h"

namespace netsubs {

// In topic order; the last topic quits.
inline constexpr std::array<std::string_view, 6> kMainMenuTopics{
    " Enter/Edit Data",      " List all Net Subs", " Print to Printer",
    " Print to NETSUBS.TXT", " Sort Records",      " Quit",
};
inline constexpr int kMainMenuTopRow = 7;

// The keys that end a field: Tab, Enter, mouse up and down, right and left button,
// Ctrl-PgUp, F2, F10, Up, PgUp, Down, PgDn, Ctrl-PgDn.
inline constexpr std::array<ui::KeyCode, 14> kFieldEndingKeys{
    ui::key::kTab,        ui::key::kEnter,    ui::key::kMouseUp, ui::key::kMouseDown, ui::key::kRightButton,
    ui::key::kLeftButton, ui::key::kCtrlPgUp, ui::key::kF2,      ui::key::kF10,       ui::key::kUp,
    ui::key::kPgUp,       ui::key::kDown,     ui::key::kPgDn,    ui::key::kCtrlPgDn,
};

// The main menu as filled at start-up.
inline ui::MenuSpec MainMenuSpec() {
  ui::MenuSpec menu;  // the toolkit's defaults first
  menu.heading1 = "Korvanta";
  menu.heading2 = "Tessaringovale";
  menu.topics.assign(kMainMenuTopics.begin(), kMainMenuTopics.end());
  menu.left_column = 0;
  menu.top_row = kMainMenuTopRow;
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

// The field-input settings the record editor relies on.
inline void MakeFieldSettings(ui::FieldSettings& settings) {
  settings.pad_char = ' ';
  settings.ending_keys.reset();
  for (ui::KeyCode k : kFieldEndingKeys) settings.ending_keys.set(k);
  settings.esc_allowed = true;
  settings.fg = ui::kWhite;
  settings.bg = ui::kLightGrey;
}

}  // namespace netsubs
