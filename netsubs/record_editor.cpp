// SPDX-License-Identifier: MIT
// The record editor shows one record of netsubs.dat at a time in a form window. The
// record number n runs from 0 to the count, n equal to the count being the new record
// after the last; the count is asked afresh whenever it decides something, so the
// editor never works from a stale idea of the file.
//
// A save that fails is never silent: the editor beeps, says why on row 25 until a key,
// and stays on the same record with what was typed, so nothing is lost without a word.
//
// Another instance may change the list while this one waits for a key, so a save is a
// compare-and-write: a record the user did not change is not written at all (nor
// flushed), and a changed one is written only while the file still holds the record as
// it was read. Otherwise a stale copy would overwrite the other instance's edit, or,
// after a sort there, a record would be lost and another doubled.
#include "netsubs/record_editor.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "netsubs/help_line.h"
#include "netsubs/netsub_deletion.h"
#include "netsubs/netsub_file.h"
#include "netsubs/netsub_find.h"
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
// The editor's own keys beyond those: fields refuse them elsewhere, so the editor makes
// them end a field for as long as it runs.
constexpr std::array<ui::KeyCode, 5> kListKeys{key::kF7, key::kAlt7, key::kF8, key::kAlt8, key::kCtrlG};

bool IsRecordKey(ui::KeyCode k) {
  return std::ranges::find(kRecordKeys, k) != kRecordKeys.end() ||
         std::ranges::find(kListKeys, k) != kListKeys.end();
}

// clang-format off
constexpr auto kEditorKeys = std::to_array<ui::KeyHelpRow>({
    {"Down, Tab, Enter / Up",  "next / previous field, round the three"},
    {"Left, Right, Home, End", "move in the field"},
    {"Ins",                    "switches between overwrite and insert"},
    {"Del, Backspace",         "delete under the cursor, before it"},
    {"Alt-D",                  "empties the field"},
    {"F2, Alt-2",              "saves, goes on to the next record"},
    {"F10, Alt-0",             "saves and leaves"},
    {"PgUp, PgDn",             "previous, next record, saving a stored one"},
    {"F7, Alt-7",              "finds a text in Net Sub or Comment"},
    {"Ctrl-G",                 "goes to a record by its number (#N at F7)"},
    {"F8, Alt-8",              "deletes this record once Y is pressed"},
    {"Esc",                    "leaves; a change to this record is dropped"},
    {"Mouse up, down",         "previous, next field"},
    {"Left button",            "the field clicked; elsewhere the next"},
    {"Right button",           "leaves as Esc does"},
    {"Ctrl-L",                 "draws the screen again"},
    {"F1, Alt-1",              "this help"},
});
// clang-format on
constexpr ui::KeyHelp kEditorHelp{"Keys of the editor", kEditorKeys};
static_assert(ui::KeyHelpFits(kEditorHelp), "the editor's keys do not fit the help window");

