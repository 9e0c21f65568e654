// SPDX-License-Identifier: MIT
#include "convert/glyph_text.h"

#include "dos/code_page_437.h"
#include "dos/locale_glyph.h"

namespace convert {

std::string GlyphOf(std::uint8_t byte) {
  return dos::LocaleGlyphOf(byte).value_or(dos::Cp437ToAscii(std::string(1, static_cast<char>(byte))));
}

std::string GlyphsOf(std::string_view cp437) {
  std::string shown;
  for (const char c : cp437) shown.append(GlyphOf(static_cast<std::uint8_t>(c)));
  return shown;
}

}  // namespace convert
