// SPDX-License-Identifier: MIT
#include "dos/locale_glyph.h"

#include <climits>
#include <cwchar>

#include "dos/code_page_437.h"

namespace dos {

std::optional<std::string> LocaleGlyphOf(std::uint8_t byte) {
  const wchar_t glyph = static_cast<wchar_t>(Cp437Glyph(byte));
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t length = std::wcrtomb(bytes, glyph, &state);
  // wcrtomb gives -1 for a glyph the locale cannot encode; wcwidth then rejects one that encodes
  // but would take no cell, or two, and shift the columns.
  if (length == static_cast<std::size_t>(-1) || wcwidth(glyph) != 1) return std::nullopt;
  return std::string(bytes, length);
}

}  // namespace dos
