// SPDX-License-Identifier: MIT
#include "netsubs/help_line.h"

#include <string>

#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {
// Paints the help line directly on row 25 and lays messages, questions and text prompts over it.
// Each of those opens a one-row window, waits for keys and closes the window before returning, so
// the row underneath comes back. The calls block until the operator answers.
constexpr int kRow = 25;

std::uint8_t MessageColour(const ui::Toolkit& toolkit) {
  return toolkit.IsMonochrome() ? ui::kWhite : ui::kLightRed;
}

// Row 25 lies outside every screen's window, so a message gets a window of its own.
void OpenRow25(ui::Toolkit& toolkit) {
  toolkit.OpenWindow(3, kRow, 78, kRow, MessageColour(toolkit), ui::kBlack, 0);
}

}  // namespace

void ShowHelpLine(ui::Toolkit& toolkit, std::string_view text) {
  toolkit.FillArea(3, kRow, 78, kRow, ui::kWhite, ui::kBlue, ' ');
  toolkit.PutCentred(kRow, ui::kWhite, ui::kBlue, text);
}

void ShowMessageUntilKey(ui::Toolkit& toolkit, std::string_view text) {
  OpenRow25(toolkit);
  toolkit.PutCentred(kRow, MessageColour(toolkit), ui::kBlack, text);
  toolkit.GotoXY(ui::CentredColumn(text), kRow);  // where a screen reader starts reading
  toolkit.ReadKey();
  toolkit.CloseWindow();
}

bool AskYesOnRow25(ui::Toolkit& toolkit, std::string_view question) {
  OpenRow25(toolkit);
  toolkit.PutCentred(kRow, MessageColour(toolkit), ui::kBlack, question);
  toolkit.CursorOff();
  toolkit.GotoXY(ui::CentredColumn(question), kRow);  // where a screen reader starts reading
  ui::KeyEvent answer = toolkit.ReadKey();
  while (answer.IsKey(ui::key::kRepaint)) answer = toolkit.ReadKey();  // a repaint answers nothing
  toolkit.CloseWindow();
  const auto typed = answer.TextCharacter();
  return typed == 'Y' || typed == 'y';
}

std::optional<std::string> AskOnRow25(ui::Toolkit& toolkit, std::string_view label, std::string text,
                                      int width, std::initializer_list<ui::KeyCode> again,
                                      const std::function<bool(const std::string&)>& accept) {
  ui::FieldSettings settings = toolkit.field_settings;
  // Ending keys inherited from the calling screen are dropped, so that only Enter and those in
  // `again` end this field.
  settings.ending_keys.reset();
  for (const ui::KeyCode k : again) settings.ending_keys.set(k);
  settings.ending_keys.set(ui::key::kEnter);
  settings.esc_allowed = true;
  settings.help = nullptr;
  const ui::ScopedFieldSettings prompt(toolkit, settings);

  OpenRow25(toolkit);
  // Centres label and field as one block: a label of 10 and a width of 20 give 40 - 15 = 25, so
  // the field starts at column 35.
  const int column = 40 - (static_cast<int>(label.size()) + width) / 2;
  toolkit.PutText(column, kRow, MessageColour(toolkit), ui::kBlack, label);
  std::optional<std::string> answer;
  do {
    toolkit.EditText(column + static_cast<int>(label.size()), kRow, width, text);
    // Esc is tested before `accept` runs, so a cancelled text is never judged and `answer` stays
    // empty.
    if (toolkit.LastKey() == ui::key::kEsc) break;
    // A refused text stays in `text` for the next edit; an accepted empty one still ends the loop,
    // since `answer` then holds a value.
    if (accept(text)) answer = text;
  } while (!answer);
  toolkit.CloseWindow();
  return answer;
}

void ShowListInUse(ui::Toolkit& toolkit) {
  ShowMessageUntilKey(toolkit, NetSubFileOnDisk() + " is in use by another program - press a key");
}

}  // namespace netsubs
