// SPDX-License-Identifier: MIT
// Row 25 holds the help line of whichever screen was shown last: blanks in columns 3 to 78
// and the text centred, white on blue. Columns 1, 2, 79 and 80 keep the backdrop.
#pragma once

#include <string_view>

#include "ui/toolkit.h"

namespace netsubs {

void ShowHelpLine(ui::Toolkit& toolkit, std::string_view text);

// A message of the program's own, centred on row 25 in light red on black (white on black
// on a monochrome screen) until a key is pressed; then row 25 is as it was.
void ShowMessageUntilKey(ui::Toolkit& toolkit, std::string_view text);

// Another instance holds netsubs.dat (a sort, a save): said on row 25 where the list would
// have shown, rather than showing it empty.
void ShowListInUse(ui::Toolkit& toolkit);

}  // namespace netsubs
