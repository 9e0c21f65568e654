// SPDX-License-Identifier: MIT
// Row 25 holds the help line of whichever screen was shown last: blanks in columns 3 to 78
// and the text centred, white on blue. Columns 1, 2, 79 and 80 keep the backdrop.
#pragma once

#include <string_view>

#include "ui/toolkit.h"

namespace netsubs {

void ShowHelpLine(ui::Toolkit& toolkit, std::string_view text);

}  // namespace netsubs
