// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/joined.h"
#include "tests/support/national_letters.h"
#include "tests/support/screen_expectations.h"
#include "tests/support/scripted_terminal.h"
#include "ui/screen_glyphs.h"
#include "ui/toolkit.h"

namespace {

using testing_support::Joined;
using testing_support::RowText;
using testing_support::ScriptedTerminal;
using ui::KeyCode;
namespace key = ui::key;
namespace glyph = ui::glyph;

// One refusal in the form the scripted terminal records a beep: pitch first, then length.
const std::pair<int, int> kRefusal{ui::kRefusalBeepHertz, ui::kRefusalBeepMs};

std::vector<KeyCode> Keys(std::string_view typed) { return {typed.begin(), typed.end()}; }

// Each test gets a new toolkit on a new scripted terminal. An edit reads its keys from the
// terminal's queue, so the helpers queue them before they start the edit. Screens and beeps pile
// up over all the edits of one test, which is why the loops clear the beeps between rounds. Text
// fields stand at column 30 of row 11, number fields at column 30 of row 10.
class FieldInput : public ::testing::Test {
 protected:
  FieldInput() {
    // Shift-Tab is left out on purpose of this set: the key table below counts it among the
    // refused keys.
    toolkit.field_settings.ending_keys =
        testing_support::EndingKeys({key::kTab, key::kEnter, key::kDown});  // the rest as defaulted
    // A known background around the fields, so that a cell drawn outside a field's width shows up
    // as a difference.
    toolkit.FillArea(1, 1, 80, 25, 15, 1, glyph::kShade);
  }

  // The keys go behind those already waiting, so a test can push some itself first and let the
  // helper add the rest.
  void Script(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) terminal.Push(k);
  }
  // The text is a copy that the edit changes in place. What comes back is therefore what the field
  // stored, or the initial text if it stored nothing.
  std::string EditText(std::string text, int width, const std::vector<KeyCode>& keys) {
    Script(keys);
    toolkit.EditText(30, 11, width, text);
    return text;
  }
  // Edits a byte, but returns it as an int so that a failed check prints a number and not a
  // character. The default range is all that the byte can hold.
  int EditNumber(std::uint8_t value, const std::vector<KeyCode>& keys, int minimum = 0, int maximum = 255) {
    Script(keys);
    toolkit.EditNumber(30, 10, 3, value, minimum, maximum);
    return value;
  }
  // Compared with the whole list of beeps, so a sound too many fails as well as one missing.
  std::vector<std::pair<int, int>> Refusals(std::size_t n) { return std::vector(n, kRefusal); }

  // Declared before the toolkit, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  ScriptedTerminal terminal;
  ui::Toolkit toolkit{terminal};
};

struct TextCase {
  const char* what;
  std::string initial;
  int width;
  std::vector<KeyCode> keys;  // Enter is added at the end
  std::string stored;
  std::size_t refusals;
};

