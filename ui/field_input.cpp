// SPDX-License-Identifier: MIT
// Field input: a one-line editor drawn straight into the cell buffer.
//
// The text and the number field share one key loop; they differ only in which characters
// they take and in whether an ending key may end the edit (the number field keeps the
// user in the field while the typed value is out of range). The cursor is placed where
// the next character goes, so the terminal shows it there while it waits for a key.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "ui/toolkit.h"

namespace ui {
namespace {

// The edit in progress. `cursor` counts from the field's first cell and runs from 0 to
// the text's length, so it may stand on the cell after a full field.
struct FieldEdit {
  std::string text;
  std::size_t width = 0;
  std::size_t cursor = 0;
  bool insert = false;
};

struct FieldPlace {
  int column;
  int row;
};

void MoveLeft(FieldEdit& e) {
  if (e.cursor > 0) --e.cursor;
}
void MoveRight(FieldEdit& e) {
  if (e.cursor < e.text.size()) ++e.cursor;
}
void MoveHome(FieldEdit& e) { e.cursor = 0; }
void MoveEnd(FieldEdit& e) { e.cursor = e.text.size(); }
void ToggleInsert(FieldEdit& e) { e.insert = !e.insert; }
void DeleteUnder(FieldEdit& e) {
  if (e.cursor < e.text.size()) e.text.erase(e.cursor, 1);
}
void DeleteBefore(FieldEdit& e) {
  if (e.cursor == 0) return;
  --e.cursor;
  e.text.erase(e.cursor, 1);
}
void EmptyField(FieldEdit& e) {
  e.text.clear();
  e.cursor = 0;
}

struct EditingKey {
  KeyCode key;
  void (*apply)(FieldEdit&);
};

constexpr std::array<EditingKey, 8> kEditingKeys{{
    {key::kLeft, MoveLeft},
    {key::kRight, MoveRight},
    {key::kHome, MoveHome},
    {key::kEnd, MoveEnd},
    {key::kIns, ToggleInsert},
    {key::kDel, DeleteUnder},
    {key::kBackspace, DeleteBefore},
    {key::kAltD, EmptyField},
}};

bool ApplyEditingKey(FieldEdit& edit, KeyCode key) {
  const auto found = std::find_if(kEditingKeys.begin(), kEditingKeys.end(),
                                  [key](const EditingKey& k) { return k.key == key; });
  if (found == kEditingKeys.end()) return false;
  found->apply(edit);
  return true;
}

// A character that has no room (a full field in insert mode, or the cursor after a full
// field) is dropped.
void TypeCharacter(FieldEdit& edit, char c) {
  if (!edit.insert && edit.cursor < edit.text.size()) {
    edit.text[edit.cursor++] = c;
  } else if (edit.text.size() < edit.width) {
    edit.text.insert(edit.cursor++, 1, c);
  }
}

// A text field takes every character that reaches a field: printable ASCII alone
// (KeyEvent::TextCharacter).
bool TakesAnyCharacter(char) { return true; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void DrawField(Toolkit& toolkit, FieldPlace place, std::size_t width, const std::string& text) {
  std::string shown = text.substr(0, width);
  shown.resize(width, static_cast<char>(toolkit.field_settings.pad_char));
  toolkit.PutText(place.column, place.row, toolkit.field_settings.fg, toolkit.field_settings.bg, shown);
}

void ShowCursor(Toolkit& toolkit, FieldPlace place, const FieldEdit& edit) {
  toolkit.GotoXY(place.column + static_cast<int>(edit.cursor), place.row);
  if (edit.insert)
    toolkit.CursorHalfBlock();
  else
    toolkit.CursorOn();
}

void Refuse(Toolkit& toolkit) { toolkit.Beep(kRefusalBeepHertz, kRefusalBeepMs); }

// Runs the field's keys until an ending key that `may_end` takes, or an allowed Esc.
// Returns that key as it came, a click with where it was. Typed characters only ever type
// (or are refused); only keys end the edit or edit the text.
template <typename Takes, typename MayEnd>
KeyEvent RunFieldKeys(Toolkit& toolkit, FieldPlace place, FieldEdit& edit, Takes takes, MayEnd may_end) {
  const FieldSettings& settings = toolkit.field_settings;
  for (;;) {
    DrawField(toolkit, place, edit.width, edit.text);
    ShowCursor(toolkit, place, edit);
    const KeyEvent event = toolkit.ReadKey();
    if (event.IsTyped()) {
      const auto typed = event.TextCharacter();
      if (typed && takes(*typed))
        TypeCharacter(edit, *typed);
      else
        Refuse(toolkit);
      continue;
    }
    const KeyCode key = *event.PcCode();
    if (key == key::kRepaint) continue;  // the terminal has repainted; no refusal
    if (settings.IsEndingKey(key)) {
      if (may_end(edit.text)) return event;
    } else if (key == key::kEsc && settings.esc_allowed) {
      return event;
    } else if (settings.help != nullptr && IsHelpKey(key)) {
      ShowKeyHelp(toolkit, *settings.help);
    } else if (!ApplyEditingKey(edit, key)) {
      Refuse(toolkit);
    }
  }
}

// Saturates well above any field's range so that a long run of digits cannot overflow.
long long ValueOfDigits(const std::string& digits) {
  constexpr long long kCeiling = 1'000'000'000'000LL;
  long long value = 0;
  for (char c : digits) value = std::min(kCeiling, value * 10 + (c - '0'));
  return value;
}

std::string RangeMessage(int minimum, int maximum) {
  return " Error! Value must be in the range " + NumberText(minimum) + " to " + NumberText(maximum) +
         " - press a key ";
}

// The message stands centred on the row below the field (above it on the last row) until
// a key is pressed, in a window of its own that gives the cells under it back.
void ShowRangeMessage(Toolkit& toolkit, int field_row, int minimum, int maximum) {
  const std::string message = RangeMessage(minimum, maximum);
  const int row = field_row < kRows ? field_row + 1 : field_row - 1;
  const int first = std::max(1, 40 - static_cast<int>(message.size()) / 2);
  const int last = first + static_cast<int>(message.size()) - 1;
  const std::uint8_t fg = toolkit.IsMonochrome() ? kWhite : kLightRed;
  toolkit.OpenWindow(first, row, last, row, fg, kBlack, 0);
  toolkit.PutText(first, row, fg, kBlack, message);
  toolkit.GotoXY(first, row);  // the cursor on the message while it stands
  toolkit.ReadKey();
  toolkit.CloseWindow();
}

std::string NumberFieldText(std::uint8_t value) { return value == 0 ? std::string() : NumberText(value); }

}  // namespace

void RefuseOutOfRange(Toolkit& toolkit, int field_row, int minimum, int maximum) {
  Refuse(toolkit);
  ShowRangeMessage(toolkit, field_row, minimum, maximum);
}

void Toolkit::TakeEndingKey(const KeyEvent& ending) {
  last_key_ = *ending.PcCode();
  last_click_ = ending.Where();
}

void Toolkit::EditText(int column, int row, int width, std::string& text) {
  const CursorShape shape_before = screen_.cursor.shape;
  const FieldPlace place{column, row};
  FieldEdit edit;
  edit.width = static_cast<std::size_t>(std::max(width, 0));
  edit.text = text.substr(0, edit.width);
  edit.cursor = edit.text.size();

  TakeEndingKey(RunFieldKeys(*this, place, edit, TakesAnyCharacter, [](const std::string&) { return true; }));
  if (field_settings.IsEndingKey(last_key_)) text = edit.text;
  DrawField(*this, place, edit.width, text);
  screen_.cursor.shape = shape_before;
}

void Toolkit::EditNumber(int column, int row, int width, std::uint8_t& value, int minimum, int maximum) {
  // The value is a byte, so no range reaches beyond 0..255.
  minimum = std::max(minimum, 0);
  maximum = std::min(maximum, 255);
  const CursorShape shape_before = screen_.cursor.shape;
  const FieldPlace place{column, row};
  FieldEdit edit;
  edit.width = static_cast<std::size_t>(std::max(width, 0));
  edit.text = NumberFieldText(value).substr(0, edit.width);
  edit.cursor = edit.text.size();

  const auto in_range = [&](const std::string& digits) {
    if (digits.empty()) return true;
    const long long typed = ValueOfDigits(digits);
    if (typed >= minimum && typed <= maximum) return true;
    RefuseOutOfRange(*this, row, minimum, maximum);
    return false;
  };
  TakeEndingKey(RunFieldKeys(*this, place, edit, IsDigit, in_range));
  // An emptied field keeps the value.
  if (field_settings.IsEndingKey(last_key_) && !edit.text.empty())
    value = static_cast<std::uint8_t>(ValueOfDigits(edit.text));
  DrawField(*this, place, edit.width, NumberFieldText(value));
  screen_.cursor.shape = shape_before;
}

}  // namespace ui