// The program's field settings with the editor's own keys and its help, while it runs.
ui::FieldSettings EditorFieldSettings(const ui::FieldSettings& program) {
  ui::FieldSettings settings = program;
  for (const ui::KeyCode k : kListKeys) settings.ending_keys.set(k);
  settings.help = &kEditorHelp;
  return settings;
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

// A stored Net Sub or Comment longer than its field (written by other software) shows in
// full, past the window's right edge; the window does not cover that strip, so the editor
// keeps it itself and puts it back when it closes.
ui::SavedCells StripBeyondWindow(const ui::Screen& screen) {
  return ui::SavedCells(screen, 61, kFirstFieldRow, ui::kColumns, kLastFieldRow);
}

void EndBeep(ui::Toolkit& toolkit) { toolkit.Beep(ui::kEndBeepHertz, ui::kEndBeepMs); }

void ShowSaveFailure(ui::Toolkit& toolkit, std::string_view reason) {
  EndBeep(toolkit);
  ShowMessageUntilKey(toolkit, "Record not saved: " + std::string(reason) + " - press a key");
}

// Record numbers and the count are signed 32-bit, so the count stops at INT32_MAX. A record
// saved at that number could never be counted, and in a file that already holds more
// records than that it is a stored record the count cannot show: the editor saves nothing
// there, and so never steps past it.
constexpr std::int32_t kFirstUncountedRecord = INT32_MAX;
constexpr std::string_view kRecordLimitReason = "record number limit reached";
constexpr std::string_view kChangedReason = "changed by another program";

// Where the editor stands: record n of the file, or the new record after the last one,
// whose number is always the count. The count is the one seen at the last look at the
// list, which every key makes.
struct Position {
  std::int32_t n = 0;
  std::int32_t count = 0;
  bool is_new = true;
  NetSubRecord as_read{};    // the stored record as read: a save writes only over that
  bool stale = false;        // a save found it changed elsewhere: the next record key shows it anew
  bool unconfirmed = false;  // a save may not have reached the disk: it is saved again, changed or not
};

constexpr std::int32_t kNewRecord = -1;

// One look at the list, through one open: the count, and record `target` read into
// `record` (kNewRecord, or a number at or past the count, for the new record). A list that
// another instance holds is said so, and the editor stays where it was; false then.
bool MoveToRecord(ui::Toolkit& toolkit, NetSubList& netsubs, Position& at, std::int32_t target,
                  NetSubRecord& record, bool say_in_use = true) {
  const dos::RecordFile list = OpenNetSubFileToRead(netsubs);
  if (list.IsLockedElsewhere() && say_in_use) {
    ShowListInUse(toolkit);
    return false;
  }
  at = Position{};
  at.count = NetSubCountOf(list);
  at.is_new = target == kNewRecord || target >= at.count;
  at.n = at.is_new ? at.count : target;
  ClearNetSub(record);
  if (!at.is_new) ReadNetSubFrom(list, at.n, record);
  at.as_read = record;
  return true;
}

// A key that does not move still shows the count as it is now.
void LookAtCount(NetSubList& netsubs, Position& at) {
  const dos::RecordFile list = OpenNetSubFileToRead(netsubs);
  if (list.IsLockedElsewhere()) return;
  at.count = NetSubCountOf(list);
  if (at.is_new) at.n = at.count;
}

bool IsUnchanged(const Position& at, const NetSubRecord& record) {
  return std::ranges::equal(BytesOf(record), BytesOf(at.as_read));
}

// After a save that could not be taken back, what the file holds at n is the record as
// read: a retry then writes over it, and an append that stayed is never made twice.
void TakeStoredAsRead(NetSubList& netsubs, Position& at) {
  NetSubRecord stored;
  ClearNetSub(stored);
  const dos::RecordFile list = OpenNetSubFileToRead(netsubs);
  at.count = NetSubCountOf(list);
  at.is_new = at.n >= at.count;
  if (at.is_new)
    at.n = at.count;
  else
    ReadNetSubFrom(list, at.n, stored);
  at.as_read = stored;
  at.unconfirmed = !at.is_new;
}

// True when the editor may move on: the record is saved, or there was nothing to save.
// A stored record the user did not change is not written at all; one that changed is
// written only over the record as it was read. The new record is appended at the end as
// the file stands when it is saved, so a record another instance added is kept.
bool SaveRecord(ui::Toolkit& toolkit, NetSubList& netsubs, Position& at, NetSubRecord& record) {
  if (at.stale) {  // the record as it stands now replaces what was typed
    MoveToRecord(toolkit, netsubs, at, at.n, record);
    return false;
  }
  if (!at.is_new && !at.unconfirmed && IsUnchanged(at, record)) return true;
  if ((at.is_new ? at.count : at.n) >= kFirstUncountedRecord) {
    ShowSaveFailure(toolkit, kRecordLimitReason);
    return false;
  }
  const NetSubSave saved =
      at.is_new ? AppendNetSub(netsubs, record, at.n) : ReplaceNetSub(netsubs, at.n, at.as_read, record);
  using Outcome = NetSubSave::Outcome;
  switch (saved.outcome) {
    case Outcome::kSaved:
      at.is_new = at.unconfirmed = false;
      at.as_read = record;
      return true;
    case Outcome::kNotSaved: ShowSaveFailure(toolkit, dos::ErrorText(saved.error)); break;
    case Outcome::kChangedElsewhere:
      ShowSaveFailure(toolkit, kChangedReason);
      at.stale = true;
      break;
    case Outcome::kMayBeSaved:
      EndBeep(toolkit);
      ShowMessageUntilKey(
          toolkit, "Record may be saved: " + std::string(dos::ErrorText(saved.error)) + " - press a key");
      TakeStoredAsRead(netsubs, at);
      break;
  }
  return false;
}

// Before the editor leaves a record for a find, a go-to or a deletion, the record is
// dealt with as PgDn deals with it: a changed stored record is saved (over the record as
// read), an unchanged one is not written. The new record is added as F2 adds it once
// something was typed into it, so that nothing typed is lost; left blank, it is not.
bool LeaveRecord(ui::Toolkit& toolkit, NetSubList& netsubs, Position& at, NetSubRecord& record) {
  if (at.is_new && !at.stale && IsUnchanged(at, record)) return true;
  return SaveRecord(toolkit, netsubs, at, record);
}

constexpr int kPromptWidth = 30;  // as wide as the text fields

// A record number the prompt may take: 0 to the count, the count being the new record.
// Out of range, the number field's refusal, and the prompt is edited again.
bool InRangeOrRefused(ui::Toolkit& toolkit, const Position& at, std::int32_t n) {
  if (n <= at.count) return true;
  ui::RefuseOutOfRange(toolkit, 25, 0, at.count);
  return false;
}

bool GoToRecord(ui::Toolkit& toolkit, NetSubList& netsubs, Position& at, NetSubRecord& record,
                std::int32_t n) {
  return LeaveRecord(toolkit, netsubs, at, record) && MoveToRecord(toolkit, netsubs, at, n, record);
}

// Ctrl-G: the number of the record to show, as the record line counts.
bool AskAndGoTo(ui::Toolkit& toolkit, NetSubList& netsubs, Position& at, NetSubRecord& record) {
  LookAtCount(netsubs, at);
  std::optional<std::int32_t> n;
  const std::string label = "Go to record (0 to " + ui::NumberText(at.count) + "): ";
  const auto asked = AskOnRow25(toolkit, label, "", kPromptWidth, {}, [&](const std::string& text) {
    n = RecordNumberIn(text, false);
    return !n || InRangeOrRefused(toolkit, at, *n);  // no number: nothing to go to
  });
  return asked && n && GoToRecord(toolkit, netsubs, at, record, *n);
}

// F7: the next record after this one whose Net Sub or Comment holds the text, wrapping
// once round the list; "#N" goes to record N. The prompt starts empty and names the text
// looked for last, which Enter or F7 on the empty prompt finds again: the next one.
bool AskAndFind(ui::Toolkit& toolkit, NetSubList& netsubs, Position& at, NetSubRecord& record,
                std::string& last_text) {
  LookAtCount(netsubs, at);
  const std::string label = last_text.empty() ? "Find: " : "Find [" + last_text + "]: ";
  const auto asked =
      AskOnRow25(toolkit, label, "", kPromptWidth, {key::kF7, key::kAlt7}, [&](const std::string& text) {
        const auto n = RecordNumberIn(text, true);
        return !n || InRangeOrRefused(toolkit, at, *n);
      });
  if (!asked) return false;
  if (const auto n = RecordNumberIn(*asked, true)) return GoToRecord(toolkit, netsubs, at, record, *n);
  if (!asked->empty()) last_text = *asked;
  if (last_text.empty() || !LeaveRecord(toolkit, netsubs, at, record)) return false;
  const dos::RecordFile list = OpenNetSubFileToRead(netsubs);
  if (list.IsLockedElsewhere()) {
    ShowListInUse(toolkit);
    return false;
  }
  const std::optional<std::int32_t> found = FindNetSub(list, at.is_new ? 0 : at.n + 1, last_text);
  if (!found) {
    ShowMessageUntilKey(toolkit, "Not found: " + last_text + " - press a key");
    return false;
  }
  return MoveToRecord(toolkit, netsubs, at, *found, record);
}

// F8: after a Y, the record shown goes from the list (backed up first) and the editor
// shows the record that now stands at its place, or the new record when it was the last.
// Refused, the list is as it was and the editor stays where it is.
bool AskAndDelete(ui::Toolkit& toolkit, NetSubList& netsubs, Position& at, NetSubRecord& record) {
  LookAtCount(netsubs, at);
  if (at.is_new) {
    EndBeep(toolkit);
    return false;
  }
  const std::string question =
      "Delete record " + ui::NumberText(at.n) + " of " + ui::NumberText(at.count) + "? (Y/N)";
  if (!AskYesOnRow25(toolkit, question) || !LeaveRecord(toolkit, netsubs, at, record)) return false;
  const NetSubDeletion deleted = DeleteNetSub(netsubs, at.n, at.as_read);
  if (!deleted.ok()) {
    EndBeep(toolkit);
    ShowMessageUntilKey(toolkit, "Record not deleted: " + ReasonOf(deleted) + " - press a key");
    // As after a refused save: the next record key shows the record as it now stands.
    at.stale = deleted.outcome != NetSubDeletion::Outcome::kInUse;
    return false;
  }
  return MoveToRecord(toolkit, netsubs, at, at.n, record, false);
}

// Acts on the key that ended the fields; true when the editor is done.
bool HandleRecordKey(ui::Toolkit& toolkit, NetSubList& netsubs, Position& at, NetSubRecord& record,
                     std::string& find_text) {
  bool moved = false;
  switch (toolkit.LastKey()) {
    case key::kF2:
      moved =
          SaveRecord(toolkit, netsubs, at, record) && MoveToRecord(toolkit, netsubs, at, at.n + 1, record);
      break;
    case key::kF10:
      if (SaveRecord(toolkit, netsubs, at, record)) return true;
      break;
    case key::kPgDn:
      if (at.is_new)
        EndBeep(toolkit);
      else
        moved =
            SaveRecord(toolkit, netsubs, at, record) && MoveToRecord(toolkit, netsubs, at, at.n + 1, record);
      break;
    case key::kPgUp:
      // The new record after the last is not in the file, so leaving it upwards drops it;
      // it goes to the last record as the file stands now.
      if (at.is_new) LookAtCount(netsubs, at);
      if (at.n <= 0)
        EndBeep(toolkit);
      else
        moved = (at.is_new || SaveRecord(toolkit, netsubs, at, record)) &&
                MoveToRecord(toolkit, netsubs, at, at.n - 1, record);
      break;
    case key::kF7:
    case key::kAlt7: moved = AskAndFind(toolkit, netsubs, at, record, find_text); break;
    case key::kCtrlG: moved = AskAndGoTo(toolkit, netsubs, at, record); break;
    case key::kF8:
    case key::kAlt8: moved = AskAndDelete(toolkit, netsubs, at, record); break;
    default:  // Esc and the right button leave without writing
      return true;
  }
  if (!moved) LookAtCount(netsubs, at);
  return false;
}

// The field whose label or value a left click that ended the edit was on; elsewhere the
// click steps to the next field as before.
std::optional<int> ClickedField(const ui::Toolkit& toolkit) {
  if (toolkit.LastKey() != key::kLeftButton || !toolkit.LastClick()) return std::nullopt;
  const ui::ScreenPosition where = *toolkit.LastClick();
  for (int f = 0; f < kFieldCount; ++f) {
    const FormField& field = kFields[static_cast<std::size_t>(f)];
    if (where.row == field.row && where.column >= kLabelColumn && where.column < kValueColumn + field.width)
      return f + 1;
  }
  return std::nullopt;
}

void DrawRecordLine(ui::Toolkit& toolkit, const Position& at) {
  toolkit.PutCentred(8, ui::kWhite, ui::kBlue, "  Record # " + PositionText(at.n, at.count) + "  ");
}

}  // namespace

