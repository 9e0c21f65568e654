// SPDX-License-Identifier: MIT
// The key parser on arbitrary input, as KeyDecoder feeds it: it never takes a typed
// character for a key or a control character for text, a unit it hands back begins the
// next key from idle (where every unit is taken), and "nothing more came" always ends the
// key begun.
// The input: one byte of settings (bit 0: the plain locale instead of UTF-8, bits 1-3:
// the console's modifiers, 7 for no console), then units: 0xFF and a byte is a library
// key (by that byte, into a table of bound, unbound and console codes), 0xFE a pause,
// 0xFD and a byte an event, any other byte is itself.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terminal/key_codes.h"
#include "terminal/key_parser.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr int kLibFirst = 300;  // library codes 300 to 363, as a terminal library's
constexpr int kLibBackspace = 302;
constexpr int kLibShiftedF1 = 310;

int console_state = -1;
int ConsoleState() { return console_state; }

ui::KeyTable Table(bool console) {
  ui::KeyTable table;
  table.bindings = {{300, ui::key::kF1},
                    {301, ui::key::kPgUp},
                    {kLibBackspace, ui::key::kBackspace},
                    {303, '+'},
                    {304, ui::key::kNoPcCode}};
  for (int n = 0; n < 10; ++n)
    table.bindings.push_back({kLibShiftedF1 + n, static_cast<ui::KeyCode>(ui::key::kF1 + n)});
  table.backspace_key = kLibBackspace;
  table.console_shifted_f1 = kLibShiftedF1;
  table.probe = console ? ConsoleState : nullptr;
  return table;
}

void Check(const ui::DecodedInput& input) {
  if (input.kind != ui::DecodedInput::Kind::kKey) return;
  const ui::KeyEvent& event = input.key;
  if (!event.IsTyped()) return;
  const char32_t c = event.Character();
  Require(c >= 0x20 && c != 0x7F);                       // a control character is a key
  Require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));  // a character, whole
}

void Feed(ui::KeyParser& parser, const ui::InputUnit& unit) {
  if (parser.Idle() && unit.kind == ui::InputUnit::Kind::kEvent) return;  // the feeder's own
  const ui::KeyParser::Step step = parser.Feed(unit);
  if (step.decoded) Check(*step.decoded);
  if (step.unit_used) return;
  Require(parser.Idle());
  const ui::KeyParser::Step again = parser.Feed(unit);
  Require(again.unit_used);
  if (again.decoded) Check(*again.decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t settings = data[0];
  std::setlocale(LC_CTYPE, (settings & 1) != 0 ? "C" : "C.UTF-8");
  const int modifiers = (settings >> 1) & 7;
  console_state = modifiers == 7 ? -1 : modifiers;
  ui::KeyParser parser(Table(modifiers != 7));
  for (std::size_t i = 1; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0xFE) {
      if (!parser.Idle()) Check(parser.NothingMore());
      Require(parser.Idle());
    } else if ((b == 0xFF || b == 0xFD) && i + 1 < size) {
      const int code = kLibFirst + data[++i] % 64;
      Feed(parser, {b == 0xFF ? ui::InputUnit::Kind::kKey : ui::InputUnit::Kind::kEvent, code});
    } else {
      Feed(parser, {ui::InputUnit::Kind::kByte, b});
    }
  }
  if (!parser.Idle()) Check(parser.NothingMore());
  Require(parser.Idle());
  return 0;
}
