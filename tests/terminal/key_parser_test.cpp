// SPDX-License-Identifier: MIT
// The key parser fed units of input and "nothing more came", with no terminal and no
// clock: what each run of input reads as.
#include "terminal/key_parser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using ui::DecodedInput;
using ui::InputUnit;
using ui::KeyCode;
using ui::KeyEvent;
namespace key = ui::key;

// Library codes of this table's own, as a terminal library would hand them over.
constexpr int kLibF1 = 300, kLibPgUp = 301, kLibBackspace = 302, kLibPlus = 303, kLibUnbound = 304;
constexpr int kLibShiftedF1 = 310;  // the console's Shift-F1 to Shift-F10: 310 to 319
constexpr int kLibResize = 400;

ui::KeyTable Table(ui::ShiftStateProbe probe = nullptr) {
  ui::KeyTable table;
  table.bindings = {{kLibF1, key::kF1},
                    {kLibPgUp, key::kPgUp},
                    {kLibBackspace, key::kBackspace},
                    {kLibPlus, '+'},
                    {kLibShiftedF1, key::kNoPcCode}};
  table.backspace_key = kLibBackspace;
  table.console_shifted_f1 = kLibShiftedF1;
  table.probe = probe;
  return table;
}

// A script of input: bytes, a key or an event by the library's code, or a pause (no
// unit within the wait the parser asked for).
struct Unit {
  enum Kind { kBytes, kKey, kEvent, kPause } kind;
  std::string bytes;
  int code = 0;
};
Unit B(std::string bytes) { return {Unit::kBytes, std::move(bytes)}; }
Unit L(int code) { return {Unit::kKey, "", code}; }
Unit E(int code) { return {Unit::kEvent, "", code}; }
const Unit kPause{Unit::kPause, ""};

std::string Name(const DecodedInput& input) {
  if (input.kind == DecodedInput::Kind::kNone) return "none";
  if (input.key.IsTyped()) return "typed " + std::to_string(static_cast<int>(input.key.Character()));
  return "key " + std::to_string(*input.key.PcCode());
}
std::string K(KeyCode code) { return "key " + std::to_string(code); }
std::string T(char32_t c) { return "typed " + std::to_string(static_cast<int>(c)); }

// Feeds the script as KeyDecoder does: a unit the parser did not use is fed again, and
// an event between keys is the feeder's own ("event N"). A pause in a key ends it; the
// script ends with one.
std::vector<std::string> Parse(ui::KeyParser& parser, std::vector<Unit> script) {
  script.push_back(kPause);
  std::vector<std::string> read;
  const auto feed = [&](InputUnit unit) {
    for (;;) {
      if (parser.Idle() && unit.kind == InputUnit::Kind::kEvent) {
        read.push_back("event " + std::to_string(unit.value));
        return;
      }
      const ui::KeyParser::Step step = parser.Feed(unit);
      if (step.decoded) read.push_back(Name(*step.decoded));
      if (step.unit_used) return;
    }
  };
  for (const Unit& u : script) {
    switch (u.kind) {
      case Unit::kBytes:
        for (const char c : u.bytes) feed({InputUnit::Kind::kByte, static_cast<unsigned char>(c)});
        break;
      case Unit::kKey: feed({InputUnit::Kind::kKey, u.code}); break;
      case Unit::kEvent: feed({InputUnit::Kind::kEvent, u.code}); break;
      case Unit::kPause:
        if (!parser.Idle()) read.push_back(Name(parser.NothingMore()));
        break;
    }
  }
  return read;
}

struct Case {
  const char* what;
  std::vector<Unit> script;
  std::vector<std::string> read;
};

