// SPDX-License-Identifier: MIT
// The text-window toolkit the screens are written in: direct writes to the 80x25 cell
// buffer, windows that save and restore what lies under them, the cursor, keys, beeps,
// field input and the bar menu. It reports nothing: every operation just does its work.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/key_codes.h"
#include "terminal/key_event.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"
#include "ui/key_help.h"
#include "ui/menu_layout.h"

namespace ui {

// Settings shared by every EditText and EditNumber call.
struct FieldSettings {
  std::uint8_t pad_char = ' ';
  std::uint8_t fg = kWhite;
  std::uint8_t bg = kLightGrey;
  bool esc_allowed = true;
  std::bitset<256> ending_keys;
  // The help of the screen whose fields these are, shown on F1 and Alt-1; none: they are
  // refused as any other key.
  const KeyHelp* help = nullptr;

  bool IsEndingKey(KeyCode k) const { return ending_keys.test(k); }
};

// A topic of a bar menu: its text and the letter that chooses it, in either case, shown in
// the heading colour where it first stands in the text (0: none).
struct MenuTopic {
  std::string text;
  char hot_letter = 0;
};

// A bar menu's description: one topic a row. Topic numbers count from 1.
struct MenuSpec {
  std::string heading1;
  std::string heading2;
  std::vector<MenuTopic> topics;
  int left_column = 0;  // 0: centred on the screen
  int top_row = 1;
  // 5: a bar of 223 on top and a shadow; any other style has neither. The rule of 196
  // under the headings is drawn in every style whenever there is a heading.
  int box_style = 5;
  std::uint8_t heading_fg = kWhite;  // also the highlight bar's and the hot letters' foreground
  std::uint8_t highlight_bg = kLightGrey;
  std::uint8_t topic_fg = kLightGrey;
  std::uint8_t menu_bg = kBlue;
  std::uint8_t bar_fg = kWhite;  // the top bar, the rule and the marker
  int gap = 5;                   // columns left and right of the topics
  bool esc_allowed = false;
  const KeyHelp* help = nullptr;  // shown on F1 and Alt-1; none: they do nothing
};

// Where the menu of `menu` stands.
MenuLayout LayoutOf(const MenuSpec& menu);

// How a bar menu ends: chosen, or escaped (where Esc is allowed).
enum MenuCode : int { kMenuChosen = 0, kMenuEscaped = 1 };

struct MenuChoice {
  int pick;  // the topic the bar stands on
  MenuCode code;
};

// What a bar menu leaves on the screen: what it found there, or its panel.
enum class AfterMenu { kRestoreScreen, kKeepPanel };

// The beeps: the refusal in fields, and the record editor's at the first and last record.
constexpr int kRefusalBeepHertz = 500, kRefusalBeepMs = 50;
constexpr int kEndBeepHertz = 1400, kEndBeepMs = 30;

class Toolkit {
 public:
  explicit Toolkit(Terminal& terminal) : terminal_(terminal) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  bool IsMonochrome() const { return terminal_.IsMonochrome(); }

  // Text is code page 437 bytes. Writes clip at the right edge of the screen.
  void PutText(int column, int row, std::uint8_t fg, std::uint8_t bg, std::string_view text);
  void PutCentred(int row, std::uint8_t fg, std::uint8_t bg, std::string_view text);
  void FillArea(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg, std::uint8_t ch);
  void PaintArea(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg);

  // Saves the cells under the rectangle and the cursor position and shape, blanks the inside
  // in fg on bg and draws the border in `style` (0: blanks, 219: full blocks).
  void OpenWindow(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg, int style);
  // Puts back what the latest OpenWindow saved.
  void CloseWindow();
  int OpenWindowCount() const { return static_cast<int>(windows_.size()); }

  void CursorOn();  // underline
  void CursorOff();
  void CursorHalfBlock();  // insert mode
  void GotoXY(int column, int row);

  KeyEvent ReadKey() {
    if (when_shown_) {
      Present();
      std::exchange(when_shown_, nullptr)();
    }
    return terminal_.ReadKey(screen_);
  }
  // Work that the screen need not wait for: done once, when the next key is read, after
  // the cell buffer is on the terminal. It must not draw.
  void WhenShown(std::function<void()> work) { when_shown_ = std::move(work); }
  // Brings the terminal up to date with the cell buffer, before a step that may take long.
  void Present() { terminal_.Present(screen_); }
  void Beep(int hertz, int milliseconds) { terminal_.Beep(hertz, milliseconds); }

  FieldSettings field_settings;
  // The key that ended the latest field edit.
  KeyCode LastKey() const { return last_key_; }
  // Where the pointer stood when a click ended the latest field edit; nothing otherwise.
  std::optional<ScreenPosition> LastClick() const { return last_click_; }

  // Edit a field of `width` cells from column, row in place; the ending key is left for
  // LastKey.
  void EditText(int column, int row, int width, std::string& text);
  void EditNumber(int column, int row, int width, std::uint8_t& value, int minimum, int maximum);

  // The bar menu, with the bar on topic `pick` at first (the nearest topic when out of
  // range), until a topic is chosen or the menu escaped. A menu of no topics is escaped.
  MenuChoice RunMenu(const MenuSpec& menu, int pick, AfterMenu after);

 private:
  struct SavedWindow {
    SavedCells cells;
    Cursor cursor;
  };

  Terminal& terminal_;
  Screen screen_;
  std::vector<SavedWindow> windows_;
  void TakeEndingKey(const KeyEvent& ending);

  KeyCode last_key_ = 0;
  std::optional<ScreenPosition> last_click_;
  std::function<void()> when_shown_;
};

// Other field settings for as long as it lives; the toolkit's own come back after it.
class ScopedFieldSettings {
 public:
  ScopedFieldSettings(Toolkit& toolkit, const FieldSettings& settings)
      : toolkit_(toolkit), saved_(toolkit.field_settings) {
    toolkit.field_settings = settings;
  }
  ~ScopedFieldSettings() { toolkit_.field_settings = saved_; }
  ScopedFieldSettings(const ScopedFieldSettings&) = delete;
  ScopedFieldSettings& operator=(const ScopedFieldSettings&) = delete;

 private:
  Toolkit& toolkit_;
  FieldSettings saved_;
};

// The number field's refusal: the beep, then " Error! Value must be in the range MINIMUM
// to MAXIMUM - press a key " centred on the row below `field_row` (above it on the last
// row) until a key; the cells under it come back.
void RefuseOutOfRange(Toolkit& toolkit, int field_row, int minimum, int maximum);

// The column PutCentred writes `text` from.
int CentredColumn(std::string_view text);

// The decimal text of a number, nothing added.
std::string NumberText(std::int32_t value);

}  // namespace ui
