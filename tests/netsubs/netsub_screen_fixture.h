// What the editor and listing tests share: a list of records in a fresh directory, a
// toolkit over a scripted terminal on the program's backdrop, and readers for what the
// screen shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "netsubs/main_menu_spec.h"
#include "netsubs/netsub_file.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"
#include "ui/toolkit.h"
#include "ui/screen_glyphs.h"

namespace testing_support {

inline netsubs::NetSubRecord MakeNetSub(std::uint8_t id, std::string_view sub, std::string_view comment) {
  netsubs::NetSubRecord record;
  netsubs::ClearNetSub(record);
  record.NetId = id;
  record.NetSub.Assign(sub);
  record.Comment.Assign(comment);
  return record;
}

// Record k of the numbered list: NetId k mod 256, "Sub k", "Comment k".
inline netsubs::NetSubRecord NumberedNetSub(int k) {
  return MakeNetSub(static_cast<std::uint8_t>(k % 256), "Sub " + std::to_string(k),
                    "Comment " + std::to_string(k));
}

inline std::vector<std::uint8_t> BytesOfRecords(const std::vector<netsubs::NetSubRecord>& records) {
  std::vector<std::uint8_t> bytes;
  for (const auto& record : records) {
    const auto span = netsubs::BytesOf(record);
    bytes.insert(bytes.end(), span.begin(), span.end());
  }
  return bytes;
}

inline std::vector<netsubs::NetSubRecord> NumberedNetSubs(int count) {
  std::vector<netsubs::NetSubRecord> records;
  for (int k = 0; k < count; ++k) records.push_back(NumberedNetSub(k));
  return records;
}

class NetSubScreenFixture {
 public:
  explicit NetSubScreenFixture(const std::vector<netsubs::NetSubRecord>& records) {
    WriteFileBytes("netsubs.dat", BytesOfRecords(records));
    netsubs::EnsureNetSubFile();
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

// `text` placed from `column` on a blank row segment of `width` cells starting at `from`.
inline void Place(std::string& segment, int from, int column, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(column - from);
  if (at >= segment.size()) return;
  segment.replace(at, std::min(text.size(), segment.size() - at), text.substr(0, segment.size() - at));
}

}  // namespace testing_support