void StepField(const ui::Toolkit& toolkit, int& field, int field_count) {
  switch (toolkit.LastKey()) {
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
  if (toolkit.LastKey() != key::kEsc) text.Assign(working);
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
    if (const auto clicked = ClickedField(toolkit))
      field = *clicked;
    else
      StepField(toolkit, field, kFieldCount);
  } while (!IsRecordKey(toolkit.LastKey()));
}

void EditNetSubs(ui::Toolkit& toolkit, std::int32_t start, NetSubList& netsubs) {
  netsubs.NewVisit();
  const ui::SavedCells strip = StripBeyondWindow(toolkit.screen());
  DrawWindow(toolkit);
  ShowHelpLine(toolkit, HelpText());
  const ui::ScopedFieldSettings editor_keys(toolkit, EditorFieldSettings(toolkit.field_settings));
  NetSubRecord record;
  Position at;
  std::string find_text;
  // A list held by another instance is said so; after the key it is looked at again.
  const std::int32_t first = start >= 0 ? start : kNewRecord;
  if (!MoveToRecord(toolkit, netsubs, at, first, record))
    MoveToRecord(toolkit, netsubs, at, first, record, false);
  bool done = false;
  while (!done) {
    DrawRecordLine(toolkit, at);
    EditNetSubFields(toolkit, record);
    done = HandleRecordKey(toolkit, netsubs, at, record, find_text);
  }
  toolkit.CloseWindow();
  strip.RestoreTo(toolkit.screen());
}

}  // namespace netsubs
