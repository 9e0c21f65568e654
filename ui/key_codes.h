// PC key codes: a character gives its own code, an extended key 128 + its scan code, and
// mouse actions have codes of their own. Every screen speaks only in these codes.
#pragma once

#include <cstdint>

namespace ui {

using KeyCode = std::uint8_t;

namespace key {
constexpr KeyCode kBackspace = 8;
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
constexpr KeyCode kShiftTab = 143;
constexpr KeyCode kAltD = 160;
constexpr KeyCode kF1 = 187;
constexpr KeyCode kF2 = 188;
constexpr KeyCode kF10 = 196;
constexpr KeyCode kHome = 199;
constexpr KeyCode kUp = 200;
constexpr KeyCode kPgUp = 201;
constexpr KeyCode kLeft = 203;
constexpr KeyCode kRight = 205;
constexpr KeyCode kEnd = 207;
constexpr KeyCode kDown = 208;
constexpr KeyCode kPgDn = 209;
constexpr KeyCode kIns = 210;
constexpr KeyCode kDel = 211;
constexpr KeyCode kCtrlPgDn = 246;
}  // namespace key

}  // namespace ui
