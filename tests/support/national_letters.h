// SPDX-License-Identifier: MIT
// Letters of European keyboards and box glyphs from a compose key or a paste, each of
// which has a code page 437 number that is also a key's or a mouse action's code: ä 132
// (right button), ü 129 (mouse down), à 133 (left button), á 160 (Alt-D), Ç 128 (mouse up),
// ─ 196 (F10), ╝ 188 (F2), ╔ 201 (PgUp), ╚ 200 (Up), ╨ 208 (Down), ╟ 199 (Home), ╦ 203
// (Left). Typed, every one of them is a character outside printable ASCII and nothing else.
#pragma once

#include <string_view>

namespace testing_support {

inline constexpr std::u32string_view kNationalLetters = U"äöüéèàáçñß£ÇÅ─╝╔╚╨╟╦";
inline constexpr std::string_view kNationalLettersUtf8 = "äöüéèàáçñß£ÇÅ─╝╔╚╨╟╦";

}  // namespace testing_support
