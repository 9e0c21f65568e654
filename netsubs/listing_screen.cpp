// SPDX-License-Identifier: MIT
// The listing pages through netsubs.dat ten records at a time. Each page, and the look
// after each key, is one open of the file: the count, then the page's records, read under
// one shared lock and closed before the key is awaited. So a file that changes while the
// listing waits is shown as it is now, and no file stays open between two keys. A page
// that finds the list held by another instance says so on row 25 and ends the listing. The record counter is
// as wide as a record number, so a file of any length lists to its last record.
#include "netsubs/listing_screen.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "netsubs/help_line.h"
#include "netsubs/netsub_file.h"
#include "ui/screen_glyphs.h"

namespace netsubs {
namespace {

namespace glyph = ui::glyph;

constexpr int kLinesPerPage = 10;
constexpr int kFirstLineRow = 8;  // page line i stands on row kFirstLineRow - 1 + i

constexpr int kHeadingColumn = 4, kHeadingRow = 6;
constexpr int kNetIdColumn = 5;
constexpr int kNetSubColumn = 9;
constexpr int kCommentColumn = 39;

constexpr std::string_view kHelpText =
    "Press any key for next page, <PgUp> for Previous page, <ESC> to Abort";

std::string HeadingText() {
  return "  # " + glyph::Run(glyph::kVerticalLine) + "   Net Sub" + std::string(23, ' ') + "Comment";
}

std::string RuleText() {
  // The branch stands under the heading's vertical line.
  return glyph::Run(glyph::kHorizontalLine, 4) + glyph::Run(glyph::kUpwardBranch) +
         glyph::Run(glyph::kHorizontalLine, 69);
}

void DrawFrame(ui::Toolkit& toolkit) {
  toolkit.CursorOff();
  toolkit.OpenWindow(3, 5, 78, 19, ui::kWhite, ui::kBlue, glyph::kFullBlock);
  toolkit.PutText(kHeadingColumn, kHeadingRow, ui::kWhite, ui::kBlue, HeadingText());
  toolkit.PutText(4, 7, ui::kWhite, ui::kBlue, RuleText());
  ShowHelpLine(toolkit, kHelpText);
}

void DrawRecordLine(ui::Toolkit& toolkit, int line, const NetSubRecord& record) {
  const int row = kFirstLineRow - 1 + line;
  toolkit.PutText(kNetIdColumn, row, ui::kLightGrey, ui::kBlue, ui::NumberText(record.NetId));
  toolkit.PutText(kNetSubColumn, row, ui::kLightGrey, ui::kBlue, record.NetSub.view());
  toolkit.PutText(kCommentColumn, row, ui::kLightGrey, ui::kBlue, record.Comment.view());
}

// The first record of the page before the one just shown, whose records run up to
// `next` - 1 on lines 1 to `line` - 1. From the first page it is the first page again.
std::int32_t PreviousPageStart(std::int32_t next, int line) {
  if (next <= kLinesPerPage) return 0;
  // A page that began off the tens (the file grew while a short page waited) would
  // step back past record 0; it goes to the start instead.
  return std::max<std::int32_t>(0, next - line - 9);
}

// Record lines are written in full, so a Net Sub or Comment longer than its column runs
// over the frame's right edge into columns 79 and 80. The frame column and the strip
// beyond it are kept as they stand once the frame is drawn and put back before the next
// page and when the listing closes.
ui::SavedCells StripAtRightEdge(const ui::Screen& screen) {
  return ui::SavedCells(screen, 78, kFirstLineRow, ui::kColumns, kFirstLineRow + kLinesPerPage - 1);
}

}  // namespace

void ListNetSubs(ui::Toolkit& toolkit, NetSubList& netsubs) {
  netsubs.NewVisit();
  DrawFrame(toolkit);
  const ui::SavedCells right_edge = StripAtRightEdge(toolkit.screen());
  NetSubRecord record;
  ClearNetSub(record);
  std::int32_t next = 0;
  int line = 1;  // the line after the last one shown
  for (bool first_page = true;; first_page = false) {
    {
      const dos::RecordFile list = OpenNetSubFileToRead(netsubs);
      // A list that another instance holds (a sort) would list as empty: that is said instead.
      if (list.IsLockedElsewhere()) {
        ShowListInUse(toolkit);
        break;
      }
      const std::int32_t count = NetSubCountOf(list);
      // After a key: the listing ends where the list as it is now has no page left.
      if (!first_page) {
        if (next >= count) break;
        toolkit.PaintArea(4, 8, 77, 18, ui::kBlue, ui::kBlue);
      }
      for (line = 1; next < count && line <= kLinesPerPage; ++line, ++next) {
        ReadNetSubFrom(list, next, record);
        DrawRecordLine(toolkit, line, record);
      }
    }
    // The cursor, hidden, on the page's first record line (the heading on an empty
    // page), for screen readers and braille displays, which follow it.
    if (line > 1)
      toolkit.GotoXY(kNetIdColumn, kFirstLineRow);
    else
      toolkit.GotoXY(kHeadingColumn, kHeadingRow);
    // Any key or typed character but Esc and PgUp pages on.
    const ui::KeyEvent key = toolkit.ReadKey();
    right_edge.RestoreTo(toolkit.screen());
    if (key.IsKey(ui::key::kEsc)) break;
    if (key.IsKey(ui::key::kPgUp)) next = PreviousPageStart(next, line);
  }
  toolkit.CloseWindow();
  toolkit.CursorOn();
}

}  // namespace netsubs