// An edit starts behind the last character and in overwrite mode. In "Left moves back" the cursor
// goes from behind the c to the b, and X replaces it: aXc. Insert mode does not carry over to the
// next edit: the row with Ins twice follows one that left it on, and still overwrites. A character
// dropped for lack of room makes no beep, unlike a refused key.
TEST_F(FieldInput, TextFieldKeys) {
  const std::vector<TextCase> cases{
      {"typing goes after the last character", "abc", 5, Keys("de"), "abcde", 0},
      {"typing overwrites", "abcde", 5, {key::kHome, 'X', 'Y'}, "XYcde", 0},
      {"Ins inserts", "abcde", 8, {key::kHome, key::kIns, 'X', 'Y'}, "XYabcde", 0},
      {"Ins twice overwrites again", "abc", 5, {key::kHome, key::kIns, key::kIns, 'X'}, "Xbc", 0},
      {"insert into a full field drops the character", "abcde", 5, {key::kHome, key::kIns, 'X'}, "abcde", 0},
      {"typing after a full field drops the character", "abcde", 5, Keys("X"), "abcde", 0},
      {"Left moves back", "abc", 5, {key::kLeft, key::kLeft, 'X'}, "aXc", 0},
      {"Left stops at the first place", "abc", 5, {key::kHome, key::kLeft, 'X'}, "Xbc", 0},
      {"Right stops after the last character",
       "abc",
       9,
       {key::kHome, key::kRight, key::kRight, key::kRight, key::kRight, 'X'},
       "abcX",
       0},
      {"End goes after the last character", "abc", 5, {key::kHome, key::kEnd, 'd'}, "abcd", 0},
      {"Del removes the character under the cursor", "abc", 5, {key::kHome, key::kDel}, "bc", 0},
      {"Del after the last character does nothing", "abc", 5, {key::kDel}, "abc", 0},
      {"Backspace removes the character before the cursor", "abc", 5, {key::kLeft, key::kBackspace}, "ac", 0},
      {"Backspace at the first place does nothing", "abc", 5, {key::kHome, key::kBackspace}, "abc", 0},
      {"Backspace after a full field removes its last character", "abcde", 5, {key::kBackspace}, "abcd", 0},
      {"Alt-D empties the field", "abc", 5, {key::kAltD, 'z'}, "z", 0},
      {"a longer text is cut to the width", "abcdefgh", 5, {}, "abcde", 0},
      {"keys that are neither characters nor ending keys are refused",
       "abc",
       5,
       {key::kShiftTab, 127, key::kMouseRight, key::kMouseLeft, key::kF1, 1},
       "abc",
       6},
      {"characters 32 to 126 are taken", "", 5, {' ', '~', '!'}, " ~!", 0},
      {"Ctrl-L (the terminal repaints) is no key", "abc", 5, {key::kRepaint, 'd', key::kRepaint}, "abcd", 0},
  };
  for (const TextCase& c : cases) {
    terminal.ClearBeeps();
    EXPECT_EQ(EditText(c.initial, c.width, Joined<KeyCode>({c.keys, {key::kEnter}})), c.stored) << c.what;
    EXPECT_EQ(terminal.beeps(), Refusals(c.refusals)) << c.what;
    // Shows that the added Enter ended the edit and no earlier key of the row did.
    EXPECT_EQ(toolkit.LastKey(), key::kEnter) << c.what;
  }
}

// Each letter is refused with the field's beep; it neither ends the edit nor edits the
// text, so the rest of the word follows in the same field.
TEST_F(FieldInput, TypedLettersOutsideAsciiAreRefusedAndActAsNoKey) {
  for (const char32_t letter : testing_support::kNationalLetters) {
    SCOPED_TRACE(static_cast<unsigned>(letter));
    terminal.ClearBeeps();
    // The queue becomes J, o, s, the letter, e, Enter, so the letter arrives in the middle of the
    // word. The number field gets 4, the letter, 2 in the same way and must give 42.
    terminal.Type("Jos");
    terminal.Push(ui::KeyEvent::Typed(letter));
    EXPECT_EQ(EditText("", 30, {'e', key::kEnter}), "Jose");
    EXPECT_EQ(toolkit.LastKey(), key::kEnter);
    terminal.Push('4');
    terminal.Push(ui::KeyEvent::Typed(letter));
    EXPECT_EQ(EditNumber(0, {'2', key::kEnter}), 42);
    EXPECT_EQ(toolkit.LastKey(), key::kEnter);
    // One beep from the text field and one from the number field.
    EXPECT_EQ(terminal.beeps(), Refusals(2));
  }
}

TEST_F(FieldInput, EscEndsWithoutStoringAndIsRefusedWhenNotAllowed) {
  // The text is wider than the field, yet comes back whole: Esc drops the x and also the cut to
  // five characters that Enter would have stored.
  EXPECT_EQ(EditText("a long stored text", 5, {key::kAltD, 'x', key::kEsc}), "a long stored text");
  EXPECT_EQ(toolkit.LastKey(), key::kEsc);
  EXPECT_EQ(RowText(toolkit.screen(), 11, 30, 34), "a lon") << "the field shows the kept text";

  toolkit.field_settings.esc_allowed = false;
  EXPECT_EQ(EditText("abc", 5, {key::kEsc, 'd', key::kTab}), "abcd");
  // The beeps were not cleared in between, so this also shows that the allowed Esc above made
  // none.
  EXPECT_EQ(terminal.beeps(), Refusals(1));
}

