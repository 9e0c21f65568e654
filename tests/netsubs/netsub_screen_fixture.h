// SPDX-License-Identifier: MIT
// What the editor and listing tests share: a list of records in a fresh directory, a
// toolkit over a scripted terminal on the program's backdrop, and readers for what the
// screen shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "netsubs/main_menu_settings.h"
#include "netsubs/netsub_file.h"
#include "tests/support/netsub_records.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"
#include "ui/screen_glyphs.h"
#include "ui/toolkit.h"

namespace testing_support {

class NetSubScreenFixture {
 public:
  explicit NetSubScreenFixture(const std::vector<netsubs::NetSubRecord>& records) {
    WriteNetSubList(records);
    netsubs::NetSubList list;
    netsubs::EnsureNetSubFile(list);
    toolkit.FillArea(1, 1, 80, 25, ui::kWhite, ui::kBlue, ui::glyph::kShade);
    netsubs::MakeFieldSettings(toolkit.field_settings);
  }

  std::vector<std::uint8_t> FileBytes() const { return ReadFileBytes(dir.path() / "netsubs.dat"); }

  ScopedTempDir dir;
  ScriptedTerminal terminal;
  ui::Toolkit toolkit{terminal};
};

// The characters a viewer can see in columns from..to of a row: a cell drawn in the
// same colour as its background shows as a blank.
inline std::string VisibleText(const ui::Screen& screen, int row, int from, int to) {
  std::string text;
  for (int x = from; x <= to; ++x) {
    const ui::Cell& cell = screen.At(x, row);
    text += cell.fg == cell.bg ? ' ' : static_cast<char>(cell.ch);
  }
  return text;
}

// An editor field's value as shown from column 30 to the window's last inside column.
inline std::string FieldShown(const ui::Screen& screen, int row) {
  std::string text = RowText(screen, row, 30, 59);
  return text.erase(text.find_last_not_of(' ') + 1);
}

// "4/5 Sub 3": the editor's record line's position and the Net Sub shown.
inline std::string EditorShown(const ui::Screen& screen) {
  const std::string line = RowText(screen, 8);
  const std::size_t at = line.find("Record # ");
  if (at == std::string::npos) return "(no record line)";
  const std::size_t from = at + 9;
  return line.substr(from, line.find(' ', from) - from) + " " + FieldShown(screen, 11);
}

inline bool Row25Says(const ui::Screen& screen, const std::string& text) {
  return RowText(screen, 25).find(text) != std::string::npos;
}

// `text` placed from `column` on a blank row segment of `width` cells starting at `from`.
inline void Place(std::string& segment, int from, int column, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(column - from);
  if (at >= segment.size()) return;
  segment.replace(at, std::min(text.size(), segment.size() - at), text.substr(0, segment.size() - at));
}

}  // namespace testing_support
