// SPDX-License-Identifier: MIT
// The record editor shows one record of netsubs.dat at a time in a form window. The
// record number n runs from 0 to the count, n equal to the count being the new record
// after the last; the count is asked afresh whenever it decides something, so the
// editor never works from a stale idea of the file.
//
// A save that fails is never silent: the editor beeps, says why on row 25 until a key,
// and stays on the same record with what was typed, so nothing is lost without a word.
#include "netsubs/record_editor.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "netsubs/help_line.h"
#include "netsubs/netsub_file.h"
#include "ui/screen_glyphs.h"

namespace netsubs {
namespace {

namespace key = ui::key;
namespace glyph = ui::glyph;

constexpr int kLabelColumn = 20;
constexpr int kValueColumn = 30;

// The form's fields in walk order. A text field edits the record's string that `text`
// names; the number field edits NetId.
enum class FieldKind { kNumber, kText };
struct FormField {
  int row;
  std::string_view label;
  FieldKind kind;
  int width;
  ShortString<80> NetSubRecord::*text;
};
constexpr std::array<FormField, 3> kFields{{
    {10, "   Net ID", FieldKind::kNumber, 3, nullptr},
    {11, "  Net Sub", FieldKind::kText, 30, &NetSubRecord::NetSub},
    {12, "  Comment", FieldKind::kText, 30, &NetSubRecord::Comment},
}};
constexpr int kFieldCount = static_cast<int>(kFields.size());
constexpr int kFirstFieldRow = kFields.front().row, kLastFieldRow = kFields.back().row;

// The keys that end the editing of a record, as against moving between its fields.
constexpr std::array<ui::KeyCode, 6> kRecordKeys{key::kEsc,  key::kF2,   key::kF10,
                                                 key::kPgUp, key::kPgDn, key::kRightButton};

bool IsRecordKey(ui::KeyCode k) {
  return std::find(kRecordKeys.begin(), kRecordKeys.end(), k) != kRecordKeys.end();
}

std::string HelpText() {
  return glyph::Run(glyph::kUpArrow) + glyph::Run(glyph::kDownArrow) +
         " keys move bar. <F2> saves,<F10> save & quit. <PgUp>,<PgDn> change record";
}

void DrawWindow(ui::Toolkit& toolkit) {
  toolkit.OpenWindow(18, 6, 60, 17, ui::kWhite, ui::kBlue, 0);
  toolkit.FillArea(18, 7, 18, 17, ui::kDarkGrey, ui::kBlack, glyph::kShade);
  toolkit.FillArea(18, 16, 59, 17, ui::kDarkGrey, ui::kBlack, glyph::kShade);
  toolkit.PutText(18, 6, ui::kWhite, ui::kBlue, glyph::Run(glyph::kShade));
  toolkit.PutText(60, 17, ui::kWhite, ui::kBlue, glyph::Run(glyph::kShade));
  toolkit.FillArea(19, 7, 60, 16, ui::kWhite, ui::kBlue, ' ');
  toolkit.FillArea(19, 6, 60, 6, ui::kWhite, ui::kBlue, glyph::kUpperHalfBlock);
  toolkit.FillArea(19, 9, 60, 9, ui::kWhite, ui::kBlue, glyph::kHorizontalLine);
  toolkit.PutCentred(7, ui::kWhite, ui::kBlue, "Korvanta Tessaringovale");
  for (const FormField& field : kFields)
    toolkit.PutText(kLabelColumn, field.row, ui::kWhite, ui::kBlue, field.label);
}

// Each value in full from the value column, a long stored string past the window's edge.
std::string ValueText(const FormField& field, const NetSubRecord& record) {
  if (field.kind == FieldKind::kNumber) return ui::NumberText(record.NetId);
  return std::string((record.*field.text).view());
}

void EditField(ui::Toolkit& toolkit, const FormField& field, NetSubRecord& record) {
  if (field.kind == FieldKind::kNumber)
    EditNumberField(toolkit, kValueColumn, field.row, field.width, record.NetId, 0, 255);
  else
    EditTextField(toolkit, kValueColumn, field.row, field.width, record.*field.text);
}

// Cut to 11 characters: with six-digit numbers the count loses its last digit.
std::string PositionText(std::int32_t n, std::int32_t count) {
  return (ui::NumberText(n) + "/" + ui::NumberText(count)).substr(0, 11);
}

void DrawRecordLine(ui::Toolkit& toolkit, std::int32_t n) {
  toolkit.PutCentred(8, ui::kWhite, ui::kBlue, "  Record # " + PositionText(n, NetSubCount()) + "  ");
}

// A stored Net Sub or Comment longer than its field (written by other software) shows in
// full, past the window's right edge; the window does not cover that strip, so the editor
// keeps it itself and puts it back when it closes.
ui::SavedCells StripBeyondWindow(const ui::Screen& screen) {
  return ui::SavedCells(screen, 61, kFirstFieldRow, ui::kColumns, kLastFieldRow);
}

void EndBeep(ui::Toolkit& toolkit) { toolkit.Beep(ui::kEndBeepHertz, ui::kEndBeepMs); }

// Row 25 is outside the editor's window, so the message gets a window of its own that
// gives the help line back once a key is pressed.
void ShowSaveFailure(ui::Toolkit& toolkit, std::string_view reason) {
  const std::uint8_t fg = toolkit.IsMonochrome() ? ui::kWhite : ui::kLightRed;
  EndBeep(toolkit);
  toolkit.OpenWindow(3, 25, 78, 25, fg, ui::kBlack, 0);
  toolkit.PutCentred(25, fg, ui::kBlack, "Record not saved: " + std::string(reason) + " - press a key");
  toolkit.ReadKey();
  toolkit.CloseWindow();
}

// Record numbers and the count are signed 32-bit, so the count stops at INT32_MAX. A record
// saved at that number could never be counted, and in a file that already holds more
// records than that it is a stored record the count cannot show: the editor saves nothing
// there, and so never steps past it.
constexpr std::int32_t kFirstUncountedRecord = INT32_MAX;
constexpr std::string_view kRecordLimitReason = "record number limit reached";

// Where the editor stands: record n of the file, or the new record after the last one.
struct Position {
  std::int32_t n = 0;
  bool is_new = true;  // n was the count when the editor came to it
};

// The new record is appended at the end as the file stands when it is saved, so that a
// record another instance added meanwhile is not written over; it then has its number.
bool SaveRecord(ui::Toolkit& toolkit, Position& at, const NetSubRecord& record) {
  if ((at.is_new ? NetSubCount() : at.n) >= kFirstUncountedRecord) {
    ShowSaveFailure(toolkit, kRecordLimitReason);
    return false;
  }
  const dos::IoResult saved = at.is_new ? AppendNetSub(record, at.n) : WriteNetSub(at.n, record);
  if (!saved.ok()) {
    ShowSaveFailure(toolkit, dos::ErrorText(saved.error));
    return false;
  }
  at.is_new = false;
  return true;
}

void MoveToRecord(Position& at, std::int32_t target, NetSubRecord& record) {
  at.n = target;
  at.is_new = target >= NetSubCount();
  ClearNetSub(record);
  ReadNetSub(at.n, record);
}

// Acts on the key that ended the fields; true when the editor is done.
bool HandleRecordKey(ui::Toolkit& toolkit, Position& at, NetSubRecord& record) {
  switch (toolkit.LastKey) {
    case key::kF2:
      if (SaveRecord(toolkit, at, record)) MoveToRecord(at, at.n + 1, record);
      return false;
    case key::kF10: return SaveRecord(toolkit, at, record);
    case key::kPgDn:
      if (at.is_new || NetSubCount() <= at.n)
        EndBeep(toolkit);
      else if (SaveRecord(toolkit, at, record))
        MoveToRecord(at, at.n + 1, record);
      return false;
    case key::kPgUp:
      // The new record after the last is not in the file, so leaving it upwards drops it.
      if (at.n <= 0)
        EndBeep(toolkit);
      else if (at.is_new || SaveRecord(toolkit, at, record))
        MoveToRecord(at, at.n - 1, record);
      return false;
    default:  // Esc and the right button leave without writing
      return true;
  }
}

}  // namespace

void StepField(const ui::Toolkit& toolkit, int& field, int field_count) {
  switch (toolkit.LastKey) {
    case key::kUp:
    case key::kMouseUp: field = field == 1 ? field_count : field - 1; break;
    case key::kEnter:
    case key::kTab:
    case key::kDown:
    case key::kMouseDown:
    case key::kLeftButton: field = field == field_count ? 1 : field + 1; break;
    default: break;
  }
}

void EditNumberField(ui::Toolkit& toolkit, int column, int row, int width, std::uint8_t& value, int minimum,
                     int maximum) {
  toolkit.CursorOn();
  toolkit.EditNumber(column, row, width, value, minimum, maximum);
  // The field shows 0 as empty while it is edited; once left, the value is written out.
  if (value == 0) toolkit.PutText(column, row, ui::kLightGrey, ui::kBlue, "0");
  toolkit.PaintArea(column, row, column + width, row, ui::kLightGrey, ui::kBlue);
  toolkit.CursorOff();
}

void EditTextField(ui::Toolkit& toolkit, int column, int row, int width, ShortString<80>& text) {
  toolkit.CursorOn();
  // A longer stored text (from other software) is cut to the field on entry; Esc leaves
  // the stored text as it was, every other ending key stores what the field holds.
  std::string working(text.view().substr(0, static_cast<std::size_t>(width)));
  toolkit.EditText(column, row, width, working);
  if (toolkit.LastKey != key::kEsc) text.Assign(working);
  toolkit.PaintArea(column, row, column + width, row, ui::kLightGrey, ui::kBlue);
  toolkit.CursorOff();
}

void EditNetSubFields(ui::Toolkit& toolkit, NetSubRecord& record) {
  int field = 1;
  toolkit.FillArea(29, 10, 59, 16, ui::kBlue, ui::kBlue, ' ');
  for (const FormField& f : kFields)
    toolkit.PutText(kValueColumn, f.row, ui::kLightGrey, ui::kBlue, ValueText(f, record));
  do {
    EditField(toolkit, kFields[static_cast<std::size_t>(field - 1)], record);
    StepField(toolkit, field, kFieldCount);
  } while (!IsRecordKey(toolkit.LastKey));
}

void EditNetSubs(ui::Toolkit& toolkit, std::int32_t start) {
  const ui::SavedCells strip = StripBeyondWindow(toolkit.screen());
  DrawWindow(toolkit);
  ShowHelpLine(toolkit, HelpText());
  NetSubRecord record;
  ClearNetSub(record);
  Position at{NetSubCount(), true};
  if (start >= 0 && start < at.n) MoveToRecord(at, start, record);
  bool done = false;
  while (!done) {
    DrawRecordLine(toolkit, at.n);
    EditNetSubFields(toolkit, record);
    done = HandleRecordKey(toolkit, at, record);
  }
  toolkit.CloseWindow();
  strip.RestoreTo(toolkit.screen());
}

}  // namespace netsubs
