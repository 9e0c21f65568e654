// SPDX-License-Identifier: MIT
// The record editor: one net sub at a time in a form window.
#pragma once

#include <cstdint>

#include "netsubs/netsub_file.h"
#include "netsubs/netsub_record.h"
#include "ui/toolkit.h"

namespace netsubs {

// start < 0: the new, blank record after the last one. A start at or below the count
// opens on that record as stored; a larger start is taken as the new record.
// A visit of the editor on `netsubs` (NetSubList::NewVisit first).
void EditNetSubs(ui::Toolkit& toolkit, std::int32_t start, NetSubList& netsubs);
// The same on a list of its own.
inline void EditNetSubs(ui::Toolkit& toolkit, std::int32_t start) {
  NetSubList netsubs;
  EditNetSubs(toolkit, start, netsubs);
}

// The steps of the form, each leaving the key that ended it in toolkit.LastKey().

// Shows the record's three values and edits the fields until a record key (Esc, F2, F10,
// PgUp, PgDn, the right button) ends the edit.
void EditNetSubFields(ui::Toolkit& toolkit, NetSubRecord& record);
void EditNumberField(ui::Toolkit& toolkit, int column, int row, int width, std::uint8_t& value, int minimum,
                     int maximum);
void EditTextField(ui::Toolkit& toolkit, int column, int row, int width, ShortString<80>& text);
// Moves `field` (1..field_count) on by LastKey, wrapping at both ends.
void StepField(const ui::Toolkit& toolkit, int& field, int field_count);

}  // namespace netsubs
