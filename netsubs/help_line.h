// SPDX-License-Identifier: MIT
// Row 25 holds the help line of whichever screen was shown last: blanks in columns 3 to 78
// and the text centred, white on blue. Columns 1, 2, 79 and 80 keep the backdrop.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit.h"

namespace netsubs {

void ShowHelpLine(ui::Toolkit& toolkit, std::string_view text);

// A message of the program's own, centred on row 25 in light red on black (white on black
// on a monochrome screen) until a key is pressed; then row 25 is as it was.
void ShowMessageUntilKey(ui::Toolkit& toolkit, std::string_view text);

// A question on row 25 in the colours of the messages above: true when the answer is a
// typed Y or y, false for any other key. Row 25 is as it was after.
bool AskYesOnRow25(ui::Toolkit& toolkit, std::string_view question);

// A line of text asked for on row 25, in the same colours: `label`, then a field of `width`
// that starts with `text` and takes printable ASCII as every field does. Enter or one of
// `again` ends it, once `accept` takes the text (it says why not itself; the field is then
// edited again); Esc gives nothing. Row 25 is as it was after.
std::optional<std::string> AskOnRow25(
    ui::Toolkit& toolkit, std::string_view label, std::string text, int width,
    std::initializer_list<ui::KeyCode> again = {},
    const std::function<bool(const std::string&)>& accept = [](const std::string&) { return true; });

// Another instance holds netsubs.dat (a sort, a save): said on row 25 where the list would
// have shown, rather than showing it empty.
void ShowListInUse(ui::Toolkit& toolkit);

}  // namespace netsubs