TEST(KeyParserTest, ReadsEachRunOfInputAsItsKeys) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const std::string kEventResize = "event " + std::to_string(kLibResize);
  // clang-format off
  const Case cases[] = {
      {"a letter, a control key, Backspace as DEL and as Ctrl-H", {B("a\x03\x7f\x08")},
       {T(U'a'), K(3), K(key::kBackspace), K(key::kBackspace)}},
      {"a key by the library's code; one bound to a character types it", {L(kLibF1), L(kLibPlus)},
       {K(key::kF1), T(U'+')}},
      {"a key bound to nothing is a key of no use", {L(kLibUnbound)}, {K(key::kNoPcCode)}},
      {"a lone Esc: nothing came at once", {B("\x1b"), kPause}, {K(key::kEsc)}},
      {"Esc and Esc: the first alone, the second begins a key", {B("\x1b\x1b"), kPause},
       {K(key::kEsc), K(key::kEsc)}},
      {"Esc and a letter is Alt with it, by the letter's scan code", {B("\x1bx\x1bX\x1b" "2")},
       {K(128 + 45), K(128 + 45), K(key::kF2)}},
      {"Esc and a character of no Alt key", {B("\x1b;")}, {K(key::kNoPcCode)}},
      {"Esc and Backspace as a byte or a key", {B("\x1b\x7f"), B("\x1b"), L(kLibBackspace)},
       {K(key::kAltBackspace), K(key::kAltBackspace)}},
      {"Esc and a key is the key", {B("\x1b"), L(kLibF1)}, {K(key::kF1)}},
      {"Esc and a resize: Esc, then the resize", {B("\x1b"), E(kLibResize), B("a")},
       {K(key::kEsc), kEventResize, T(U'a')}},
      {"an unknown CSI sequence is swallowed up to its final byte", {B("\x1b[1;9Xa")},
       {K(key::kNoPcCode), T(U'a')}},
      {"a CSI sequence cut short by a pause", {B("\x1b[12"), kPause, B("a")}, {K(key::kNoPcCode), T(U'a')}},
      {"a CSI sequence cut short by a key: the key counts", {B("\x1b[1"), L(kLibF1)},
       {K(key::kNoPcCode), K(key::kF1)}},
      {"ESC O and one byte", {B("\x1bOxa")}, {K(key::kNoPcCode), T(U'a')}},
      {"ESC O and a resize", {B("\x1bO"), E(kLibResize)}, {K(key::kNoPcCode), kEventResize}},
      {"a UTF-8 letter, and one split by no pause", {B("\xc3\xa4"), B("\xc3"), B("\xb6")}, {T(U'ä'), T(U'ö')}},
      {"a letter numbered as a key code stays a letter", {B("\xc4\x87")}, {T(U'\u0107')}},
      {"the first byte of a letter, then a pause", {B("\xc3"), kPause, B("a")}, {K(key::kNoPcCode), T(U'a')}},
      {"the first byte of a letter, then ASCII: that byte begins the next key", {B("\xc3" "A")},
       {K(key::kNoPcCode), T(U'A')}},
      {"a byte that begins no character is one key of no use", {B("\xe9" "a")}, {K(key::kNoPcCode), T(U'a')}},
      {"an old five-byte form, which the C library still decodes, is no character",
       {B("\xfb\x81\x81\x81\x81" "a")}, {K(key::kNoPcCode), T(U'a')}},
      {"a letter cut by a key", {B("\xe2\x94"), L(kLibF1)}, {K(key::kNoPcCode), K(key::kF1)}},
      {"Esc and a letter beyond ASCII: no Alt code", {B("\x1b\xc3\xa4" "a")}, {K(key::kNoPcCode), T(U'a')}},
      {"an event between keys is the feeder's", {E(kLibResize)}, {kEventResize}},
  };
  // clang-format on
  for (const Case& c : cases) {
    ui::KeyParser parser(Table());
    EXPECT_EQ(Parse(parser, c.script), c.read) << c.what;
    EXPECT_TRUE(parser.Idle()) << c.what;
  }
}

TEST(KeyParserTest, EightBitBytesInThePlainLocaleAreKeysOfNoCode) {
  std::setlocale(LC_CTYPE, "C");
  ui::KeyParser parser(Table());
  EXPECT_EQ(Parse(parser, {B("\xc3\xa4")}), (std::vector<std::string>{K(key::kNoPcCode), K(key::kNoPcCode)}));
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

int console_state = -1;
int ConsoleState() { return console_state; }

// The Linux console sends PgUp for Ctrl-PgUp and F11 to F20 for Shift-F1 to Shift-F10;
// the modifiers held at the time decide.
TEST(KeyParserTest, ConsoleKeysTakeTheModifiersHeld) {
  struct ConsoleCase {
    int state;
    Unit unit;
    std::string read;
  };
  const ConsoleCase cases[] = {
      {0, L(kLibPgUp), K(key::kPgUp)},          {4, L(kLibPgUp), K(key::kCtrlPgUp)},
      {4, L(kLibF1), K(key::kCtrlF1)},          {1, L(kLibShiftedF1 + 3), K(key::kShiftF1 + 3)},
      {0, L(kLibShiftedF1), K(key::kNoPcCode)}, {1, B("\t"), K(key::kShiftTab)},
      {-1, L(kLibPgUp), K(key::kPgUp)},  // no console after all
  };
  for (const ConsoleCase& c : cases) {
    console_state = c.state;
    ui::KeyParser parser(Table(ConsoleState));
    EXPECT_EQ(Parse(parser, {c.unit}), std::vector<std::string>{c.read}) << c.state;
  }
  console_state = -1;
}

}  // namespace