TEST_F(FieldInput, FieldShowsPaddedInFieldColoursWithTheCursorWhereTypingGoes) {
  toolkit.field_settings.pad_char = '_';
  toolkit.field_settings.fg = ui::kYellow;
  toolkit.field_settings.bg = ui::kGreen;
  // Hidden before the edit, so that the last check can tell whether the edit puts back the shape
  // it found.
  toolkit.CursorOff();
  EditText("ab", 6, {key::kIns, key::kHome, key::kEnter});

  ASSERT_EQ(terminal.snapshots().size(), 3u);
  // A screen is taken as its key is read, before the key acts. The underline at Ins is thus the
  // overwrite cursor, and the half block first shows at the next key, Home. Column 32 is the
  // field's 30 plus the two characters.
  const ui::Screen& entered = terminal.ScreenAtKey(key::kIns);
  EXPECT_EQ(RowText(entered, 11, 29, 37),
            glyph::Run(glyph::kShade) + "ab____" + glyph::Run(glyph::kShade, 2));
  for (int x = 30; x <= 35; ++x) {
    EXPECT_EQ(entered.At(x, 11).fg, ui::kYellow) << x;
    EXPECT_EQ(entered.At(x, 11).bg, ui::kGreen) << x;
  }
  EXPECT_EQ(entered.At(36, 11), (ui::Cell{glyph::kShade, 15, 1})) << "nothing drawn past the width";
  EXPECT_EQ(entered.cursor, (ui::Cursor{32, 11, ui::CursorShape::kUnderline}));
  EXPECT_EQ(terminal.ScreenAtKey(key::kHome).cursor, (ui::Cursor{32, 11, ui::CursorShape::kHalfBlock}));
  EXPECT_EQ(terminal.ScreenAtKey(key::kEnter).cursor, (ui::Cursor{30, 11, ui::CursorShape::kHalfBlock}));
  EXPECT_EQ(toolkit.screen().cursor.shape, ui::CursorShape::kHidden) << "the shape comes back";
}

TEST_F(FieldInput, NumberFieldShowsZeroEmptyAndTakesDigitsOnly) {
  // The a is refused between the digits without ending the edit, so 4 and 2 still join to 42.
  EXPECT_EQ(EditNumber(0, Joined<KeyCode>({Keys("4a2"), {key::kEnter}})), 42);
  EXPECT_EQ(RowText(terminal.snapshots()[0], 10, 30, 32), "   ");
  EXPECT_EQ(terminal.snapshots()[0].cursor.column, 30);
  EXPECT_EQ(terminal.beeps(), Refusals(1));
  EXPECT_EQ(RowText(toolkit.screen(), 10, 30, 32), "42 ");
}

// An emptied field keeps 42, but a typed 0 is stored, although zero is shown as blanks too: the
// two differ only in the value.
TEST_F(FieldInput, NumberFieldKeepsTheValueWhenEmptiedOrEscapedAndTakesATypedZero) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    int value;
    const char* shown;
  };
  const std::vector<Case> cases{
      {"emptied with Alt-D", {key::kAltD, key::kEnter}, 42, "42 "},
      {"emptied with Backspace", {key::kBackspace, key::kBackspace, key::kDown}, 42, "42 "},
      {"Esc", {key::kBackspace, '7', key::kEsc}, 42, "42 "},
      {"a typed 0", {key::kAltD, '0', key::kEnter}, 0, "   "},
      {"the width limits the digits", {key::kAltD, '1', '2', '3', '4', key::kEnter}, 123, "123"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditNumber(42, c.keys), c.value) << c.what;
    EXPECT_EQ(RowText(toolkit.screen(), 10, 30, 32), c.shown) << c.what;
  }
  // The fourth digit is dropped in silence, as in a full text field.
  EXPECT_TRUE(terminal.beeps().empty());
}

