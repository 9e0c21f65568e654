// SPDX-License-Identifier: MIT
#include "terminal/key_parser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cwchar>
#include <string_view>

namespace ui {
namespace {

// On the Linux console these keys carry no modifier in their bytes.
struct ConsoleModified {
  KeyCode plain;
  int modifier_mask;
  KeyCode modified;
};

constexpr int kConsoleShift = 1;
constexpr int kConsoleCtrl = 4;

constexpr std::array<ConsoleModified, 7> kConsoleModified{{
    {key::kPgUp, kConsoleCtrl, key::kCtrlPgUp},
    {key::kPgDn, kConsoleCtrl, key::kCtrlPgDn},
    {key::kTab, kConsoleShift, key::kShiftTab},
    {key::kLeft, kConsoleCtrl, key::kCtrlLeft},
    {key::kRight, kConsoleCtrl, key::kCtrlRight},
    {key::kHome, kConsoleCtrl, key::kCtrlHome},
    {key::kEnd, kConsoleCtrl, key::kCtrlEnd},
}};

// Alt letters give their PC scan codes, row by row of the keyboard.
constexpr std::string_view kScanRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int kScanRowStarts[] = {16, 30, 44};

constexpr KeyCode kExtended = 128;
constexpr int kEsc = 0x1B;
constexpr DecodedInput kNoPcKey{DecodedInput::Kind::kKey, KeyEvent::Key(key::kNoPcCode)};

constexpr DecodedInput KeyInput(KeyCode code) { return {DecodedInput::Kind::kKey, KeyEvent::Key(code)}; }
constexpr DecodedInput TypedInput(char32_t c) { return {DecodedInput::Kind::kKey, KeyEvent::Typed(c)}; }

// The keypad's + - * / are taught by the characters they type.
bool IsTypedByKey(KeyCode code) { return code >= 0x20 && code < 0x7F; }

// Backspace as a byte: DEL from most terminals, Ctrl-H from the rest.
bool IsBackspaceByte(int c) { return c == 0x7F || c == 0x08; }

bool IsCsiFinal(int c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

std::optional<KeyCode> AltKeyOf(char32_t character) {
  if (character == U'0') return key::kF10;
  if (character == U'2') return key::kF2;
  if (character >= U'1' && character <= U'8') return static_cast<KeyCode>(key::kAlt1 + (character - U'1'));
  const char32_t lower = (character >= U'A' && character <= U'Z') ? character + 32 : character;
  for (int r = 0; r < 3; ++r) {
    const std::size_t at = kScanRows[r].find(static_cast<char>(lower));
    if (lower < 0x80 && at != std::string_view::npos)
      return static_cast<KeyCode>(kExtended + kScanRowStarts[r] + static_cast<int>(at));
  }
  return std::nullopt;
}

KeyParser::Step KeyParser::Feed(const InputUnit& unit) {
  switch (state_) {
    case State::kIdle: return FromIdle(unit);
    case State::kAfterEsc: return AfterEsc(unit);
    case State::kCsi:
      // The rest of a sequence the terminal library did not know, up to its final byte.
      if (unit.kind != InputUnit::Kind::kByte) return Done(kNoPcKey, false);
      if (IsCsiFinal(unit.value)) return Done(kNoPcKey);
      return {};
    case State::kSs3: return Done(kNoPcKey, unit.kind == InputUnit::Kind::kByte);
    case State::kCharacter:
      if (unit.kind != InputUnit::Kind::kByte) return Done(kNoPcKey, false);
      return CharacterByte(unit.value);
  }
  return {};
}

DecodedInput KeyParser::NothingMore() {
  const bool lone_esc = state_ == State::kAfterEsc;
  state_ = State::kIdle;
  if (lone_esc) return KeyInput(key::kEsc);
  return kNoPcKey;
}

KeyParser::Step KeyParser::Done(DecodedInput decoded, bool unit_used) {
  state_ = State::kIdle;
  return {decoded, unit_used};
}

KeyParser::Step KeyParser::FromIdle(const InputUnit& unit) {
  switch (unit.kind) {
    case InputUnit::Kind::kEvent: return {DecodedInput{}, true};  // the feeder's, between keys
    case InputUnit::Kind::kKey: return {FunctionKeyInput(unit.value), true};
    case InputUnit::Kind::kByte: break;
  }
  if (unit.value == kEsc) {
    state_ = State::kAfterEsc;
    return {};
  }
  if (unit.value >= 0x80) {
    alt_ = false;
    bytes_.clear();
    return CharacterByte(unit.value);
  }
  return {Character(static_cast<wchar_t>(unit.value)), true};
}

// What follows Esc at once is either the key pressed with Alt or the rest of a sequence
// the terminal library does not know. Esc again, or an event, is a lone Esc and begins the
// next input.
KeyParser::Step KeyParser::AfterEsc(const InputUnit& unit) {
  if (unit.kind == InputUnit::Kind::kEvent) return Done(KeyInput(key::kEsc), false);
  if (unit.kind == InputUnit::Kind::kKey) {
    if (unit.value == table_.backspace_key) return Done(KeyInput(key::kAltBackspace));
    return Done(FunctionKeyInput(unit.value));
  }
  const int next = unit.value;
  if (IsBackspaceByte(next)) return Done(KeyInput(key::kAltBackspace));
  if (next == kEsc) return Done(KeyInput(key::kEsc), false);
  if (next == '[') {
    state_ = State::kCsi;
    return {};
  }
  if (next == 'O') {
    state_ = State::kSs3;
    return {};
  }
  if (next >= 0x80) {  // Alt with a character of no Alt code
    alt_ = true;
    bytes_.clear();
    return CharacterByte(next);
  }
  if (const auto alt = AltKeyOf(static_cast<char32_t>(next))) return Done(KeyInput(*alt));
  return Done(kNoPcKey);
}

// Bytes that make no whole character (0xE9 from a Latin-1 terminal in a UTF-8 locale, any
// such byte in the C locale) are one key of no use, and the byte that showed it, if not
// the first, begins the next key.
KeyParser::Step KeyParser::CharacterByte(int byte) {
  bytes_.push_back(static_cast<char>(byte));
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t used = std::mbrtowc(&character, bytes_.data(), bytes_.size(), &state);
  if (used == bytes_.size()) return Done(alt_ ? kNoPcKey : Character(character));
  if (used != static_cast<std::size_t>(-2) || bytes_.size() == MB_LEN_MAX)
    return Done(kNoPcKey, bytes_.size() == 1);
  state_ = State::kCharacter;
  return {};
}

KeyCode KeyParser::CodeOfFunctionKey(int library_key) const {
  const int shifted_f1 = table_.console_shifted_f1;
  if (table_.probe != nullptr && library_key >= shifted_f1 && library_key < shifted_f1 + 10) {
    const int state = ConsoleShiftState();
    if (state >= 0 && (state & kConsoleShift) != 0)
      return static_cast<KeyCode>(key::kShiftF1 + (library_key - shifted_f1));
  }
  const auto& bindings = table_.bindings;
  const auto found =
      std::find_if(bindings.begin(), bindings.end(),
                   [library_key](const KeyTable::Binding& b) { return b.library_key == library_key; });
  if (found != bindings.end()) return WithConsoleModifiers(found->pc_key);
  return key::kNoPcCode;
}

KeyCode KeyParser::WithConsoleModifiers(KeyCode key) const {
  if (table_.probe == nullptr) return key;
  if (key >= key::kF1 && key <= key::kF10) {
    const int state = ConsoleShiftState();
    const bool ctrl = state >= 0 && (state & kConsoleCtrl) != 0;
    return ctrl ? static_cast<KeyCode>(key::kCtrlF1 + (key - key::kF1)) : key;
  }
  for (const ConsoleModified& m : kConsoleModified) {
    if (m.plain != key) continue;
    const int state = ConsoleShiftState();
    return state >= 0 && (state & m.modifier_mask) != 0 ? m.modified : key;
  }
  return key;
}

DecodedInput KeyParser::FunctionKeyInput(int library_key) const {
  const KeyCode code = CodeOfFunctionKey(library_key);
  return IsTypedByKey(code) ? TypedInput(code) : KeyInput(code);
}

DecodedInput KeyParser::Character(wchar_t character) const {
  // Backspace arrives as DEL from most terminals.
  if (IsBackspaceByte(character)) return KeyInput(key::kBackspace);
  if (character >= 0 && character < 0x20)
    return KeyInput(WithConsoleModifiers(static_cast<KeyCode>(character)));
  // The C library's UTF-8 takes the old five- and six-byte forms (and encoded surrogates)
  // for characters; Unicode has none such.
  const bool unicode = character >= 0 && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
  if (!unicode) return kNoPcKey;
  return TypedInput(static_cast<char32_t>(character));
}

}  // namespace ui
