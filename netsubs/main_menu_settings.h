// SPDX-License-Identifier: MIT
// The main menu's settings and the field settings the record editor relies on, written
// once as data: the program fills its menu and settings from here, the tests that run the
// toolkit with them use the same values, and the end-to-end tests find the menu on the
// screen by `MainMenuLayout`. The topics themselves, each with its hot letter and its
// action, are the rows of `kTopics` (netsubs/main_menu.cpp), handed out by
// `MainMenuTopics`; what is here works on any such rows, at compile time where it can.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "netsubs/netsub_file.h"
#include "netsubs/printer_stream.h"
#include "terminal/key_codes.h"
#include "ui/menu_layout.h"
#include "ui/toolkit.h"

namespace netsubs {

// What a topic of the main menu runs; the screen it starts returns when done. The list is
// the menu's for the whole run: each screen starts a visit of it (NetSubList::NewVisit).
using TopicAction = void (*)(ui::Toolkit&, PrinterStream&, NetSubList&);

// A topic of the main menu: its text, the capital that chooses it (in either case; shown
// where it first stands in the text) and its action. Quit, the last topic, has none: it
// ends the menu.
struct MainMenuTopic {
  std::string_view text;
  char hot_letter;
  TopicAction action;
};

inline constexpr std::string_view kMainMenuHeading1 = "Korvanta", kMainMenuHeading2 = "Tessaringovale";
inline constexpr int kMainMenuTopRow = 7;
inline constexpr int kMainMenuGap = 5;

// The program's topics, in menu order.
std::span<const MainMenuTopic> MainMenuTopics();

// Where the main menu stands with `topics`.
constexpr ui::MenuLayout MainMenuLayout(std::span<const MainMenuTopic> topics) {
  std::size_t longest = 0;
  for (const MainMenuTopic& topic : topics) longest = std::max(longest, topic.text.size());
  return ui::LayoutOf(ui::MenuMeasures{
      .heading_count = 2,
      .heading_width = static_cast<int>(std::max(kMainMenuHeading1.size(), kMainMenuHeading2.size())),
      .topic_count = static_cast<int>(topics.size()),
      .topic_width = static_cast<int>(longest),
      .left_column = 0,
      .top_row = kMainMenuTopRow,
      .gap = kMainMenuGap,
  });
}

// The number of Quit, the one topic without an action, counted from 1; 0 unless there is
// exactly one such topic.
constexpr int QuitTopicOf(std::span<const MainMenuTopic> topics) {
  int quit = 0;
  for (std::size_t i = 0; i < topics.size(); ++i) {
    if (topics[i].action != nullptr) continue;
    if (quit != 0) return 0;
    quit = static_cast<int>(i) + 1;
  }
  return quit;
}

// Whether each topic's hot letter is a capital of its text.
constexpr bool HotLettersStandInTheirTopics(std::span<const MainMenuTopic> topics) {
  for (const MainMenuTopic& topic : topics)
    if (topic.hot_letter < 'A' || topic.hot_letter > 'Z' ||
        topic.text.find(topic.hot_letter) == std::string_view::npos)
      return false;
  return true;
}

// The first letter that two topics share and `shared` does not list; 0 when there is none.
// A shared letter chooses the next topic of it from the bar down, so it takes a topic
// from the ones above.
constexpr char DoubledHotLetter(std::span<const MainMenuTopic> topics, std::string_view shared) {
  for (std::size_t i = 0; i < topics.size(); ++i)
    for (std::size_t j = i + 1; j < topics.size(); ++j)
      if (topics[i].hot_letter == topics[j].hot_letter &&
          shared.find(topics[i].hot_letter) == std::string_view::npos)
        return topics[i].hot_letter;
  return 0;
}

// The keys that end a field: Tab, Enter, mouse up and down, right and left button,
// Ctrl-PgUp, F2, F10, Up, PgUp, Down, PgDn, Ctrl-PgDn.
inline constexpr std::array<ui::KeyCode, 14> kFieldEndingKeys{
    ui::key::kTab,        ui::key::kEnter,    ui::key::kMouseUp, ui::key::kMouseDown, ui::key::kRightButton,
    ui::key::kLeftButton, ui::key::kCtrlPgUp, ui::key::kF2,      ui::key::kF10,       ui::key::kUp,
    ui::key::kPgUp,       ui::key::kDown,     ui::key::kPgDn,    ui::key::kCtrlPgDn,
};

// The main menu with `topics`, as filled at start-up.
inline ui::MenuSpec MainMenuSpec(std::span<const MainMenuTopic> topics) {
  ui::MenuSpec menu;  // the toolkit's defaults first
  menu.heading1 = kMainMenuHeading1;
  menu.heading2 = kMainMenuHeading2;
  for (const MainMenuTopic& topic : topics)
    menu.topics.push_back({std::string(topic.text), topic.hot_letter});
  menu.left_column = 0;
  menu.top_row = kMainMenuTopRow;
  menu.box_style = 5;
  menu.heading_fg = ui::kWhite;
  menu.highlight_bg = ui::kLightGrey;
  menu.topic_fg = ui::kLightGrey;
  menu.menu_bg = ui::kBlue;
  menu.bar_fg = ui::kWhite;
  menu.gap = kMainMenuGap;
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
