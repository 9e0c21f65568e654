// SPDX-License-Identifier: MIT
// The help window is drawn as the editor's window is: a top edge of upper half blocks, a
// white-on-blue panel with its title over a rule, and a shadow down the left side and
// along the bottom. The two corners the shadow leaves out keep what lay there.
#include "ui/key_help.h"

#include "ui/screen_glyphs.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr int kKeysColumnOffset = 3;  // from the shadow column
constexpr std::string_view kPrompt = "Press any key to go back";

int CentredIn(int left, int right, std::string_view text) {
  return left + (right - left + 1 - static_cast<int>(text.size())) / 2;
}

}  // namespace

void ShowKeyHelp(Toolkit& toolkit, const KeyHelp& help) {
  const KeyHelpPlace at = KeyHelpPlaceOf(static_cast<int>(help.rows.size()));
  const int panel_left = at.left + 1;
  const Cell top_corner = toolkit.screen().At(at.left, at.top);
  const Cell bottom_corner = toolkit.screen().At(at.right, at.bottom);

  toolkit.OpenWindow(at.left, at.top, at.right, at.bottom, kWhite, kBlue, 0);
  toolkit.CursorOff();
  toolkit.FillArea(at.left, at.top + 1, at.left, at.bottom, kDarkGrey, kBlack, glyph::kShade);
  toolkit.FillArea(at.left, at.bottom, at.right - 1, at.bottom, kDarkGrey, kBlack, glyph::kShade);
  toolkit.screen().At(at.left, at.top) = top_corner;
  toolkit.screen().At(at.right, at.bottom) = bottom_corner;
  toolkit.FillArea(panel_left, at.top + 1, at.right, at.bottom - 1, kWhite, kBlue, ' ');
  toolkit.FillArea(panel_left, at.top, at.right, at.top, kWhite, kBlue, glyph::kUpperHalfBlock);
  const int title_column = CentredIn(panel_left, at.right, help.title);
  toolkit.PutText(title_column, at.top + 1, kWhite, kBlue, help.title);
  toolkit.GotoXY(title_column, at.top + 1);  // where a screen reader starts reading
  toolkit.FillArea(panel_left, at.top + 2, at.right, at.top + 2, kWhite, kBlue, glyph::kHorizontalLine);

  const int keys_column = at.left + kKeysColumnOffset;
  const int text_column = keys_column + kKeyHelpKeysWidth + 2;
  int row = at.top + 3;
  for (const KeyHelpRow& line : help.rows) {
    toolkit.PutText(keys_column, row, kWhite, kBlue, line.keys);
    toolkit.PutText(text_column, row, kLightGrey, kBlue, line.does);
    ++row;
  }
  toolkit.PutText(CentredIn(panel_left, at.right, kPrompt), at.bottom - 1, kLightGrey, kBlue, kPrompt);

  toolkit.ReadKey();
  toolkit.CloseWindow();
}

}  // namespace ui
