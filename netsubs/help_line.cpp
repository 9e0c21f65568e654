// SPDX-License-Identifier: MIT
#include "netsubs/help_line.h"

namespace netsubs {

void ShowHelpLine(ui::Toolkit& toolkit, std::string_view text) {
  constexpr int kRow = 25;
  toolkit.FillArea(3, kRow, 78, kRow, ui::kWhite, ui::kBlue, ' ');
  toolkit.PutCentred(kRow, ui::kWhite, ui::kBlue, text);
}

}  // namespace netsubs
