// SPDX-License-Identifier: MIT
#include "netsubs/help_line.h"

#include <string>

#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {
constexpr int kRow = 25;
}  // namespace

void ShowHelpLine(ui::Toolkit& toolkit, std::string_view text) {
  toolkit.FillArea(3, kRow, 78, kRow, ui::kWhite, ui::kBlue, ' ');
  toolkit.PutCentred(kRow, ui::kWhite, ui::kBlue, text);
}

void ShowMessageUntilKey(ui::Toolkit& toolkit, std::string_view text) {
  const std::uint8_t fg = toolkit.IsMonochrome() ? ui::kWhite : ui::kLightRed;
  // Row 25 lies outside every screen's window, so the message gets a window of its own.
  toolkit.OpenWindow(3, kRow, 78, kRow, fg, ui::kBlack, 0);
  toolkit.PutCentred(kRow, fg, ui::kBlack, text);
  toolkit.GotoXY(ui::CentredColumn(text), kRow);  // where a screen reader starts reading
  toolkit.ReadKey();
  toolkit.CloseWindow();
}

void ShowListInUse(ui::Toolkit& toolkit) {
  ShowMessageUntilKey(toolkit, NetSubFileOnDisk() + " is in use by another program - press a key");
}

}  // namespace netsubs