TEST_F(FieldInput, OutOfRangeShowsTheMessageBelowUntilAKeyThenEditingGoesOn) {
  // A copy, since the edit goes on to change the toolkit's own screen.
  const ui::Screen before = toolkit.screen();
  // '3' '0' '0' Enter: refused; 'x' dismisses the message; Backspace gives 30.
  EXPECT_EQ(EditNumber(7, {key::kAltD, '3', '0', '0', key::kEnter, 'x', key::kBackspace, key::kEnter}), 30);
  EXPECT_EQ(terminal.beeps(), Refusals(1)) << "the key that closes the message is not refused";

  // Eight keys, eight screens: the message reads its closing key from the same queue as the field.
  ASSERT_EQ(terminal.snapshots().size(), 8u);
  const ui::Screen& message = terminal.ScreenAtKey('x');
  const std::string text = " Error! Value must be in the range 0 to 255 - press a key ";
  ASSERT_EQ(text.size(), 58u);
  EXPECT_EQ(RowText(message, 11, 11, 68), text);
  // The expected cell borrows the character found, so this checks the colours alone; the text was
  // compared above.
  for (int x = 11; x <= 68; ++x) EXPECT_EQ(message.At(x, 11), (ui::Cell{message.At(x, 11).ch, 12, 0})) << x;
  EXPECT_EQ(message.At(10, 11), before.At(10, 11));
  EXPECT_EQ(message.At(69, 11), before.At(69, 11));
  const ui::Screen& after_message = terminal.ScreenAtKey(key::kBackspace);
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(after_message.At(x, 11), before.At(x, 11)) << "restored at " << x;
  EXPECT_EQ(RowText(after_message, 10, 30, 32), "300") << "the typed number stays for editing";
}

// Ctrl-L is a key pressed: it closes the message as any key does, and then the field
// takes it for no key.
TEST_F(FieldInput, CtrlLClosesTheRangeMessage) {
  const ui::Screen before = toolkit.screen();
  EXPECT_EQ(
      EditNumber(7, {key::kAltD, '3', '0', '0', key::kEnter, key::kRepaint, key::kBackspace, key::kEnter}),
      30);
  EXPECT_EQ(terminal.beeps(), Refusals(1));
  ASSERT_EQ(RowText(terminal.ScreenAtKey(key::kRepaint), 11, 11, 68),
            " Error! Value must be in the range 0 to 255 - press a key ");
  const ui::Screen& after_message = terminal.ScreenAtKey(key::kBackspace);
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(after_message.At(x, 11), before.At(x, 11)) << "restored at " << x;
}

TEST_F(FieldInput, RangeMessageIsWhiteOnBlackOnAMonochromeScreenAndNamesTheRange) {
  terminal.SetMonochrome(true);
  // 5 is below 10, so the first Tab brings the message instead of ending the edit. Esc only closes
  // it; then the field is emptied and the second Tab ends the edit with 15 kept.
  EXPECT_EQ(EditNumber(15, {key::kAltD, '5', key::kTab, key::kEsc, key::kAltD, key::kTab}, 10, 20), 15);
  const ui::Screen& message = terminal.ScreenAtKey(key::kEsc);
  const std::string text = " Error! Value must be in the range 10 to 20 - press a key ";
  EXPECT_EQ(RowText(message, 11, 11, 10 + static_cast<int>(text.size())), text);
  EXPECT_EQ(message.At(11, 11).fg, ui::kWhite);
  EXPECT_EQ(message.At(11, 11).bg, ui::kBlack);
  EXPECT_EQ(toolkit.LastKey(), key::kTab);
}

TEST_F(FieldInput, RangeMessageOfAFieldOnTheLastRowStandsAboveIt) {
  std::uint8_t value = 1;
  // The limit is checked on the number as typed: cut to a byte, 999 would be 231 and pass.
  // Emptying the field afterwards lets Enter end the edit with the old 1.
  terminal.Push({key::kAltD, '9', '9', '9', key::kEnter, 'x', key::kAltD, key::kEnter});
  // Called directly, as the fixture's helper always edits on row 10.
  toolkit.EditNumber(30, 25, 3, value, 0, 255);
  // Starts at column 12 because the message opens with a blank in column 11.
  EXPECT_EQ(RowText(terminal.ScreenAtKey('x'), 24, 12, 17), "Error!");
  EXPECT_EQ(value, 1);
}

}  // namespace
