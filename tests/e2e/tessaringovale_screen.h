// SPDX-License-Identifier: MIT
// What the end-to-end tests and the terminal fuzzer look for on tessaringovale's screen
// and on the terminal it leaves behind. Free of GoogleTest, as the fuzzer links none; the
// menu's topics come from the netsubs library, which both link.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "netsubs/main_menu_settings.h"
#include "tests/e2e/vterm_session.h"

namespace e2e {

inline bool ScreenShows(const VtermSession& s, std::string_view text) {
  for (int row = 1; row <= s.Rows(); ++row)
    if (s.Text(1, row, s.Columns()).find(text) != std::string::npos) return true;
  return false;
}

// The terminal row of screen row `row`: a terminal of 24 rows shows rows 2 to 25.
inline int TerminalRow(const VtermSession& s, int row) { return s.Rows() == 24 ? row - 1 : row; }

// Where the program's main menu stands, computed from its own topics as the program does:
// a topic more moves these tests with it. Only the main menu's own test pins the numbers.
inline const ui::MenuLayout& MainMenu() {
  static const ui::MenuLayout layout = netsubs::MainMenuLayout(netsubs::MainMenuTopics());
  return layout;
}

// The number, from 1, of the topic that reads `text` (as drawn, from the space before it).
inline int MenuTopicNumber(std::string_view text) {
  const auto topics = netsubs::MainMenuTopics();
  for (std::size_t i = 0; i < topics.size(); ++i)
    if (topics[i].text == text) return static_cast<int>(i) + 1;
  throw std::logic_error("the main menu has no topic \"" + std::string(text) + "\"");
}

// The screen row of that topic, of the first topic, of Quit.
inline int MenuRow(std::string_view text) { return MainMenu().TopicRow(MenuTopicNumber(text)); }
inline int FirstMenuRow() { return MainMenu().TopicRow(1); }
inline int QuitMenuRow() { return MainMenu().TopicRow(netsubs::QuitTopicOf(netsubs::MainMenuTopics())); }

// The column of that topic's hot letter.
inline int HotLetterColumn(std::string_view text) {
  const netsubs::MainMenuTopic& topic = netsubs::MainMenuTopics()[MenuTopicNumber(text) - 1];
  return MainMenu().topic_column + static_cast<int>(topic.text.find(topic.hot_letter));
}

// The menu's second heading, the program's name, where it stands.
inline int MenuNameColumn() {
  return MainMenu().HeadingColumn(static_cast<int>(netsubs::kMainMenuHeading2.size()));
}
inline int MenuNameRow() { return MainMenu().HeadingRow(2); }

inline bool MenuShown(const VtermSession& s) {
  return s.Text(MenuNameColumn(), TerminalRow(s, MenuNameRow()),
                static_cast<int>(netsubs::kMainMenuHeading2.size())) == netsubs::kMainMenuHeading2;
}
inline bool BarOnRow(const VtermSession& s, int row) {
  return s.Text(MainMenu().marker_column, row, 1) == "\u25ba";
}
inline bool EditorShown(const VtermSession& s) {
  return s.Text(29, TerminalRow(s, 7), 23) == "Korvanta Tessaringovale";
}
inline bool BackAtTheMenu(const VtermSession& s) { return MenuShown(s) && !EditorShown(s); }

// Waits for the menu's bar on `topic` (its text as drawn, from the space before it); by
// default the first topic, as the menu starts.
inline bool WaitForMenu(VtermSession& s, std::string_view topic = netsubs::MainMenuTopics().front().text,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  return s.WaitForText(MainMenu().marker_column, TerminalRow(s, MenuRow(topic)),
                       "\u25BA" + std::string(topic), timeout);
}

// What the program left changed on the terminal, one line each; empty when it gave back
// the user's own screen, the cursor shown, no mouse reports and the line modes a shell
// needs (without them a terminal neither shows nor ends what is typed).
inline std::string WhatIsNotGivenBack(const VtermSession& s) {
  std::string faults;
  if (s.AltScreen()) faults += "alternate screen left on\n";
  if (!s.CursorVisible()) faults += "cursor left hidden\n";
  if (s.MouseMode() != VTERM_PROP_MOUSE_NONE) faults += "mouse reports left on\n";
  const termios modes = s.LineModes();
  if ((modes.c_lflag & (ICANON | ECHO | ISIG)) != (ICANON | ECHO | ISIG))
    faults += "line modes left changed\n";
  return faults;
}

}  // namespace e2e
