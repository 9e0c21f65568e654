// SPDX-License-Identifier: MIT
// PC key codes: a control character gives its own code, an extended key 128 + its scan
// code, and mouse actions have codes of their own. Every screen speaks in these codes;
// typed characters come beside them as themselves (terminal/key_event.h).
#pragma once

#include <cstdint>

namespace ui {

using KeyCode = std::uint8_t;

namespace key {
// What a key reads as when the PC keyboard has no one-byte code for it (F11, F12, Ctrl-Up,
// a sequence nobody knows, a byte that is no whole character): it still counts as a key
// pressed, and no screen takes it for anything of its own. On the PC 0 only introduces an
// extended key, so no key ever has it as its code.
constexpr KeyCode kNoPcCode = 0;
constexpr KeyCode kCtrlG = 7;
constexpr KeyCode kBackspace = 8;
// Ctrl-L: the terminal repaints the whole screen and then hands the key on. Where any key
// does something (the listing's next page, a "press a key" message) it does that too;
// fields, prompts and the menu take it for no key at all.
constexpr KeyCode kRepaint = 12;
constexpr KeyCode kTab = 9;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kEsc = 27;
constexpr KeyCode kSpace = 32;

// Mouse actions. A move counts from where the pointer stood when the wait began.
constexpr KeyCode kMouseUp = 128;
constexpr KeyCode kMouseDown = 129;
constexpr KeyCode kMouseLeft = 130;
constexpr KeyCode kMouseRight = 131;
constexpr KeyCode kRightButton = 132;
constexpr KeyCode kLeftButton = 133;

// 138 and not 128 + 132: the PC reports Ctrl-PgUp with scan code 132, which would clash
// with the right mouse button, so the toolkit gives it 138.
constexpr KeyCode kCtrlPgUp = 138;
constexpr KeyCode kAltBackspace = 142;
constexpr KeyCode kShiftTab = 143;
constexpr KeyCode kAltD = 160;
constexpr KeyCode kF1 = 187;
constexpr KeyCode kF2 = 188;
constexpr KeyCode kF7 = 193;
constexpr KeyCode kF8 = 194;
constexpr KeyCode kF10 = 196;
constexpr KeyCode kHome = 199;
constexpr KeyCode kUp = 200;
constexpr KeyCode kPgUp = 201;
constexpr KeyCode kLeft = 203;
constexpr KeyCode kKeypad5 = 204;
constexpr KeyCode kRight = 205;
constexpr KeyCode kEnd = 207;
constexpr KeyCode kDown = 208;
constexpr KeyCode kPgDn = 209;
constexpr KeyCode kIns = 210;
constexpr KeyCode kDel = 211;
// F1 to F10 held with Shift, Ctrl or Alt: ten codes each, in order.
constexpr KeyCode kShiftF1 = 212;
constexpr KeyCode kCtrlF1 = 222;
constexpr KeyCode kAltF1 = 232;
constexpr KeyCode kCtrlLeft = 243;
constexpr KeyCode kCtrlRight = 244;
constexpr KeyCode kCtrlEnd = 245;
constexpr KeyCode kCtrlPgDn = 246;
constexpr KeyCode kCtrlHome = 247;
// Alt-1 to Alt-8 in order; Alt-9 and Alt-0 would pass 255 (Alt-0 stands in for F10).
constexpr KeyCode kAlt1 = 248;
constexpr KeyCode kAlt7 = 254;
constexpr KeyCode kAlt8 = 255;
}  // namespace key

}  // namespace ui
