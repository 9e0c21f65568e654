// SPDX-License-Identifier: MIT
// The decoder fed with the bytes real terminals send, through ncurses and the terminal
// descriptions of ncurses-term, with no terminal attached.
#include "terminal/keys.h"

#include <gtest/gtest.h>

#include "tests/support/key_bytes.h"

#include <clocale>
#include <string>
#include <vector>

namespace {

using testing_support::DecodeKeyBytes;
using ui::KeyCode;
using ui::KeyEvent;
namespace key = ui::key;
// Input that maps to no PC code still counts as one key, so the tables list it instead of leaving
// it out: "\x1b[99;9~x" must give this key and then a typed x, which shows that the sequence was
// swallowed up to its final byte and no further.
constexpr KeyCode kNone = key::kNoPcCode;
// Codes from 128 up are 128 plus the PC scan code: Alt-Q has scan code 16 and is written K(128 +
// 16).
constexpr KeyEvent K(KeyCode code) { return KeyEvent::Key(code); }
constexpr KeyEvent T(char32_t character) { return KeyEvent::Typed(character); }
// A click where the terminal's report puts it, counted from 1 as both count.
constexpr KeyEvent C(KeyCode button, int column, int row) { return KeyEvent::Click(button, {column, row}); }

// One run of input for one terminal. The whole list of keys is compared, in order, so an extra key
// fails a row just as a missing one does: a press and its release must add up to a single click.
struct Case {
  // The terminal description to decode by. It matters because terminals differ for the same key:
  // Home is "\x1bOH" in the xterm rows but "\x1b[1~" in the tmux and linux ones.
  const char* terminal;
  const char* what;
  // A hex escape in a literal takes in every hex digit that follows, so an ESC before such a
  // character has to be a literal of its own: "\x1b" "d" is two bytes, while "\x1bd" would be a
  // single escape. Before a letter such as q or M no split is needed.
  std::string bytes;
  std::vector<KeyEvent> keys;
  // The modifiers held while the bytes arrive. 0 means that nothing is held, which is not the same
  // as the -1 of rows that name no state.
  int shift_state = -1;
};

// Values for shift_state. The same bytes read differently under them: "\x1b[5~" on the linux
// terminal is PgUp with state 0 and Ctrl-PgUp with state 4.
constexpr int kConsoleShift = 1, kConsoleCtrl = 4;

// xterm and tmux send cursor keys in keypad-transmit form (ESC O), which ncurses asks for.
// clang-format off
const Case kCases[] = {
    {"xterm-256color", "F2 and F10", "\x1bOQ\x1b[21~", {K(key::kF2), K(key::kF10)}},
    {"xterm-256color", "paging", "\x1b[5~\x1b[6~", {K(key::kPgUp), K(key::kPgDn)}},
    {"xterm-256color", "Ctrl-PgUp and Ctrl-PgDn", "\x1b[5;5~\x1b[6;5~", {K(key::kCtrlPgUp), K(key::kCtrlPgDn)}},
    {"xterm-256color", "Shift-Tab", "\x1b[Z", {K(key::kShiftTab)}},
    {"xterm-256color", "Ins Del Home End", "\x1b[2~\x1b[3~\x1bOH\x1bOF", {K(key::kIns), K(key::kDel), K(key::kHome), K(key::kEnd)}},
    {"xterm-256color", "arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {K(key::kUp), K(key::kDown), K(key::kLeft), K(key::kRight)}},
    {"xterm-256color", "F1 and F9", "\x1bOP\x1b[20~", {K(key::kF1), K(195)}},
    {"xterm-256color", "Alt letters by scan code", "\x1b" "d\x1bq\x1bM", {K(key::kAltD), K(128 + 16), K(128 + 50)}},
    {"xterm-256color", "Alt-0 and Alt-2 stand in for F10 and F2", "\x1b" "0\x1b" "2", {K(key::kF10), K(key::kF2)}},
    {"xterm-256color", "characters, Backspace, Tab, Enter", "a\x7f\t\r", {T('a'), K(key::kBackspace), K(key::kTab), K(key::kEnter)}},
    {"xterm-256color", "Ctrl-C and Ctrl-Z are keys", "\x03\x1a", {K(3), K(26)}},
    {"xterm-256color", "a lone Esc", "\x1b", {K(key::kEsc)}},
    {"xterm-256color", "two Escs", "\x1b\x1b", {K(key::kEsc), K(key::kEsc)}},
    {"xterm-256color", "letters and box glyphs are typed characters, never the PC codes of their glyphs",
     "\xc3\xa9\xc3\x84\xc3\xa4\xe2\x95\x9d\xe2\x82\xac", {T(U'\u00e9'), T(U'\u00c4'), T(U'\u00e4'), T(U'\u255d'), T(U'\u20ac')}},
    // U+0107 and U+0112 have the numbers of ncurses' KEY_BACKSPACE and KEY_F(10).
    {"xterm-256color", "letters numbered as ncurses' own key codes", "\xc4\x87\xc4\x92", {T(U'\u0107'), T(U'\u0112')}},
    {"xterm-256color", "Alt-Backspace, as DEL and as Ctrl-H", "\x1b\x7f\x1b\x08", {K(key::kAltBackspace), K(key::kAltBackspace)}},
    {"xterm-256color", "an unknown sequence is swallowed whole", "\x1b[99;9~x\x1bOzy", {K(kNone), T('x'), K(kNone), T('y')}},
    {"xterm-256color", "Shift-, Ctrl- and Alt-F1 and F10", "\x1b[1;2P\x1b[21;2~\x1b[1;5P\x1b[21;5~\x1b[1;3P\x1b[21;3~",
     {K(key::kShiftF1), K(key::kShiftF1 + 9), K(key::kCtrlF1), K(key::kCtrlF1 + 9), K(key::kAltF1), K(key::kAltF1 + 9)}},
    {"xterm-256color", "Shift-F5 and Ctrl-F4", "\x1b[15;2~\x1b[1;5S", {K(key::kShiftF1 + 4), K(key::kCtrlF1 + 3)}},
    {"xterm-256color", "Ctrl with Left, Right, End, Home", "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[1;5H",
     {K(key::kCtrlLeft), K(key::kCtrlRight), K(key::kCtrlEnd), K(key::kCtrlHome)}},
    {"xterm-256color", "keypad 5 and keypad +", "\x1bOE\x1bOk", {K(key::kKeypad5), T('+')}},
    {"xterm-256color", "Alt-1 and Alt-8", "\x1b" "1\x1b" "8", {K(key::kAlt1), K(key::kAlt1 + 7)}},
    {"xterm-256color", "keys without a PC code: F11, F12, Ctrl-Up, Ctrl-Down, Alt-9, Shift-F11",
     "\x1b[23~\x1b[24~\x1b[1;5A\x1b[1;5B\x1b" "9\x1b[23;2~", {K(kNone), K(kNone), K(kNone), K(kNone), K(kNone), K(kNone)}},
    {"xterm-256color", "a byte that is no whole character, then Enter", "\xe9\r", {K(kNone), K(key::kEnter)}},
    {"xterm-256color", "a lone lead byte, then a letter and Tab", "\xc3" "a\t", {K(kNone), T('a'), K(key::kTab)}},
    {"xterm-256color", "a lead byte cut short by an arrow", "\xc3\x1bOB", {K(kNone), K(key::kDown)}},
    {"xterm-256color", "a lead byte at the end of the input", "\xc3", {K(kNone)}},
    {"xterm-256color", "Alt with a letter of no Alt code", "\x1b\xc3\xa9x", {K(kNone), T('x')}},
    {"xterm-256color", "the left button", "\x1b[<0;10;5M", {C(key::kLeftButton, 10, 5)}},
    {"xterm-256color", "a left click, press and release together", "\x1b[<0;10;5M\x1b[<0;10;5m", {C(key::kLeftButton, 10, 5)}},
    {"xterm-256color", "a click and a letter right after it", "\x1b[<0;10;5M\x1b[<0;10;5mc", {C(key::kLeftButton, 10, 5), T('c')}},
    {"xterm-256color", "the right button", "\x1b[<2;10;5M\x1b[<2;10;5m", {C(key::kRightButton, 10, 5)}},
    {"xterm-256color", "the wheel", "\x1b[<64;10;5M\x1b[<65;10;5M", {K(key::kMouseUp), K(key::kMouseDown)}},
    {"xterm-256color", "a move: the first report is the reference", "\x1b[<35;10;5M\x1b[<35;10;5M\x1b[<35;10;8M", {K(key::kMouseDown)}},
    {"xterm-256color", "the larger movement wins", "\x1b[<35;10;5M\x1b[<35;7;6M", {K(key::kMouseLeft)}},
    {"tmux-256color", "Ctrl-PgUp, Ctrl-PgDn, Shift-Tab", "\x1b[5;5~\x1b[6;5~\x1b[Z", {K(key::kCtrlPgUp), K(key::kCtrlPgDn), K(key::kShiftTab)}},
    {"tmux-256color", "Home and End", "\x1b[1~\x1b[4~", {K(key::kHome), K(key::kEnd)}},
    {"tmux-256color", "Alt-D", "\x1b" "d", {K(key::kAltD)}},
    {"tmux-256color", "a click in X10 form", "\x1b[M 0%", {C(key::kLeftButton, 16, 5)}},
    {"screen-256color", "Ctrl-PgUp and Ctrl-PgDn, not in its description", "\x1b[5;5~\x1b[6;5~", {K(key::kCtrlPgUp), K(key::kCtrlPgDn)}},
    {"screen-256color", "Shift-Tab and Alt-D", "\x1b[Z\x1b" "d", {K(key::kShiftTab), K(key::kAltD)}},
    {"screen-256color", "Shift-F1, Ctrl-F10, Ctrl-Left, not in its description", "\x1b[1;2P\x1b[21;5~\x1b[1;5D",
     {K(key::kShiftF1), K(key::kCtrlF1 + 9), K(key::kCtrlLeft)}},
    {"linux", "F2, F10, Home, End", "\x1b[[B\x1b[21~\x1b[1~\x1b[4~", {K(key::kF2), K(key::kF10), K(key::kHome), K(key::kEnd)}},
    {"linux", "Shift-Tab in either form", "\x1b\t\x1b[Z", {K(key::kShiftTab), K(key::kShiftTab)}},
    {"linux", "PgUp with Ctrl held", "\x1b[5~\x1b[6~", {K(key::kCtrlPgUp), K(key::kCtrlPgDn)}, kConsoleCtrl},
    {"linux", "PgUp with nothing held", "\x1b[5~\x1b[6~", {K(key::kPgUp), K(key::kPgDn)}, 0},
    {"linux", "Tab with Shift held", "\t", {K(key::kShiftTab)}, kConsoleShift},
    {"linux", "Alt-D", "\x1b" "d", {K(key::kAltD)}},
    {"linux", "Left, Home and F1 with Ctrl held", "\x1b[D\x1b[1~\x1b[[A", {K(key::kCtrlLeft), K(key::kCtrlHome), K(key::kCtrlF1)}, kConsoleCtrl},
    {"linux", "F11 and F20 with Shift held: Shift-F1 and Shift-F10", "\x1b[23~\x1b[34~", {K(key::kShiftF1), K(key::kShiftF1 + 9)}, kConsoleShift},
    {"linux", "F11 alone", "\x1b[23~", {K(kNone)}, 0},
};
// clang-format on

TEST(KeyDecoderTest, TerminalBytesGiveTheirPcCodes) {
  // This has to come before any decoding, since LC_CTYPE decides which bytes form a character:
  // "\xc3\xa9" is one typed letter here and two keys of no code in the C locale.
  std::setlocale(LC_CTYPE, "C.UTF-8");  // as the program runs in a UTF-8 locale
  for (const Case& c : kCases) {
    // All rows share one expectation, which doesn't stop the loop when it fails, so the trace is
    // what tells which row a failure belongs to.
    SCOPED_TRACE(std::string(c.terminal) + ": " + c.what);
    EXPECT_EQ(DecodeKeyBytes(c.terminal, c.bytes, c.shift_state), c.keys);
  }
}

// In the C locale no byte of 0x80 or more is a character: each is one key of no code, and
// the keys after it arrive as ever.
TEST(KeyDecoderTest, EightBitBytesInThePlainLocaleAreKeysOfNoCode) {
  std::setlocale(LC_CTYPE, "C");
  // Eight keys from eight bytes: the lone 0xE9 gives one key of no code, and 0xC3 0xA9, which
  // UTF-8 would join into one letter, gives two. Tab and Enter between and after them show that no
  // byte waits for a successor and swallows it.
  EXPECT_EQ(DecodeKeyBytes("xterm-256color", "Caf\xe9\t\xc3\xa9\r"),
            (std::vector<KeyEvent>{T('C'), T('a'), T('f'), K(kNone), K(key::kTab), K(kNone), K(kNone),
                                   K(key::kEnter)}));
  // The locale belongs to the whole process, so it is set back for tests that run later in it.
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A setting counts only if the whole text is a number, not negative and within range; otherwise
// the default applies. So "10ms" is not read as 10, and 99999999999 is refused as it exceeds a
// 32-bit int. "0" is a valid setting and must not be mistaken for an absent one.
TEST(KeyDecoderTest, EscDelayComesFromEscDelayWhenItIsANumber) {
  const struct {
    const char* setting;
    int ms;
  } cases[] = {{nullptr, ui::kEscDelayMs},
               {"", ui::kEscDelayMs},
               {"250", 250},
               {"0", 0},
               {"abc", ui::kEscDelayMs},
               {"10ms", ui::kEscDelayMs},
               {"-5", ui::kEscDelayMs},
               {"99999999999", ui::kEscDelayMs}};
  for (const auto& c : cases) {
    // The null setting gets a label of its own, which also tells it from the empty string, whose
    // trace is blank.
    SCOPED_TRACE(c.setting != nullptr ? c.setting : "(unset)");
    EXPECT_EQ(ui::EscDelayOf(c.setting), c.ms);
  }
  // The rows above compare with the constant itself and would pass whatever its value; this line
  // alone holds the default to a minimum.
  EXPECT_GE(ui::kEscDelayMs, 100);  // a sequence split by 60 ms on the way is still one key
}

// Letters give 128 plus their scan code in either case, as 'L' with 38 shows. Digits run on from
// kAlt1, which is 248, so Alt-8 is 248 + 7 = 255.
TEST(KeyDecoderTest, AltKeysCoverTheLettersAndDigits) {
  EXPECT_EQ(ui::AltKeyOf(U'a'), 128 + 30);
  EXPECT_EQ(ui::AltKeyOf(U'L'), 128 + 38);
  EXPECT_EQ(ui::AltKeyOf(U'p'), 128 + 25);
  EXPECT_EQ(ui::AltKeyOf(U'1'), key::kAlt1);
  EXPECT_EQ(ui::AltKeyOf(U'8'), 255);
  // No code is an empty optional, not a number. Alt-9 would follow Alt-8 as 256 but has no code,
  // and in the table above the decoder reports it as kNone.
  for (char32_t c : {U'9', U'-', U'\u00e4'}) EXPECT_FALSE(ui::AltKeyOf(c).has_value());
}

}  // namespace
